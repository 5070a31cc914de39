// The facade's decisions: the spacing of each kind with its exact boundaries, the network
// order, the one-time start and the banner retries.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

// Neither network ever fills: a request that passes the rules finds no ad, so the rules are
// seen through what the request leaves behind.
nlohmann::json NoFill() {
  // The switch is set for each whole network, not per unit, and it wins over the fill rate of 1.0
  // in the base settings.
  return nlohmann::json::parse(
      R"({"sdk": {"mobileAds": {"noFill": true}, "max": {"noFill": true}}})");
}

// Puts all three stamps far enough back to block nothing: with the clock at or above 0.5 s, at
// least 30.5 s have passed, more than the longest spacing of 30 s. A case then moves a single
// stamp, and that one alone decides the result.
void ResetStamps(ads::ShowAdsController& facade) {
  facade.lastTimeInterstitialAdCalled = -30.0f;
  facade.lastTimeRewardedInterstitialAdCalled = -30.0f;
  facade.lastTimeAppOpenAdCalled = -30.0f;
}

TEST_F(AdsTest, FirstRequestsPassTheirSpacingFromTheConstructionStamps) {
  Boot(NoFill());
  // Before the first frame the game clock reads 0: the rewarded threshold is exactly 0 and
  // must be exceeded, while interstitials (-20) and app-open ads (-25) already pass.
  ASSERT_EQ(Now(), 0.0f);
  // The return value is false both when the spacing stops the request and when no network has an
  // ad. The flag tells the two apart, since it is set only once the spacing has been passed.
  EXPECT_FALSE(facade().ShowRewardedAd(false));
  EXPECT_FALSE(facade().isCurrentCallIsRewardedCall) << "stopped by the spacing";
  facade().ShowInterstitialAd(false, true);
  EXPECT_TRUE(facade().isCurrentCallIsRewardedCall) << "passed the spacing";
  Step();
  // The interstitial request above left the flag true. Without clearing it, the last check would
  // hold even if the rewarded request had been stopped.
  facade().isCurrentCallIsRewardedCall = false;
  EXPECT_FALSE(facade().ShowRewardedAd(false)) << "no ad: the panel instead";
  EXPECT_TRUE(facade().isCurrentCallIsRewardedCall) << "passed the spacing at 1/64 s";
}

