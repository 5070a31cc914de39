// Whole ads on the stand-in networks: when each kind pays, network B's load retries, the
// app-open ads (first offers, expiry, the resume after a full-screen ad).

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontend/scene_loader.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

const std::string AdmobAppOpenUnit = ShippedSetting("/ads/admob/appOpenAd_id");
const std::string MaxAppOpenUnit = ShippedSetting("/ads/applovin/AppOpenAdUnitId");
const std::string MaxInterstitialUnit = ShippedSetting("/ads/applovin/InterstitialAdUnitId");
const std::string MaxRewardedUnit = ShippedSetting("/ads/applovin/RewardedAdUnitId");

// Every kind fills except the app-open units, so that no app-open ad comes in between.
nlohmann::json WithoutAppOpen() {
  nlohmann::json settings;
  settings["sdk"]["mobileAds"]["units"][AdmobAppOpenUnit]["noFill"] = true;
  settings["sdk"]["max"]["units"][MaxAppOpenUnit]["noFill"] = true;
  return settings;
}

// --- Payment ---

enum class Network { Admob, Applovin };
enum class Kind { Rewarded, InterstitialAsReward, PlainInterstitial };

TEST_F(AdsTest, EachKindPaysOnItsOwnEventAndAnAdGivenUpPaysNothing) {
  struct Case {
    const char* name;
    Network network;
    Kind kind;
    bool giveUp;
    int paid;
  };
  const int reward = progress::Data_Container::AdCoinReward;
  const std::vector<Case> cases = {
      {"A rewarded watched", Network::Admob, Kind::Rewarded, false, reward},
      {"A rewarded given up", Network::Admob, Kind::Rewarded, true, 0},
      {"A interstitial as a reward", Network::Admob, Kind::InterstitialAsReward, false, reward},
      {"A plain interstitial", Network::Admob, Kind::PlainInterstitial, false, 0},
      {"B rewarded watched", Network::Applovin, Kind::Rewarded, false, reward},
      {"B rewarded given up", Network::Applovin, Kind::Rewarded, true, 0},
      {"B interstitial as a reward", Network::Applovin, Kind::InterstitialAsReward, false, reward},
      {"B plain interstitial", Network::Applovin, Kind::PlainInterstitial, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int loadedBefore = Logged("Interstitial ad loaded with response");
    Boot(WithoutAppOpen());
    ASSERT_TRUE(NetworksReady());
    const bool onA = c.network == Network::Admob;
    // A's interstitial-as-reward pays right after the next interstitial has been asked for:
    // the shown one has been dropped by then.
    bool loadAskedBeforePay = true;
    progress::Data_Container* wallet = progress::Data_Container::Instance();
    const auto payWatch = wallet->onCoinsUpdate.AddListener(
        [&] { loadAskedBeforePay = loadAskedBeforePay && admob().InterstitialAd() == nullptr; });
    // Waited for without asking: a query that finds no ad on A starts one more load.
    sdk::MaxSdk& max = *sdk::MaxSdk::Instance();
    ASSERT_TRUE(StepUntil([&] {
      return onA ? Logged("Interstitial ad loaded with response") >= loadedBefore + 2  // both kinds
                 : max.IsInterstitialReady(MaxInterstitialUnit) &&
                       max.IsRewardedAdReady(MaxRewardedUnit);
    }));
    const int before = Coins();
    if (c.kind == Kind::Rewarded) {
      ASSERT_TRUE(facade().ShowRewardedAd(onA));
    } else {
      facade().ShowInterstitialAd(onA, c.kind == Kind::InterstitialAsReward);
    }
    ASSERT_TRUE(AdOnScreen());
    if (c.giveUp) {
      ASSERT_TRUE(CloseAd());
      ASSERT_TRUE(StepUntil([&] { return game->Find(sdk::StandInAdScreens::GiveUpButton); }, 2.0));
      ASSERT_TRUE(ui::ClickByName(sdk::StandInAdScreens::GiveUpButton));
    } else {
      // Watched to the end of its countdown, then closed.
      StepSeconds(2.5);
      ASSERT_TRUE(CloseAd());
    }
    ASSERT_TRUE(StepUntil([&] { return !AdOnScreen(); }, 2.0));
    Step(4);
    EXPECT_EQ(Coins() - before, c.paid);
    if (onA && c.kind == Kind::InterstitialAsReward) {
      EXPECT_TRUE(loadAskedBeforePay);
    }
    wallet->onCoinsUpdate.RemoveListener(payWatch);
    game.reset();
    sdks.reset();
  }
}

// --- Network B's retries ---

// Counts network B's failed loads of one kind as the SDK reports them (on its own thread),
// so the test can tell the game time of each.
class FailureTimes {
 public:
  using Event = sdk::SdkEvent<std::string, sdk::MaxErrorInfo>;
  explicit FailureTimes(Event& event)
      : event_(event),
        id_(event.AddListener([this](std::string, sdk::MaxErrorInfo) { ++count_; })) {}
  ~FailureTimes() { event_.RemoveListener(id_); }
  /// Main thread, once per frame.
  void Sample(float now) {
    for (int seen = count_.load(); recorded_ < seen; ++recorded_) times.push_back(now);
  }
  std::vector<float> times;

 private:
  std::atomic<int> count_{0};
  Event& event_;
  int id_;
  int recorded_ = 0;
};

std::vector<float> SinceFirst(const std::vector<float>& times) {
  std::vector<float> since;
  for (float time : times) since.push_back(time - times.front());
  return since;
}

TEST_F(AdsTest, NetworkBGivesUpInterstitialsAfterFourRetries) {
  nlohmann::json settings = WithoutAppOpen();
  settings["sdk"]["max"]["units"][MaxInterstitialUnit] = {{"noFill", true},
                                                          {"loadLatencySeconds", 0.0}};
  Boot(settings, /*flagsArrived=*/false);
  ASSERT_TRUE(NetworksReady());
  FailureTimes failures(sdk::MaxSdk::Instance()->Interstitial.OnAdLoadFailedEvent);
  // Asked before the facade's start, and set up again by the start: still one retry per
  // failure.
  EXPECT_FALSE(applovin().IsInterstitialAdAvailable());
  flags().dataDownloadedFromServerFlag = true;
  facade().InitialAdsCallForAllNetworks();
  for (int frame = 0; frame < static_cast<int>(70.0 / Frame); ++frame) {
    failures.Sample(Now());
    Step();
  }
  ASSERT_FALSE(failures.times.empty());
  const std::vector<float> expected = {0.0f, 2.0f, 6.0f, 14.0f, 30.0f};
  const std::vector<float> seen = SinceFirst(failures.times);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1.5 * Frame);
  EXPECT_TRUE(applovin().isInterstitialInProgress) << "stuck for the rest of the run";
  EXPECT_FALSE(applovin().IsInterstitialAdAvailable());
  StepSeconds(1.0);
  failures.Sample(Now());
  EXPECT_EQ(failures.times.size(), expected.size()) << "asking no longer loads";
}

