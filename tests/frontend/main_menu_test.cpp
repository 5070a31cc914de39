#include <gtest/gtest.h>

#include <functional>

#include "frontend/store_links.h"
#include "platform/engine/display.h"
#include "platform/engine/time.h"
#include "tests/frontend/menu_fixture.h"

namespace trailhead::testing {
namespace {
using frontend::MainMenu;
using frontend::Settings;
using store::PlayerPrefs;

int EngineQuality() { return engine::QualitySettings::GetQualityLevel(); }

TEST_F(MenuTest, FirstRunShowsTheNoticeWritesTheDefaultsAndAppliesThem) {
  withSettings = false;
  audio::AudioListener::SetVolume(0.2f);
  engine::Time::SetTimeScale(0.0f);
  OpenMenuAndStart();
  EXPECT_TRUE(Shown(menu->policyPanel.get()));
  EXPECT_FALSE(PlayerPrefs::HasKey("PrivacyPolicy"));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound", -1.0f), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("Controls", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel", -1), 3);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1.0f);
  EXPECT_EQ(EngineQuality(), 3);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine::Time::targetFrameRate(), 300);
}

// The settings controller starts after the menu in the same frame; were it first, it would
// store its own fallbacks (low quality, silence) before the menu wrote the defaults.
TEST_F(MenuTest, FirstRunDefaultsSurviveTheSettingsStart) {
  OpenMenuAndStart();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound"), 1.0f);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 3);
  EXPECT_TRUE(Shown(settings->highQualityHover.get()));
  EXPECT_EQ(EngineQuality(), 2) << "the settings start re-applies high through its own mapping";
}

TEST_F(MenuTest, AcceptedNoticeStaysHiddenAndStoredValuesAreKept) {
  OpenMenuAndStart();
  menu->AcceptPolicy();
  EXPECT_FALSE(Shown(menu->policyPanel.get()));
  PlayerPrefs::SetFloat("Sound", 0.4f);
  OpenMenuAndStart();
  EXPECT_FALSE(Shown(menu->policyPanel.get()));
  EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy"), 1);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.4f);
}

// The panel's choices apply one engine level below the stored value; the menu start applies
// the stored value itself.
TEST_F(MenuTest, QualityChoicesStoreOneToThreeAndApplyZeroToTwo) {
  struct Case {
    std::function<void(Settings&)> choose;
    int stored;
    int hover;  // 0 low, 1 medium, 2 high
  };
  const Case cases[] = {{[](Settings& s) { s.SetLowQuality(); }, 1, 0},
                        {[](Settings& s) { s.SetMediumQuality(); }, 2, 1},
                        {[](Settings& s) { s.SetHighQuality(); }, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    OpenMenuAndStart();
    c.choose(*settings);
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), c.stored);
    EXPECT_EQ(EngineQuality(), c.stored - 1);
    const engine::GameObject* hovers[] = {settings->lowQualityHover.get(),
                                          settings->mediumQualityHover.get(),
                                          settings->highQualityHover.get()};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(hovers[i]), i == c.hover) << i;

    withSettings = false;
    OpenMenuAndStart();
    EXPECT_EQ(EngineQuality(), c.stored) << "the menu start passes the stored value on";
    withSettings = true;
  }
}

TEST_F(MenuTest, QualityOutsideTheChoicesLeavesTheHighlightsAndTheEngineAtTheSettingsStart) {
  PlayerPrefs::SetInt("QualityLevel", 7);
  OpenMenu();
  engine.display().qualityLevel = 1;
  settings->Start();
  EXPECT_EQ(EngineQuality(), 1);
  EXPECT_FALSE(Shown(settings->lowQualityHover.get()));
  EXPECT_FALSE(Shown(settings->highQualityHover.get()));
}

TEST_F(MenuTest, QualityStepsStopAtLowAndHigh) {
  OpenMenuAndStart();  // stored 3
  for (int i = 0; i < 3; ++i) settings->IncreaseQuality();
  EXPECT_EQ(settings->qualityLevel, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 3);
  EXPECT_EQ(EngineQuality(), 2);
  for (int i = 0; i < 5; ++i) settings->DecreaseQuality();
  EXPECT_EQ(settings->qualityLevel, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 1);
  EXPECT_EQ(EngineQuality(), 0);
  settings->IncreaseQuality();
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 2);
}

TEST_F(MenuTest, SettingsStartHandsTheStoredSteeringToTheVehicleWithoutAClick) {
  struct Case {
    int stored;
    int applied;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("Controls", c.stored);
    vehicle::VehicleSettings::Shared().mobileControllerType = 3;
    OpenMenuAndStart();
    EXPECT_EQ(vehicle::VehicleSettings::Shared().mobileControllerType, c.applied);
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), c.applied);
    EXPECT_FALSE(Clicked());
    EXPECT_TRUE(settings->canPlaySounds);
  }
}