TEST_F(AdsTest, InterstitialSpacingIsStrictAfterTheLastInterstitialAndTheLastAppOpenAd) {
  Boot(NoFill());
  StepSeconds(1.0);
  // The stamp member pointer selects which of the facade's times is moved to secondsAgo before
  // now, so one loop covers every source of spacing.
  struct Case {
    const char* name;
    float ads::ShowAdsController::*stamp;
    float secondsAgo;
    bool passes;
  };
  const float delay = 10.0f;
  const float frame = static_cast<float>(Frame);
  // The comparison is strict: 10 s after the stamp is still too early, and 10 s plus 1/64 s
  // passes. The boundary can be tested with equality because frame times are exact in binary.
  const std::vector<Case> cases = {
      {"interstitial, exactly the delay", &ads::ShowAdsController::lastTimeInterstitialAdCalled,
       delay, false},
      {"interstitial, a frame more", &ads::ShowAdsController::lastTimeInterstitialAdCalled,
       delay + frame, true},
      {"app-open, exactly the delay", &ads::ShowAdsController::lastTimeAppOpenAdCalled, delay,
       false},
      {"app-open 8 s ago", &ads::ShowAdsController::lastTimeAppOpenAdCalled, 8.0f, false},
      {"app-open, a frame more", &ads::ShowAdsController::lastTimeAppOpenAdCalled, delay + frame,
       true},
      {"a rewarded ad does not count",
       &ads::ShowAdsController::lastTimeRewardedInterstitialAdCalled, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStamps(facade());
    facade().interstitialAdDelayTime = delay;
    facade().*c.stamp = Now() - c.secondsAgo;
    facade().isCurrentCallIsRewardedCall = false;
    // The second argument must be true, since a request for a reward is what raises the flag when
    // it passes. With no ad to show, that flag is how the test sees the decision.
    facade().ShowInterstitialAd(false, true);
    EXPECT_EQ(facade().isCurrentCallIsRewardedCall, c.passes);
  }
  // Switched off: nothing, whatever the spacing.
  ResetStamps(facade());
  // The stamps have just been reset, so the spacing would allow this request and only the switch
  // can stop it.
  facade().showInterstitialAdsFlag = false;
  facade().isCurrentCallIsRewardedCall = false;
  facade().ShowInterstitialAd(true, true);
  EXPECT_FALSE(facade().isCurrentCallIsRewardedCall);
}

TEST_F(AdsTest, RewardedSpacingReachabilityAndSwitchLeadToTheNotAvailablePanel) {
  Boot(NoFill());
  StepSeconds(1.0);
  struct Case {
    const char* name;
    float secondsAgo;
    bool offline;
    bool switchedOn;
    bool passes;
  };
  const float frame = static_cast<float>(Frame);
  // The offline and switched-off rows use 60 s, twice the 30 s delay, so the spacing cannot be
  // what stops them. The first three rows are online and switched on, which leaves the spacing to
  // decide.
  const std::vector<Case> cases = {
      {"exactly the delay", 30.0f, false, true, false},
      {"20 s after the last", 20.0f, false, true, false},
      {"a frame more than the delay", 30.0f + frame, false, true, true},
      {"offline", 60.0f, true, true, false},
      {"switched off", 60.0f, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStamps(facade());
    facade().lastTimeRewardedInterstitialAdCalled = Now() - c.secondsAgo;
    facade().showRewardedAdsFlag = c.switchedOn;
    // Written on every pass, as are the switch and the stamp, so the offline row does not carry
    // over into the next one.
    game->engine().appInfo().forceOffline = c.offline;
    facade().isCurrentCallIsRewardedCall = false;
    // Hides the panel raised by the previous case, so that finding it active below is the work of
    // this request. In the first case it does not exist yet, and hiding does nothing.
    facade().HideRewardedAdNotAvailablePanel();
    EXPECT_FALSE(facade().ShowRewardedAd(true)) << "no network has an ad";
    EXPECT_EQ(facade().isCurrentCallIsRewardedCall, c.passes);
    ASSERT_TRUE(facade().adNotAvailableCanvasInstance);
    EXPECT_TRUE(facade().adNotAvailableCanvasInstance->activeSelf());
  }
}

TEST_F(AdsTest, AppOpenWaitsFiveSecondsAfterAnyFullScreenAd) {
  // Network A asked first; a request that passes the gap asks it, and the query loads.
  Boot(NoFill());
  StepSeconds(1.0);
  struct Case {
    const char* name;
    float ads::ShowAdsController::*stamp;
    float secondsAgo;
    bool asks;
  };
  // Unlike the interstitial and rewarded spacings, this gap is inclusive: exactly 5.0 s is enough,
  // while 4.9 s is not. All three kinds of full-screen ad count towards it.
  const std::vector<Case> cases = {
      {"app-open 5.0 s ago", &ads::ShowAdsController::lastTimeAppOpenAdCalled, 5.0f, true},
      {"app-open 4.9 s ago", &ads::ShowAdsController::lastTimeAppOpenAdCalled, 4.9f, false},
      {"interstitial 5.0 s ago", &ads::ShowAdsController::lastTimeInterstitialAdCalled, 5.0f, true},
      {"interstitial 4.9 s ago", &ads::ShowAdsController::lastTimeInterstitialAdCalled, 4.9f,
       false},
      {"rewarded 5.0 s ago", &ads::ShowAdsController::lastTimeRewardedInterstitialAdCalled, 5.0f,
       true},
      {"rewarded 4.9 s ago", &ads::ShowAdsController::lastTimeRewardedInterstitialAdCalled, 4.9f,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStamps(facade());
    facade().*c.stamp = Now() - c.secondsAgo;
    // No frame runs between this count and the next, so a new line can only come from the call in
    // between.
    const int before = Logged("Loading app open ad.");
    facade().ShowAppOpenAd();
    EXPECT_EQ(Logged("Loading app open ad.") - before, c.asks ? 1 : 0);
  }
  // With the stamps reset the gap is satisfied, so being offline is the only thing left to stop
  // the request.
  ResetStamps(facade());
  game->engine().appInfo().forceOffline = true;
  const int before = Logged("Loading app open ad.");
  facade().ShowAppOpenAd();
  EXPECT_EQ(Logged("Loading app open ad."), before) << "offline: nothing is asked";
}

// Both networks hold an interstitial; no app-open ad comes in between.
nlohmann::json BothFilled() {
  nlohmann::json settings;
  // Only the two app-open units are emptied. The other units keep the base fill rate of 1.0, and
  // the ids come from the shipped settings, so they match what the controllers load.
  settings["sdk"]["mobileAds"]["units"][ShippedSetting("/ads/admob/appOpenAd_id")]["noFill"] = true;
  settings["sdk"]["max"]["units"][ShippedSetting("/ads/applovin/AppOpenAdUnitId")]["noFill"] = true;
  return settings;
}

TEST_F(AdsTest, InterstitialNetworkOrderFollowsTheForceSwitchAndAskingLoads) {
  struct Case {
    bool doForceAdmobAd;
    bool admobShows;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.doForceAdmobAd ? "forced to AdMob" : "AppLovin first");
    Boot(BothFilled());
    ASSERT_TRUE(NetworksReady());
    sdk::MaxSdk& max = *sdk::MaxSdk::Instance();
    const std::string maxUnit = applovin().InterstitialAdUnitId;
    // Looks at the ads themselves instead of asking the controllers for availability. Such a query
    // starts a load when it finds no ad, which would hide a missing preload.
    ASSERT_TRUE(StepUntil([&] {
      return admob().InterstitialAd() != nullptr && admob().InterstitialAd()->CanShowAd() &&
             max.IsInterstitialReady(maxUnit);
    })) << "the one-time start preloaded both";
    facade().ShowInterstitialAd(c.doForceAdmobAd, false);
    // Showing an ad uses it up, so the network that showed is the one no longer ready. With the
    // force switch on, AdMob's ad is spent and AppLovin's is still there; with it off, the
    // reverse.
    EXPECT_EQ(admob().InterstitialAd()->CanShowAd(), !c.admobShows) << "AdMob's ad";
    EXPECT_EQ(max.IsInterstitialReady(maxUnit), c.admobShows) << "AppLovin's ad";
    EXPECT_EQ(facade().lastTimeInterstitialAdCalled, Now());
    ASSERT_TRUE(CloseAd());
    Step(4);
    game.reset();
    sdks.reset();
  }
}

TEST_F(AdsTest, AnAvailabilityQueryThatFindsNoAdStartsItsLoad) {
  Boot(BothFilled(), /*flagsArrived=*/false);
  ASSERT_TRUE(NetworksReady());
  // Without the flags the one-time start must not run, even with both networks ready; eight frames
  // would give it time to.
  Step(8);
  EXPECT_EQ(admob().InterstitialAd(), nullptr) << "no flags: nothing preloaded";
  EXPECT_FALSE(admob().IsInterstitialAdAvailable());
  EXPECT_FALSE(applovin().IsInterstitialAdAvailable());
  EXPECT_TRUE(applovin().isInterstitialInProgress);
  // The two queries above have already started both loads, which take 0.25 s in the base settings,
  // so 3 s is ample.
  EXPECT_TRUE(StepUntil(
      [&] { return admob().IsInterstitialAdAvailable() && applovin().IsInterstitialAdAvailable(); },
      3.0));
}

// --- The one-time start ---

enum class Arrival { Admob, Applovin, Flags };

TEST_F(AdsTest, TheOneTimeStartRunsWhenTheLastOfThreeArrivesInAnyOrder) {
  // These are all six orders of the three arrivals.
  const std::vector<std::vector<Arrival>> orders = {
      {Arrival::Flags, Arrival::Admob, Arrival::Applovin},
      {Arrival::Flags, Arrival::Applovin, Arrival::Admob},
      {Arrival::Admob, Arrival::Flags, Arrival::Applovin},
      {Arrival::Applovin, Arrival::Flags, Arrival::Admob},
      {Arrival::Admob, Arrival::Applovin, Arrival::Flags},
      {Arrival::Applovin, Arrival::Admob, Arrival::Flags},
  };
  for (const auto& order : orders) {
    // The networks arrive in the order of their initialisation latencies.
    const bool admobFirst = std::find(order.begin(), order.end(), Arrival::Admob) <
                            std::find(order.begin(), order.end(), Arrival::Applovin);
    // The earlier network gets 0.25 s and the later one 1.5 s. The 1.25 s between them, 80 frames,
    // leaves room for the flags to arrive in the middle and for the three settling frames after
    // each arrival.
    nlohmann::json settings = NoFill();
    settings["sdk"]["mobileAds"]["initLatencySeconds"] = admobFirst ? 0.25 : 1.5;
    settings["sdk"]["max"]["initLatencySeconds"] = admobFirst ? 1.5 : 0.25;
    Boot(settings, /*flagsArrived=*/false);
    sdk::MobileAds& mobileAds = *sdk::MobileAds::Instance();
    // The start adds a listener to AppStateChanged, which makes it visible from outside. The
    // baseline is taken before any frame runs, so it holds whatever was subscribed by then.
    const int listeners = mobileAds.AppStateChanged.listenerCount();
    const auto started = [&] { return mobileAds.AppStateChanged.listenerCount() > listeners; };
    for (std::size_t i = 0; i < order.size(); ++i) {
      SCOPED_TRACE("arrival " + std::to_string(i));
      switch (order[i]) {
        case Arrival::Flags:
          // The flag must be set before the call, because the facade checks readiness when it is
          // called.
          flags().dataDownloadedFromServerFlag = true;
          facade().InitialAdsCallForAllNetworks();  // as the flags downloader does
          break;
        case Arrival::Admob:
          ASSERT_TRUE(
              StepUntil([] { return ads::AdmobAdsController::isAdmobInitialized == true; }));
          break;
        case Arrival::Applovin:
          ASSERT_TRUE(StepUntil([&] { return applovin().IsInitialized(); }));
          break;
      }
      // The controllers call the facade at the dispatcher's next step.
      Step(3);
      EXPECT_EQ(started(), i == order.size() - 1);
    }
    facade().InitialAdsCallForAllNetworks();
    // An exact count is needed here: started() would also be true if the extra call had subscribed
    // a second time.
    EXPECT_EQ(mobileAds.AppStateChanged.listenerCount(), listeners + 1) << "a fourth call";
    game.reset();
    sdks.reset();
  }
}

// --- Banners ---

TEST_F(AdsTest, BannerRequestsRetryAtFiveFifteenAndThirtySecondsThenGiveUp) {
  struct Case {
    double admobReadyAfter;  // seconds after the first request
    double requestAt;        // -1: never
  };
  // The retries fall 5, 15 and 30 s after the first request, and a banner is requested at the
  // first one that finds AdMob ready. Ready after 10 s, for example, means the 5 s retry misses
  // and the 15 s one succeeds; ready after 31 s comes after the last.
  for (const Case c : {Case{3.0, 5.0}, Case{10.0, 15.0}, Case{20.0, 30.0}, Case{31.0, -1.0}}) {
    SCOPED_TRACE("AdMob ready after " + std::to_string(c.admobReadyAfter) + " s");
    // Mediated banners are off, so the request depends on AdMob's readiness alone.
    nlohmann::json settings = nlohmann::json::parse(R"({"ads": {"facade": {
      "showBannerAdsFlag": true, "doShowMediatedBanner": false}}})");
    // Its latency runs from the consent answer, a few frames after the boot.
    settings["sdk"]["mobileAds"]["initLatencySeconds"] = c.admobReadyAfter;
    Boot(settings, /*flagsArrived=*/false);
    const float start = Now();
    facade().LoadBannerAd();
    ASSERT_FALSE(facade().canvasBlackBarInstantiateObject) << "AdMob is not ready yet";
    // The black bar appears once a banner is really requested, so it serves as the signal. The 45
    // s limit runs well past the last retry and past the 31 s case's readiness, so a timeout there
    // means that nothing asks again.
    const bool requested =
        StepUntil([&] { return bool(facade().canvasBlackBarInstantiateObject); }, 45.0);
    if (c.requestAt < 0) {
      EXPECT_FALSE(requested) << "three retries, then none";
    } else {
      ASSERT_TRUE(requested);
      EXPECT_NEAR(Now() - start, c.requestAt, 2.5 * Frame);
    }
    game.reset();
    sdks.reset();
  }
}

}  // namespace
}  // namespace trailhead::testing
