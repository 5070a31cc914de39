// The in-game interstitials: when the countdown starts, what it shows, when the ad is asked
// for, and the count's edges (the network lost, another interstitial, a long frame).

#include <memory>
#include <string>
#include <vector>

#include "ads/show_ads_periodically_game_play.h"
#include "content/periodic_ad_overlays.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

// Checks the component that shows an interstitial periodically during play, by booting a whole
// game and stepping it frame by frame. Each test calls Start first, which boots with a short
// period, waits until an interstitial is loaded and only then adds the component. The tests then
// step the game and compare the component's public counter, its two overlays and the facade's time
// of the last interstitial. Time is game time in frames of 1/64 s, so limits are given in frames
// or fractions of them.
constexpr float Period = 12.0f;

// The whole label is compared, markup and line break included, so any change to the overlay's text
// must be made here too.
std::string Countdown(int seconds) {
  return "Ad. Loading.\r\nAd Will Show in <color=\"red\">" + std::to_string(seconds) +
         "</color> Seconds";
}

// A countdown overlay authored without its label.
std::shared_ptr<const engine::Template> CounterWithoutLabel() {
  return std::make_shared<engine::FunctionTemplate>([]() -> engine::GameObject& {
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas("CanvasBlackAdsCounter", 80);
    ui::UiFactory::CreatePanel("AdCounterScreen", canvas.gameObject());
    return canvas.gameObject();
  });
}

class PeriodicAdsTest : public AdsTest {
 protected:
  /// Boots with in-game ads every `Period` s and interstitials on network B only (A never
  /// fills them), and places the component once B holds an interstitial.
  void Start(
      std::shared_ptr<const engine::Template> counter = content::BlackAdsCounterCanvasTemplate()) {
    nlohmann::json settings;
    settings["ads"]["facade"]["doShowInGameAds"] = true;
    settings["ads"]["facade"]["inGameAdsDelayTime"] = Period;
    // With these units never filling, the interstitial that Start waits for can come only from the
    // other network.
    for (const char* unit : {"/ads/admob/appOpenAd_id", "/ads/admob/_interstitialID"})
      settings["sdk"]["mobileAds"]["units"][ShippedSetting(unit)]["noFill"] = true;
    settings["sdk"]["max"]["units"][ShippedSetting("/ads/applovin/AppOpenAdUnitId")]["noFill"] =
        true;
    Boot(settings);
    // The lambda reads `online` at each call, so a test can cut the network between two frames by
    // setting the flag.
    game->engine().appInfo().reachability = [this] {
      return online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                    : engine::NetworkReachability::NotReachable;
    };
    ASSERT_TRUE(NetworksReady());
    ASSERT_TRUE(StepUntil([&] { return applovin().IsInterstitialAdAvailable(); }));
    engine::GameObject& object = game->engine().CreateObject("ShowAdsPeriodicallyGamePlay");
    periodic = &object.AddComponent<ads::ShowAdsPeriodicallyGamePlay>();
    periodic->canvasBlackAdsCounterTemplate = std::move(counter);
    periodic->canvasBlackAdsTemplate = content::BlackAdsCanvasTemplate();
  }

  // An overlay not created yet, one already gone and one merely inactive all count as not shown.
  bool Shown(const engine::Ref<engine::GameObject>& overlay) const {
    return overlay && overlay->activeSelf();
  }
  bool CounterUp() const { return Shown(periodic->canvasBlackAdsCounterInstantiateObject); }
  bool BlackUp() const { return Shown(periodic->canvasBlackAdsInstantiateObject); }
  std::string Label() const {
    const engine::Ref<engine::GameObject>& overlay =
        periodic->canvasBlackAdsCounterInstantiateObject;
    const ui::Text* label = overlay ? overlay->GetComponentInChildren<ui::Text>(true) : nullptr;
    return label != nullptr ? label->text : std::string("(no label)");
  }

  bool online = true;
  // Not owned: the component belongs to an object of the running game, so the pointer is good only
  // from Start until `game` is reset.
  ads::ShowAdsPeriodicallyGamePlay* periodic = nullptr;
};

