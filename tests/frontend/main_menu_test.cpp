/*
 * Checks the main menu and its settings panel: first-run defaults, quality, steering and volume,
 * moves between panels, quitting and outside links. A typical test stores preferences, opens the
 * menu through the fixture, calls what a button would call and reads back the preferences, the
 * engine state or the visible panels. Two quality scales run side by side: the stored
 * "QualityLevel", whose choices are 1 to 3, and the engine level one below it. OpenMenu leaves the
 * start methods still to run, so that a test can choose their order; OpenMenuAndStart runs them
 * too.
 */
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
  // With the settings panel left out, what is written and applied here is the menu's own work.
  withSettings = false;
  // Device level 2 becomes 2 + 1 = 3 on the player's scale and is applied as 3 - 1 = 2. The volume
  // and time scale below are moved off their defaults to show that the start resets them.
  PlayerPrefs::SetInt("CurrentQualitySettings", 2);
  audio::AudioListener::SetVolume(0.2f);
  engine::Time::SetTimeScale(0.0f);
  OpenMenuAndStart();
  EXPECT_TRUE(Shown(menu->policyPanel.get()));
  // Showing the notice stores nothing; AcceptPolicy is what records the consent.
  EXPECT_FALSE(PlayerPrefs::HasKey("PrivacyPolicy"));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound", -1.0f), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("Controls", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel", -1), 3);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1.0f);
  EXPECT_EQ(EngineQuality(), 2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine::Time::targetFrameRate(), 300);
}

// The first-run quality is what the device settings chose for this device (their engine
// level on the player's 1 to 3 scale), whichever of the menu and the settings panel starts
// first; the volume and steering fallbacks are the menu's defaults either way.
TEST_F(MenuTest, FirstRunKeepsTheDeviceQualityAndTheDefaultsWhicheverStartsFirst) {
  struct Case {
    int deviceLevel;  // "CurrentQualitySettings"
    int stored;       // "QualityLevel" after the first frame
  };
  // The stored value is the device level plus 1, held within 1 to 3: 0 gives 1, 3 would give 4 and
  // is cut to 3, and -2 would give -1 and is raised to 1.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {-2, 1}, {9, 3}};
  for (const bool settingsFirst : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "device " << c.deviceLevel << ", settings first " << settingsFirst);
      store->DeleteAll();
      PlayerPrefs::SetInt("CurrentQualitySettings", c.deviceLevel);
      // Puts the cases on the same footing, so that a level left by the one before is not mistaken
      // for one applied now.
      engine.display().qualityLevel = 0;
      OpenMenu();
      // Called by hand before any frame, this puts the panel's start ahead of the menu's.
      if (settingsFirst) settings->Start();
      Frames(1);
      EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), c.stored);
      EXPECT_EQ(EngineQuality(), c.stored - 1);
      const engine::GameObject* hovers[] = {settings->lowQualityHover.get(),
                                            settings->mediumQualityHover.get(),
                                            settings->highQualityHover.get()};
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(hovers[i]), i == c.stored - 1) << i;
      EXPECT_EQ(settings->qualityLevel, c.stored);
      EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound"), 1.0f);
      EXPECT_FLOAT_EQ(slider->value(), 1.0f);
      EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1.0f);
      EXPECT_EQ(PlayerPrefs::GetInt("Controls", -1), 0);
    }
  }
}

// A device whose settings stored nothing yet falls back on its memory band's choice.
TEST_F(MenuTest, FirstRunWithoutStoredDeviceQualityUsesTheMemoryBand) {
  // The band's level plus 1, cut at 3: 4000 MB means level 1, so 2 is stored; 12000 MB means level
  // 3, which would make 4, so 3 is stored.
  const std::pair<int, int> cases[] = {{1024, 1}, {4000, 2}, {6000, 3}, {12000, 3}};
  for (const auto& [memory, stored] : cases) {
    SCOPED_TRACE(memory);
    store->DeleteAll();
    engine.display().graphicsMemoryMB = memory;
    OpenMenuAndStart();
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), stored);
    EXPECT_EQ(EngineQuality(), stored - 1);
  }
}

TEST_F(MenuTest, AcceptedNoticeStaysHiddenAndStoredValuesAreKept) {
  OpenMenuAndStart();
  menu->AcceptPolicy();
  EXPECT_FALSE(Shown(menu->policyPanel.get()));
  PlayerPrefs::SetFloat("Sound", 0.4f);
  // The second opening uses the same store, so it finds both the acceptance and the changed
  // volume.
  OpenMenuAndStart();
  EXPECT_FALSE(Shown(menu->policyPanel.get()));
  EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy"), 1);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.4f);
}

// The panel's choices and the menu start apply the same engine level for a stored choice: one
// below it.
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

    // The panel is left out for this opening, so that the menu start is alone in applying a level.
    // It is put back afterwards because the next case chooses through it.
    withSettings = false;
    OpenMenuAndStart();
    EXPECT_EQ(EngineQuality(), c.stored - 1) << "the menu start applies the panel's level";
    withSettings = true;
  }
}

TEST_F(MenuTest, QualityOutsideTheChoicesLeavesTheHighlightsAndTheEngineAtTheSettingsStart) {
  PlayerPrefs::SetInt("QualityLevel", 7);
  OpenMenu();
  engine.display().qualityLevel = 1;
  // Only the panel's own Start runs, with no frame after it: the menu's start would bring 7 into
  // range and apply level 2.
  settings->Start();
  EXPECT_EQ(EngineQuality(), 1);
  EXPECT_FALSE(Shown(settings->lowQualityHover.get()));
  EXPECT_FALSE(Shown(settings->highQualityHover.get()));
}

