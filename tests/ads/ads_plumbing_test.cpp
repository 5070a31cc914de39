// What the ads stand on: the facade's overlays, consent gathering and its frozen game, and
// network B's events reaching the main thread.

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/scene.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

// --- Overlays ---

TEST_F(AdsTest, OverlaysAreMadeOnceKeptAcrossScenesHiddenAndDestroyed) {
  // The frame after the boot lets the game run once before the facade is used. Each overlay below
  // then goes through the same sequence.
  Boot();
  Step();
  using Facade = ads::ShowAdsController;
  // One row holds member pointers to an overlay's show, hide and destroy methods and to the
  // reference the facade keeps, so a single loop body drives all three overlays. A new overlay
  // needs only a new row.
  struct Overlay {
    const char* name;
    void (Facade::*show)();
    void (Facade::*hide)();
    void (Facade::*destroy)();
    engine::Ref<engine::GameObject> Facade::*instance;
  };
  const std::vector<Overlay> overlays = {
      {"black bar", &Facade::ShowBlackBarBannerCanvas, &Facade::HideBlackBarBannerCanvas,
       &Facade::DestroyBlackBarBannerCanvas, &Facade::canvasBlackBarInstantiateObject},
      {"black app-open", &Facade::ShowBlackAppOpenCanvas, &Facade::HideBlackAppOpenCanvas,
       &Facade::DestroyBlackAppOpenCanvas, &Facade::canvasBlackAppOpenInstantiateObject},
      {"ad not available", &Facade::ShowRewardedAdNotAvailablePanel,
       &Facade::HideRewardedAdNotAvailablePanel, &Facade::DestroyRewardedAdNotAvailablePanel,
       &Facade::adNotAvailableCanvasInstance},
  };
  for (const Overlay& o : overlays) {
    SCOPED_TRACE(o.name);
    Facade& f = facade();
    // The reference must be empty here, before the first show. The hide and destroy calls that
    // follow therefore run on an overlay that does not exist yet, and they must do nothing.
    EXPECT_FALSE(f.*o.instance) << "made on first show only";
    (f.*o.hide)();
    (f.*o.destroy)();
    (f.*o.show)();
    ASSERT_TRUE(f.*o.instance);
    // Kept as the identity of the first instance: the later checks compare addresses to tell an
    // object shown again from a second one.
    engine::GameObject* first = (f.*o.instance).get();
    EXPECT_TRUE(first->activeSelf());
    (f.*o.hide)();
    EXPECT_FALSE(first->activeSelf());
    (f.*o.show)();
    EXPECT_EQ((f.*o.instance).get(), first) << "shown again, not made again";
    EXPECT_TRUE(first->activeSelf());
    // It survives a scene load.
    game->engine().LoadScene("DevMenu");
    // The scene load needs frames to take effect. Afterwards the facade is fetched again through
    // its accessor instead of the earlier reference.
    Step(2);
    ASSERT_TRUE(facade().*o.instance);
    EXPECT_EQ((facade().*o.instance).get(), first);
    (facade().*o.destroy)();
    // Destruction takes effect only when a frame ends, so without this step the reference would
    // still read as set.
    Step();
    EXPECT_FALSE(facade().*o.instance) << "gone at the end of the frame";
    (facade().*o.show)();
    ASSERT_TRUE(facade().*o.instance);
    // Only presence is checked, not a difference from the first address, because a new object may
    // be given the memory of the destroyed one.
    EXPECT_NE((facade().*o.instance).get(), nullptr);
    (facade().*o.destroy)();
    Step();
  }
}

TEST_F(AdsTest, TheNotAvailablePanelHidesItselfTwoSecondsLater) {
  // No ad comes in between to pause the game.
  Boot(nlohmann::json::parse(
      R"({"sdk": {"mobileAds": {"noFill": true}, "max": {"noFill": true}}})"));
  // StepSeconds counts frames, not game time, so it moves on even while the time scale is 0. Here
  // it runs 32 frames, well beyond the 0.125 s consent update of the base settings.
  StepSeconds(0.5);  // past the consent freeze
  ASSERT_EQ(engine::Time::timeScale(), 1.0f);
  facade().ShowRewardedAdNotAvailablePanel();
  ASSERT_TRUE(facade().adNotAvailableCanvasInstance);
  engine::GameObject& panel = *facade().adNotAvailableCanvasInstance;
  ASSERT_NE(game->Find("AdNotAvailablePanel"), nullptr) << "the authored message";
  // The two steps bracket the 2 s limit: 127 frames leave the panel up, and two more make 129, one
  // past the 128 frames that 2 s take. The reference stays usable because the panel is hidden, not
  // destroyed.
  StepSeconds(2.0 - Frame);
  EXPECT_TRUE(panel.activeSelf());
  StepSeconds(2 * Frame);
  EXPECT_FALSE(panel.activeSelf());
}

// --- Consent ---

