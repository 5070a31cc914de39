/*
 * Tests the full-screen test ad from both sides: what the player earns by watching or giving up,
 * and what the game under it gets meanwhile. ShowRewarded loads and shows a rewarded ad and counts
 * its rewards and closes; the tests then move time by frames and click the ad's buttons by name.
 * GameProbe counts the engine's callbacks, so a count that stands still proves that the game is
 * paused.
 */
#include <atomic>
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"
#include "tests/sdk/sdk_fixture.h"

namespace trailhead::testing {
namespace {

using engine::Time;

// The close button comes after 1 s, while a rewarded ad pays after 3 s. The gap between them is
// where the player can give up.
constexpr const char* ShortAds =
    R"({"mobileAds":{"defaults":{"loadLatencySeconds":0.1}},
        "max":{"initLatencySeconds":0.1,"defaults":{"loadLatencySeconds":0.1}},
        "screens":{"closeAfterSeconds":1,"rewardedSeconds":3,"interstitialSeconds":2}})";

// Counts what the game gets while an ad is up.
struct GameProbe : engine::Component {
  int updates = 0;
  int fixedUpdates = 0;
  int lateUpdates = 0;
  int routineSteps = 0;
  std::vector<bool> pauses;
  void Start() override { StartCoroutine(Count()); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  // Never ends; it adds one step each time the engine resumes it, so it shows whether coroutines
  // run during an ad.
  engine::Routine Count() {
    for (;;) {
      co_await engine::NextFrame{};
      ++routineSteps;
    }
  }
};

class TestAdScreenTest : public SdkTest {
 protected:
  // A loaded rewarded interstitial of network A, shown; counts rewards and closes.
  void ShowRewarded() {
    mobileAds().SetRaiseAdEventsOnMainThread(true);
    std::shared_ptr<sdk::RewardedInterstitialAd> ad;
    mobileAds().LoadRewardedInterstitialAd(
        "rewarded-unit", {},
        [&](std::shared_ptr<sdk::RewardedInterstitialAd> loaded, auto) { ad = std::move(loaded); });
    FramesUntil([&] { return ad != nullptr; });
    ASSERT_TRUE(ad);
    // Added before Show, so that the close can't be missed.
    ad->OnAdFullScreenContentClosed.AddListener([this] { ++closes; });
    ad->Show([this](sdk::Reward) { ++rewards; });
    // Keeps the ad alive after this function returns and lets a test ask about it once it has
    // closed.
    held = ad;
  }
  std::shared_ptr<sdk::FullScreenAd> held;
  std::atomic<int> rewards = 0;
  std::atomic<int> closes = 0;
};

TEST_F(TestAdScreenTest, ARewardedAdPaysOnlyWhenItsCountdownEnds) {
  Start(ShortAds);
  ShowRewarded();
  EXPECT_FALSE(Active(sdk::StandInAdScreens::CloseButton));
  Seconds(1.1);
  // Closing early asks first; keeping on watching goes back to the ad.
  ASSERT_TRUE(Click(sdk::StandInAdScreens::CloseButton));
  EXPECT_TRUE(screen().askingToGiveUp());
  ASSERT_TRUE(Click(sdk::StandInAdScreens::KeepWatchingButton));
  EXPECT_FALSE(Active(sdk::StandInAdScreens::GiveUpPanel));
  // 1.1 s and 1.5 s make 2.6 s, still short of the 3 s countdown. The 0.6 s below brings it to 3.2
  // s.
  Seconds(1.5);
  EXPECT_FALSE(screen().rewardEarned());
  Seconds(0.6);
  EXPECT_TRUE(screen().rewardEarned());
  // Events asked for on the main thread wait, like the game, until the ad has gone.
  EXPECT_EQ(rewards, 0);
  ASSERT_TRUE(Click(sdk::StandInAdScreens::CloseButton));
  // With the ad gone, these frames deliver the events that were held back.
  Frames(2);
  EXPECT_FALSE(screen().showing());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(TestAdScreenTest, GivingUpARewardedAdClosesItWithNoReward) {
  Start(ShortAds);
  ShowRewarded();
  Seconds(1.1);
  ASSERT_TRUE(Click(sdk::StandInAdScreens::CloseButton));
  ASSERT_TRUE(Click(sdk::StandInAdScreens::GiveUpButton));
  // Longer than the whole 3 s countdown, so a reward still running after the player gave up would
  // show in the count.
  Seconds(4.0);
  EXPECT_FALSE(screen().showing());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);
  // Shown once, so it cannot be shown again.
  EXPECT_FALSE(held->CanShowAd());
}

TEST_F(TestAdScreenTest, TheGameIsPausedWhileAFullScreenAdIsUpAndTakesNoInput) {
  Start(ShortAds);
  auto& probe = engine->CreateObject("Probe").AddComponent<GameProbe>();
  // A game button where the ad's close button will be.
  ui::Canvas& game = ui::UiFactory::CreateCanvas("GameCanvas", 10);
  ui::Button& under = ui::UiFactory::CreateButton("UnderButton", game.gameObject(), "Under");
  // Fills its canvas, so it lies under the ad's close button wherever that is. A click that went
  // through the ad would be counted.
  under.gameObject().GetComponent<ui::RectTransform>()->FillParent();
  int underClicks = 0;
  under.onClick.AddListener([&] { ++underClicks; });

  max().SetSdkKey(GoodKey);
  max().InitializeSdk();
  FramesUntil([&] { return max().IsInitialized(); });
  max().LoadInterstitial("inter-unit");
  FramesUntil([&] { return max().IsInterstitialReady("inter-unit"); });
  Frames(3);

  // Taken right before the ad is shown; no frame runs in between, so the counts must match exactly
  // later.
  const int updates = probe.updates;
  const int fixed = probe.fixedUpdates;
  const int late = probe.lateUpdates;
  const int steps = probe.routineSteps;
  const float gameTime = Time::time();
  const int frameCount = Time::frameCount();
  max().ShowInterstitial("inter-unit", {}, {});
  // No frame has run since the show, so the pause reaches components within the call itself.
  EXPECT_EQ(probe.pauses, std::vector<bool>{true});
  EXPECT_TRUE(engine->applicationPaused());

  Seconds(1.5);
  EXPECT_EQ(probe.updates, updates);
  EXPECT_EQ(probe.fixedUpdates, fixed);
  EXPECT_EQ(probe.lateUpdates, late);
  EXPECT_EQ(probe.routineSteps, steps);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_EQ(Time::frameCount(), frameCount);
  // Real time goes on while game time and the frame count stand still.
  EXPECT_GT(Time::realtimeSinceStartup(), 1.4f);
  EXPECT_EQ(underClicks, 0);

  ASSERT_TRUE(Click(sdk::StandInAdScreens::CloseButton));
  // The resume also arrives within the click, before another frame.
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(underClicks, 0);
  Frames(1);
  // The first frame after the ad: the whole time away, capped as any long frame is.
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.333f);
  EXPECT_GT(probe.updates, updates);
  Frames(1);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

}  // namespace
}  // namespace trailhead::testing