TEST_F(MenuTest, QualityStepsStopAtLowAndHigh) {
  PlayerPrefs::SetInt("QualityLevel", 3);
  OpenMenuAndStart();
  for (int i = 0; i < 3; ++i) settings->IncreaseQuality();
  EXPECT_EQ(settings->qualityLevel, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 3);
  EXPECT_EQ(EngineQuality(), 2);
  // Two steps reach 1 and the other three change nothing. The single increase afterwards gives 2,
  // so presses past the end are not saved up.
  for (int i = 0; i < 5; ++i) settings->DecreaseQuality();
  EXPECT_EQ(settings->qualityLevel, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 1);
  EXPECT_EQ(EngineQuality(), 0);
  settings->IncreaseQuality();
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 2);
}

// A stored value no choice can make is brought into 1 to 3 before the arrows step from it,
// and neither the menu start nor the arrows store or apply anything outside the choices.
TEST_F(MenuTest, QualityOutsideTheChoicesIsBroughtIntoRangeBeforeStepping) {
  struct Case {
    int stored;
    bool increase;
    int menuLevel;  // the engine level the menu start applies
    int stepped;    // "QualityLevel" after one arrow
  };
  // The value is brought into range first and stepped second: 7 becomes 3, so down gives 2 and up
  // stays at 3; -5 becomes 1, so up gives 2. The menu start applies the corrected value less one,
  // here 3 - 1 = 2 for 7, but leaves the 7 in the store.
  const Case cases[] = {{7, false, 2, 2}, {7, true, 2, 3}, {4, false, 2, 2},
                        {0, false, 0, 1}, {0, true, 0, 2}, {-5, true, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << (c.increase ? " up" : " down"));
    PlayerPrefs::SetInt("QualityLevel", c.stored);
    // The table expects the menu start to apply 0 or 2, so a start that applied nothing would show
    // as 1.
    engine.display().qualityLevel = 1;
    OpenMenuAndStart();
    EXPECT_EQ(EngineQuality(), c.menuLevel);
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), c.stored) << "the start stores nothing";
    if (c.increase) {
      settings->IncreaseQuality();
    } else {
      settings->DecreaseQuality();
    }
    EXPECT_EQ(settings->qualityLevel, c.stepped);
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), c.stepped);
    EXPECT_EQ(EngineQuality(), c.stepped - 1);
  }
}

// The arrows step from what the highlights show, however the player got there.
TEST_F(MenuTest, QualityArrowsStepFromTheDirectChoice) {
  struct Case {
    std::function<void(Settings&)> choose;
    bool increase;
    int stepped;
  };
  const Case cases[] = {{[](Settings& s) { s.SetLowQuality(); }, true, 2},
                        {[](Settings& s) { s.SetLowQuality(); }, false, 1},
                        {[](Settings& s) { s.SetMediumQuality(); }, true, 3},
                        {[](Settings& s) { s.SetHighQuality(); }, false, 2},
                        {[](Settings& s) { s.SetHighQuality(); }, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stepped << (c.increase ? " up" : " down"));
    // Two different values stored before opening show that the step begins at the choice just
    // made: with 3 stored, choosing low and stepping up gives 2.
    for (const int stored : {1, 3}) {
      PlayerPrefs::SetInt("QualityLevel", stored);
      OpenMenuAndStart();
      c.choose(*settings);
      if (c.increase) {
        settings->IncreaseQuality();
      } else {
        settings->DecreaseQuality();
      }
      EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), c.stepped) << "stored before " << stored;
      EXPECT_EQ(EngineQuality(), c.stepped - 1) << "stored before " << stored;
    }
  }
}

TEST_F(MenuTest, SettingsStartHandsTheStoredSteeringToTheVehicleWithoutAClick) {
  struct Case {
    int stored;
    int applied;
  };
  // 0 to 2 pass through unchanged, while 5 is cut to 2 and the corrected value is written back to
  // the store.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("Controls", c.stored);
    // No case applies 3, so a start that did not reach the shared vehicle settings would be
    // noticed.
    vehicle::VehicleSettings::Shared().mobileControllerType = 3;
    OpenMenuAndStart();
    EXPECT_EQ(vehicle::VehicleSettings::Shared().mobileControllerType, c.applied);
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), c.applied);
    // Restoring a stored choice stays silent, yet sounds are allowed once the start is done, so
    // that the player's later picks click.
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
  // Moves the slider itself and calls no method of the panel, so this also shows that the panel
  // follows the slider's changes.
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
  // The request works once: the start that opens on the modes sets it back to 0, so the second
  // opening lands on the main panel.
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
    // Declining must not count as accepting, since a recorded acceptance keeps the notice hidden
    // at later starts.
    EXPECT_FALSE(PlayerPrefs::HasKey("PrivacyPolicy"));
  }
}

// Addresses go to the opener untouched, as one argument, however they look.
TEST_F(MenuTest, OutsidePagesReachTheOpenerUnchanged) {
  // Spaces, quotes, semicolons and $( ) mean something to a shell, so an address passed through
  // one would arrive split or changed.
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
  // An address is rewritten only if it begins with the details form, and what follows "id=" is
  // carried over even when empty. A search link, or a web address that merely contains the form,
  // stays as it is.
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
  // Forgets what was opened so far, so that the comparison covers the RateUs link alone.
  opened.clear();
  menu->RateUs();
  EXPECT_EQ(opened, std::vector<std::string>{
                        "https://play.google.com/store/apps/details?id=com.example.trailhead"});
}

}  // namespace
}  // namespace trailhead::testing