TEST_F(AdsTest, ConsentGatheringHoldsTheGameUntilItCompletes) {
  // The region and updateFails go into the consent settings, and answer names the button to click
  // when a form is expected. The last two fields are the outcome: whether AdMob initialises, and
  // the log text that must appear exactly once more.
  struct Case {
    const char* name;
    const char* region;
    bool updateFails;
    const char* answer;  // the form's button, or nullptr
    bool admobStarts;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"not required", "notRequired", false, nullptr, true, "Google Mobile Ads consent updated: "},
      {"required, consented", "required", false, sdk::StandInAdScreens::ConsentButton, true,
       "Google Mobile Ads consent updated: Obtained"},
      {"required, declined", "required", false, sdk::StandInAdScreens::DoNotConsentButton, true,
       "Google Mobile Ads consent updated: Obtained"},
      {"the update fails", "notRequired", true, nullptr, false,
       "Failed to gather consent with error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json settings;
    settings["sdk"]["consent"] = {{"region", c.region}, {"updateFails", c.updateFails}};
    // The log capture belongs to the fixture and outlives each boot, so lines of earlier cases are
    // still in it. The second and third cases even expect the same text, hence the difference
    // instead of a total.
    const int loggedBefore = Logged(c.logged);
    Boot(settings);
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "frozen from the launch";
    const float frozenAt = Now();
    if (c.answer != nullptr) {
      ASSERT_TRUE(StepUntil([&] { return game->Find(c.answer) != nullptr; }, 5.0));
      // These 64 frames pass with the clock stopped, so Now() must still equal the value read
      // before the form appeared.
      StepSeconds(1.0);
      EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "still frozen while the form waits";
      EXPECT_EQ(Now(), frozenAt);
      ASSERT_TRUE(ui::ClickByName(c.answer));
    }
    // This holds for the failed update as well: the game is released even though AdMob will not
    // start.
    ASSERT_TRUE(StepUntil([&] { return engine::Time::timeScale() == 1.0f; }, 5.0));
    EXPECT_EQ(Logged(c.logged) - loggedBefore, 1);
    const bool started =
        StepUntil([] { return ads::AdmobAdsController::isAdmobInitialized == true; }, 3.0);
    EXPECT_EQ(started, c.admobStarts);
    game.reset();
    sdks.reset();
  }
}

// --- SDK failures ---

TEST_F(AdsTest, AFailedNetworkStartIsOneErrorLineAndNoAdsFollow) {
  nlohmann::json settings;
  settings["sdk"]["mobileAds"]["initFails"] = true;
  Boot(settings);
  ASSERT_TRUE(
      StepUntil([&] { return Logged("Google Mobile Ads initialization failed.") > 0; }, 3.0));
  StepSeconds(2.0);
  EXPECT_EQ(Logged("Google Mobile Ads initialization failed."), 1) << "not retried";
  // The state is an optional: a failed start leaves it empty instead of setting it to true, which
  // is the value NetworksReady waits for.
  EXPECT_FALSE(ads::AdmobAdsController::isAdmobInitialized.has_value());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The facade never starts, so nothing is preloaded; asking A answers no without loading.
  EXPECT_FALSE(admob().IsInterstitialAdAvailable());
  EXPECT_EQ(admob().InterstitialAd(), nullptr);
  EXPECT_EQ(Logged("Loading app open ad."), 0);
}

// --- Network B's events ---

TEST_F(AdsTest, NetworkBEventsRunOnTheMainThreadAtTheNextDrainInOrder) {
  Boot();
  ASSERT_TRUE(NetworksReady());
  ASSERT_TRUE(StepUntil([&] { return applovin().IsInterstitialAdAvailable(); }));
  sdk::MaxFullScreenAdEvents& interstitial = sdk::MaxSdk::Instance()->Interstitial;
  const std::string unit = applovin().InterstitialAdUnitId;
  // Raises one event per entry, true for displayed and false for hidden, from a separate thread.
  // The join means all of them have been raised on return while the main thread has not yet run a
  // frame, so the caller can check the state before the drain.
  const auto raise = [&](std::vector<bool> displayedFirst) {
    std::thread([&, displayedFirst] {
      for (bool displayed : displayedFirst) {
        (displayed ? interstitial.OnAdDisplayedEvent : interstitial.OnAdHiddenEvent)
            .Invoke(unit, sdk::MaxAdInfo{});
      }
    }).join();
  };
  // Shown, then closed: the game ends up running; nothing happens before the drain.
  const int dismissed = Logged("Interstitial dismissed");
  // Displayed sets the time scale to 0 and hidden sets it back to 1. A final 1 would also be seen
  // if neither had run, so the dismissed line is what shows that the events were handled.
  raise({true, false});
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(Logged("Interstitial dismissed"), dismissed) << "not on the SDK's thread";
  Step();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(Logged("Interstitial dismissed"), dismissed + 1);
  // Closed, then shown: the order is kept, so the game ends up frozen.
  raise({false, true});
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Step();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // A lone hidden event releases the game from the freeze left by the reversed pair.
  raise({false});
  Step();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace trailhead::testing
