// A screen's ad call site: it asks on every show, and the facade keeps the ads apart.

#include "ads/ad_caller.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

// Settings in which both networks' app-open units have no fill, so that an ad seen on screen in
// these tests isn't an app-open one.
nlohmann::json WithoutAppOpen() {
  nlohmann::json settings;
  settings["sdk"]["mobileAds"]["units"][ShippedSetting("/ads/admob/appOpenAd_id")]["noFill"] = true;
  settings["sdk"]["max"]["units"][ShippedSetting("/ads/applovin/AppOpenAdUnitId")]["noFill"] = true;
  return settings;
}

TEST_F(AdsTest, AnAdCallerAsksOnEveryShowAndTheSpacingDropsASecondAskTooSoon) {
  Boot(WithoutAppOpen());
  ASSERT_TRUE(NetworksReady());
  ASSERT_TRUE(StepUntil([&] { return admob().InterstitialAd() != nullptr; }));
  engine::GameObject& screen = game->engine().CreateObject("EndScreen");
  // Hidden before the caller is added, so that its defaults can be checked first and the enabling
  // below makes the first ask.
  screen.SetActive(false);
  auto& caller = screen.AddComponent<ads::AdCaller>();
  EXPECT_TRUE(caller.doForceToPlayAdmobAd);
  EXPECT_FALSE(caller.doShowRewardedAdOnEnable);
  EXPECT_EQ(caller.currentRewardedAdId, progress::Data_Container::GenericCallSitePurpose);

  screen.SetActive(true);
  ASSERT_TRUE(AdOnScreen()) << "the first show asks, AdMob first";
  const float shownAt = facade().lastTimeInterstitialAdCalled;
  ASSERT_TRUE(CloseAd());
  ASSERT_TRUE(StepUntil([&] { return !AdOnScreen(); }, 2.0));
  // The next interstitial has to be loaded by now, or the missing ad below could be put down to an
  // empty slot instead of the spacing.
  ASSERT_TRUE(StepUntil([&] { return admob().InterstitialAd() != nullptr; }));

  // Shown again inside the interstitial spacing: asked, and ignored by the facade.
  ASSERT_LT(Now(), shownAt + facade().interstitialAdDelayTime);
  screen.SetActive(false);
  screen.SetActive(true);
  EXPECT_FALSE(AdOnScreen());
  // The unchanged time shows that a dropped ask doesn't push the end of the spacing further out.
  EXPECT_EQ(facade().lastTimeInterstitialAdCalled, shownAt);

  // Once the spacing has passed, the next show brings the next ad.
  screen.SetActive(false);
  // Waits with the screen hidden, so that the enabling after it counts as a new show.
  ASSERT_TRUE(StepUntil([&] { return Now() > shownAt + facade().interstitialAdDelayTime; }));
  screen.SetActive(true);
  EXPECT_TRUE(AdOnScreen());
  EXPECT_GT(facade().lastTimeInterstitialAdCalled, shownAt);
}

TEST_F(AdsTest, AnAdCallerCountedAsRewardedPaysItsPurposeWhenTheInterstitialCloses) {
  Boot(WithoutAppOpen());
  ASSERT_TRUE(NetworksReady());
  ASSERT_TRUE(StepUntil([&] { return admob().InterstitialAd() != nullptr; }));
  engine::GameObject& screen = game->engine().CreateObject("StoreScreen");
  screen.SetActive(false);
  auto& caller = screen.AddComponent<ads::AdCaller>();
  // Turned off before the screen is first enabled, so that the ad comes from the direct call
  // below; one shown on enabling would start the spacing and get in its way.
  caller.doShowStaticAdOnEnable = false;
  screen.SetActive(true);
  ASSERT_FALSE(AdOnScreen());
  // Reset so that the purpose checked after the call isn't a leftover from earlier.
  progress::Data_Container::currentRewardedAdId = 0;
  const int before = Coins();
  caller.ShowStaticAd(true);
  EXPECT_EQ(progress::Data_Container::currentRewardedAdId,
            progress::Data_Container::GenericCallSitePurpose);
  ASSERT_TRUE(AdOnScreen());
  ASSERT_TRUE(CloseAd());
  ASSERT_TRUE(StepUntil([&] { return !AdOnScreen(); }, 2.0));
  // Leaves a few frames after the ad has gone for the reward to be paid before the coins are
  // compared.
  Step(8);
  EXPECT_EQ(Coins() - before, progress::Data_Container::AdCoinReward);
}

}  // namespace
}  // namespace trailhead::testing