TEST_F(AdsTest, NetworkBRetriesRewardedAdsForEverCappedAtSixtyFourSecondsUntilOneLoads) {
  nlohmann::json settings = WithoutAppOpen();
  settings["sdk"]["max"]["units"][MaxRewardedUnit] = {{"noFill", true},
                                                      {"loadLatencySeconds", 0.0}};
  Boot(settings);
  FailureTimes failures(sdk::MaxSdk::Instance()->Rewarded.OnAdLoadFailedEvent);
  for (int frame = 0; frame < static_cast<int>(200.0 / Frame); ++frame) {
    Step();
    failures.Sample(Now());
  }
  const std::vector<float> expected = {0.0f, 2.0f, 6.0f, 14.0f, 30.0f, 62.0f, 126.0f, 190.0f};
  const std::vector<float> seen = SinceFirst(failures.times);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1.5 * Frame);
}

TEST_F(AdsTest, ALoadedRewardedAdResetsNetworkBsRetryDelay) {
  nlohmann::json settings = WithoutAppOpen();
  settings["sdk"]["max"]["units"][MaxRewardedUnit] = {{"failures", {"noFill", "noFill", "noFill"}},
                                                      {"loadLatencySeconds", 0.0}};
  Boot(settings);
  sdk::MaxSdk& max = *sdk::MaxSdk::Instance();
  FailureTimes failures(max.Rewarded.OnAdLoadFailedEvent);
  // Watched without asking: a query would load at once, ahead of the retries.
  ASSERT_TRUE(StepUntil([&] {
    failures.Sample(Now());
    return max.IsRewardedAdReady(MaxRewardedUnit);
  }));
  ASSERT_EQ(failures.times.size(), 3u);
  EXPECT_NEAR(Now() - failures.times.front(), 14.0f, 2.5 * Frame) << "the fourth load fills";
  ASSERT_FALSE(applovin().IsInvoking("IsRewardedAdAvailable"));
  // A later failure, as the SDK reports it from its own thread, waits 2 s again, not 16.
  std::thread([&max] {
    max.Rewarded.OnAdLoadFailedEvent.Invoke(
        MaxRewardedUnit, sdk::MaxErrorInfo{sdk::MaxErrorCode::NoFill, "no fill", 0, ""});
  }).join();
  Step();
  EXPECT_TRUE(applovin().IsInvoking("IsRewardedAdAvailable"));
  StepSeconds(2.0 - 2 * Frame);
  EXPECT_TRUE(applovin().IsInvoking("IsRewardedAdAvailable"));
  StepSeconds(3 * Frame);
  EXPECT_FALSE(applovin().IsInvoking("IsRewardedAdAvailable"));
}

// --- App-open ads ---

