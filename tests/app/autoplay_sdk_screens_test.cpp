#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "app/boot/autoplay.h"
#include "platform/engine/log.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/test_ad_screen.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

// The bot meets the ad networks' screens as a player does, through the real input path: it
// closes an interstitial once its close button is up, and watches a rewarded ad to its end.
TEST(AutoplaySdkScreens, ClosesAnInterstitialOnceItMayAndWatchesARewardedAdToTheEnd) {
  TempDir configDir;
  const std::string config = (configDir.path() / "ads.json").string();
  // The framework's own ads stay off: this is about the bot and the screens alone.
  std::ofstream(config)
      << R"({"remote":{"flagsUrl":""},"sdk":{"mobileAds":{"defaults":{"loadLatencySeconds":0.1}},
      "screens":{"closeAfterSeconds":1,"interstitialSeconds":4,"rewardedSeconds":3}}})";
  app::Options options;
  options.autoplay = true;
  options.configFile = config;
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  game.StepSeconds(1.0);
  sdk::MobileAds* ads = sdk::MobileAds::Instance();
  auto* screen = game.engine().FindSystem<sdk::TestAdScreen>();
  ASSERT_NE(ads, nullptr);
  ASSERT_NE(screen, nullptr);
  engine::LogCapture log;

  std::shared_ptr<sdk::InterstitialAd> interstitial;
  ads->LoadInterstitialAd("bot-interstitial", {},
                          [&](auto ad, auto) { interstitial = std::move(ad); });
  ASSERT_TRUE(game.StepUntil([&] { return interstitial != nullptr; }, 120));
  interstitial->Show();
  ASSERT_TRUE(screen->showing());
  // Up for the close delay, then closed within a few frames of its close button.
  ASSERT_TRUE(game.StepUntil([&] { return !screen->showing(); }, 240));
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "autoplay: closing the test ad"), 1);

  std::shared_ptr<sdk::RewardedInterstitialAd> rewarded;
  ads->LoadRewardedInterstitialAd("bot-rewarded", {},
                                  [&](auto ad, auto) { rewarded = std::move(ad); });
  ASSERT_TRUE(game.StepUntil([&] { return rewarded != nullptr; }, 120));
  std::atomic<int> rewards = 0;
  rewarded->Show([&](sdk::Reward) { ++rewards; });
  bool earnedWhileUp = false;
  ASSERT_TRUE(game.StepUntil(
      [&] {
        earnedWhileUp = earnedWhileUp || screen->rewardEarned();
        return !screen->showing();
      },
      600));
  EXPECT_TRUE(earnedWhileUp) << "the bot closed the rewarded ad before it paid";
  EXPECT_FALSE(screen->askingToGiveUp());
  game.Step(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "autoplay: closing the watched rewarded ad"), 1);
}

}  // namespace
}  // namespace trailhead::testing
