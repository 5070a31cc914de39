/*
 * Boots a whole game on a settings file that sets nothing and steps it until the flags are in. It
 * then checks the values they left in the ads facade and waits for the first interstitial. The log
 * is counted last, so a flags record applied again at any point of the run would fail the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ads/admob_ads_controller.h"
#include "ads/server_flags_readiness.h"
#include "ads/show_ads_controller.h"
#include "platform/engine/log.h"
#include "platform/sdk/mobile_ads.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

// With the shipped settings the flags come from the offline document, once, and the facade
// starts preloading as on a player's install.
TEST(DefaultFlags, TheShippedDocumentIsAppliedOnceAndTheFacadeStarts) {
  TempDir configDir;
  const std::string config = (configDir.path() / "shipped.json").string();
  std::ofstream(config) << "{}";
  app::Options options;
  options.configFile = config;
  // Made before the game, so that lines logged while booting are counted too.
  engine::LogCapture log;
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(
      game.StepUntil([] { return ads::ServerFlagsReadiness::IsDataDownloadedFromServer(); }, 60));
  ads::ShowAdsController& facade = *ads::ShowAdsController::Instance();
  EXPECT_TRUE(facade.showInterstitialAdsFlag && facade.showRewardedAdsFlag &&
              facade.showBannerAdsFlag && facade.doShowInGameAds && facade.showCustomNativeAdsFlag);
  EXPECT_EQ(facade.inGameAdsDelayTime, 120.0f);
  ASSERT_TRUE(game.StepUntil(
      [] {
        // Asked for again at each poll, since the instance may not exist yet.
        const ads::AdmobAdsController* admob = ads::AdmobAdsController::Instance();
        return admob != nullptr && admob->InterstitialAd() != nullptr;
      },
      600))
      << "the facade's one-time start preloads an interstitial";
  game.StepSeconds(60.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "remote flags: applied the record for"), 1);
}

}  // namespace
}  // namespace trailhead::testing