TEST_F(MenuTest, PickingASteeringMethodReachesTheVehicleAndClicks) {
  OpenMenuAndStart();
  settings->SetTiltControl();
  EXPECT_EQ(vehicle::VehicleSettings::Shared().controllerType(),
            vehicle::MobileControllerType::GyroTilt);
  EXPECT_EQ(PlayerPrefs::GetInt("Controls"), 1);
  EXPECT_TRUE(Shown(settings->tiltHover.get()));
  EXPECT_FALSE(Shown(settings->buttonsHover.get()));
  EXPECT_TRUE(Clicked());
}

TEST_F(MenuTest, MovingTheVolumeSliderSetsAndStoresTheVolumeWithoutAClick) {
  PlayerPrefs::SetFloat("Sound", 0.6f);
  OpenMenuAndStart();
  EXPECT_FLOAT_EQ(slider->value(), 0.6f) << "the slider starts on the stored volume";
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound"), 0.25f);
  EXPECT_FALSE(Clicked());
}

TEST_F(MenuTest, ModeChoiceIsStoredAndLeadsToTheVehicles) {
  OpenMenuAndStart();
  menu->Play();
  EXPECT_TRUE(Shown(menu->modePanel.get()));
  EXPECT_FALSE(Shown(menu->mainPanel.get()));
  menu->SelectMode(2);
  EXPECT_TRUE(Shown(menu->vehicleSelectionPanel.get()));
  EXPECT_FALSE(Shown(menu->modePanel.get()));
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentMode(), 2);
}

TEST_F(MenuTest, MenuOpensOnTheModesOnceWhenAskedTo) {
  database->SetModesonNextButton(1);
  OpenMenuAndStart();
  EXPECT_TRUE(Shown(menu->modePanel.get()));
  EXPECT_FALSE(Shown(menu->mainPanel.get()));
  EXPECT_EQ(database->GetModesonNextButton(), 0);
  OpenMenuAndStart();
  EXPECT_TRUE(Shown(menu->mainPanel.get()));
}

TEST_F(MenuTest, QuitYesAndDeclineEndTheAppAndLeaveTheNoticeUnaccepted) {
  const std::function<void(MainMenu&)> leaves[] = {[](MainMenu& m) { m.QuitYes(); },
                                                   [](MainMenu& m) { m.DeclinePolicy(); }};
  for (const auto& leave : leaves) {
    engine::Engine fresh;  // a quit request cannot be taken back
    fresh.RegisterScene("Menu", {[](engine::Scene&) {}, {}});
    fresh.LoadSceneNow("Menu");
    MainMenu& own = fresh.CreateObject("MainMenu").AddComponent<MainMenu>();
    leave(own);
    EXPECT_TRUE(fresh.quitRequested());
    EXPECT_FALSE(PlayerPrefs::HasKey("PrivacyPolicy"));
  }
}

// Addresses go to the opener untouched, as one argument, however they look.
TEST_F(MenuTest, OutsidePagesReachTheOpenerUnchanged) {
  const std::string hostile = "https://games.example/list?a=1&b=2;rm -rf ~ $(reboot) `id` 'x\"";
  database->moreGamesURL = hostile;
  database->privacyPolicyURL = "https://example.com/privacy policy.html";
  OpenMenuAndStart();
  menu->MoreGame();
  menu->OpenPrivacyPolicy();
  const std::vector<std::string> expected = {hostile, "https://example.com/privacy policy.html"};
  EXPECT_EQ(opened, expected);
}

// A desktop has no store app: a store link opens once, as its web page, and nothing else.
TEST_F(MenuTest, OnADesktopAStoreLinkOpensOnceAsItsWebPage) {
  struct Case {
    std::string address;
    std::string opens;
  };
  const Case cases[] = {
      {"market://details?id=com.example.trailhead",
       "https://play.google.com/store/apps/details?id=com.example.trailhead"},
      {"market://details?id=", "https://play.google.com/store/apps/details?id="},
      {"market://search?q=jeep", "market://search?q=jeep"},
      {"https://example.com/market://details?id=x", "https://example.com/market://details?id=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    opened.clear();
    frontend::OpenLink(c.address);
    EXPECT_EQ(opened, std::vector<std::string>{c.opens});
  }
  OpenMenuAndStart();
  opened.clear();
  menu->RateUs();
  EXPECT_EQ(opened, std::vector<std::string>{
                        "https://play.google.com/store/apps/details?id=com.example.trailhead"});
}

}  // namespace
}  // namespace trailhead::testing