TEST_F(AdsTest, TheFirstAppOpenLoadOfEachNetworkIsOffered) {
  struct Case {
    const char* name;
    bool admobFills;
    bool doShowMediatedAppOpen;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"A's first load, whatever the mediation switch", true, true, true},
      {"A's first load, mediation off", true, false, true},
      {"B's first load with the mediation switch on", false, true, true},
      {"B's first load with it off: not offered", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json settings;
    settings["sdk"]["mobileAds"]["units"][AdmobAppOpenUnit]["noFill"] = !c.admobFills;
    settings["sdk"]["max"]["units"][MaxAppOpenUnit]["noFill"] = c.admobFills;
    settings["ads"]["facade"]["doShowMediatedAppOpen"] = c.doShowMediatedAppOpen;
    Boot(settings);
    // A loading screen that is up: only an AdMob app-open ad cuts it short.
    engine::GameObject& screen = game->engine().CreateObject("Loading");
    game->engine().DontDestroyOnLoad(screen);  // past the start scene's load
    auto& loader = screen.AddComponent<frontend::SceneLoader>();
    loader.waitTimeToLoad = 5.0f;
    ASSERT_TRUE(NetworksReady());
    const bool shown = StepUntil([&] { return AdOnScreen(); }, 4.0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(loader.waitTimeToLoad, shown && c.admobFills ? 1.0f : 5.0f);
    if (shown) {
      EXPECT_TRUE(facade().canvasBlackAppOpenInstantiateObject) << "raised before the ad";
      EXPECT_GT(facade().lastTimeAppOpenAdCalled, 0.0f);
      ASSERT_TRUE(CloseAd());
      ASSERT_TRUE(StepUntil([&] { return !AdOnScreen(); }, 2.0));
      EXPECT_TRUE(facade().canvasBlackAppOpenInstantiateObject->activeSelf());
      StepSeconds(2.0 + 4 * Frame);
      EXPECT_FALSE(facade().canvasBlackAppOpenInstantiateObject->activeSelf())
          << "hidden 2 s after the close";
    }
    game.reset();
    sdks.reset();
  }
}

TEST_F(AdsTest, AnAdmobAppOpenAdExpiresFourHoursAfterItLoaded) {
  Boot();
  // Local time stands still unless the test turns it.
  auto clock =
      std::make_shared<std::chrono::system_clock::time_point>(std::chrono::system_clock::now());
  admob().localClock = [clock] { return *clock; };
  ASSERT_TRUE(NetworksReady());
  // The first load is offered and shown; the one loaded after it is held.
  ASSERT_TRUE(StepUntil([&] { return AdOnScreen(); }, 4.0));
  ASSERT_TRUE(CloseAd());
  ASSERT_TRUE(StepUntil([&] { return !AdOnScreen(); }, 2.0));
  ASSERT_TRUE(StepUntil([&] { return Logged("App open ad loaded with response") >= 2; }, 3.0));
  *clock += std::chrono::hours(4) - std::chrono::seconds(1);
  EXPECT_TRUE(admob().IsAppOpenReadyToShow());
  *clock += std::chrono::seconds(1);
  const int destroyed = Logged("Destroying app open ad.");
  EXPECT_FALSE(admob().IsAppOpenReadyToShow());
  EXPECT_EQ(Logged("Destroying app open ad."), destroyed + 1) << "and a new load starts";
}

TEST_F(AdsTest, AResumeAfterAFullScreenAdBringsNetworkBsAppOpenOnlyWhenSwitchedOn) {
  for (const bool doShowAppOpenAfterAd : {true, false}) {
    SCOPED_TRACE(doShowAppOpenAfterAd ? "switched on" : "switched off");
    // Only B has app-open ads, and its first load is not offered (mediation switch off).
    nlohmann::json settings;
    settings["sdk"]["mobileAds"]["units"][AdmobAppOpenUnit]["noFill"] = true;
    settings["ads"]["facade"]["doShowAppOpenAfterAd"] = doShowAppOpenAfterAd;
    Boot(settings);
    ASSERT_TRUE(NetworksReady());
    ASSERT_TRUE(StepUntil([&] {
      return applovin().IsInterstitialAdAvailable() &&
             sdk::MaxSdk::Instance()->IsAppOpenAdReady(MaxAppOpenUnit);
    }));
    const float appOpenBefore = facade().lastTimeAppOpenAdCalled;
    facade().ShowInterstitialAd(false, false);
    ASSERT_TRUE(AdOnScreen());
    Step();
    EXPECT_TRUE(game->engine().applicationPaused()) << "the ad covers the game";
    ASSERT_TRUE(CloseAd());
    ASSERT_TRUE(StepUntil([&] { return !game->engine().applicationPaused(); }, 2.0));
    const bool appOpenFollows = StepUntil([&] { return AdOnScreen(); }, 3.0);
    EXPECT_EQ(appOpenFollows, doShowAppOpenAfterAd);
    EXPECT_EQ(facade().lastTimeAppOpenAdCalled > appOpenBefore, doShowAppOpenAfterAd);
    if (appOpenFollows) {
      ASSERT_TRUE(CloseAd());
    }
    Step(4);
    game.reset();
    sdks.reset();
  }
}

}  // namespace
}  // namespace trailhead::testing