TEST_F(PeriodicAdsTest, TheFirstCountdownStartsOnceMoreThanThePeriodIsCountedOnlineOnly) {
  Start();
  // Counted only while the network is reachable: 3 s offline in the middle count nothing.
  float counted = 0.0f;
  int frames = 0;
  while (!periodic->countdownRunning()) {
    const float before = periodic->timeCounterToShowAd;
    // Frames 300 to 491 are offline, 192 frames or 3 s, well inside the 768 frames that the period
    // takes.
    online = !(frames >= 300 && frames < 300 + 3 * 64);
    Step();
    ++frames;
    ASSERT_LT(frames, 64 * 30);
    if (!online) {
      ASSERT_EQ(periodic->timeCounterToShowAd, before) << "held while offline";
      continue;
    }
    // The starting frame has already put the counter back to 0, so leaving here keeps in `counted`
    // the last value before the start.
    if (periodic->countdownRunning()) break;
    counted = periodic->timeCounterToShowAd;
    ASSERT_GT(counted, before) << "resumes from the same value";
    ASSERT_LE(counted, Period) << "not started although the period had passed";
  }
  // Exact equality works because 1/64 and 12 have exact binary forms, so adding up the frames
  // loses nothing.
  EXPECT_EQ(counted, Period) << "the start is the first frame past the period";
  EXPECT_EQ(periodic->timeCounterToShowAd, 0.0f) << "counting again from 0";
  EXPECT_TRUE(CounterUp());
}

TEST_F(PeriodicAdsTest, TheCountdownReadsTwoOneZeroAndTheAdIsAskedForFourSecondsAfterItBegan) {
  for (const bool labelled : {true, false}) {
    SCOPED_TRACE(labelled);
    if (labelled) {
      Start();
    } else {
      Start(CounterWithoutLabel());
    }
    ASSERT_TRUE(StepUntil([&] { return periodic->countdownRunning(); }, 30.0));
    const float began = Now();
    std::vector<std::string> shown{Label()};
    while (!AdOnScreen()) {
      Step();
      ASSERT_LT(Now() - began, 6.0f);
      // Only changes are recorded, so a text that stays up for many frames appears once and the
      // order of the texts can be compared.
      if (CounterUp() && Label() != shown.back()) shown.push_back(Label());
      if (Now() - began < 2.9f) {
        ASSERT_FALSE(BlackUp()) << "the black overlay waits for 0";
      }
    }
    const std::vector<std::string> expected =
        labelled ? std::vector<std::string>{Countdown(2), Countdown(1), Countdown(0)}
                 : std::vector<std::string>{"(no label)"};
    EXPECT_EQ(shown, expected);
    // The tolerance is two and a half frames, about 0.04 s.
    EXPECT_NEAR(facade().lastTimeInterstitialAdCalled - began, 4.0f, 2.5f / 64.0f);
    EXPECT_FALSE(CounterUp()) << "the countdown goes as the ad is asked for";
    EXPECT_TRUE(BlackUp());
    ASSERT_TRUE(CloseAd());
    ASSERT_TRUE(StepUntil([&] { return !AdOnScreen(); }, 2.0));
    // The two steps bracket the removal: still up after 0.9 s, gone after 1.1 s.
    StepSeconds(0.9);
    EXPECT_TRUE(BlackUp());
    StepSeconds(0.2);
    EXPECT_FALSE(BlackUp()) << "1 s after the ask";
    EXPECT_FALSE(periodic->countdownRunning());
    // The second pass calls Start again, so it must boot a fresh game and not inherit the labelled
    // run's state.
    game.reset();
    sdks.reset();
  }
}

TEST_F(PeriodicAdsTest, AnInterstitialShownByAnythingElseRestartsThePeriod) {
  Start();
  StepSeconds(Period - 3.0f);
  // An end screen's interstitial, say, 3 s before the period would end.
  facade().ShowInterstitialAd(false, false);
  ASSERT_TRUE(AdOnScreen());
  const float shownAt = facade().lastTimeInterstitialAdCalled;
  ASSERT_TRUE(CloseAd());
  // Here the counter does pass 12, about 3 s of counting after the ad, yet the countdown must
  // still wait until 12 s have gone by since `shownAt`.
  ASSERT_TRUE(StepUntil([&] { return periodic->timeCounterToShowAd > Period; }));
  ASSERT_TRUE(StepUntil([&] { return periodic->countdownRunning(); }, 2.0 * Period));
  EXPECT_GT(Now(), shownAt + Period);
  EXPECT_LE(Now() - 1.0f / 64.0f, shownAt + Period) << "the first frame the wait allows";
}

TEST_F(PeriodicAdsTest, AFrameLongerThanTheCountLeftEndsItAtExactlyZero) {
  Start();
  ASSERT_TRUE(StepUntil([&] { return periodic->countdownRunning(); }, 30.0));
  Step(10);
  // Ten frames are about 0.16 s, so the count still reads 2 when the long frame of about 3.9 s
  // arrives.
  ASSERT_EQ(Label(), Countdown(2));
  // One frame of 250 / 64 s of game time: far more than the count has left.
  engine::Time::SetTimeScale(250.0f);
  Step();
  // Back to normal speed before the next step, so that the black overlay is checked after one
  // ordinary frame.
  engine::Time::SetTimeScale(1.0f);
  EXPECT_EQ(Label(), Countdown(0));
  Step();
  EXPECT_TRUE(BlackUp()) << "the count ended";
}

}  // namespace
}  // namespace trailhead::testing
