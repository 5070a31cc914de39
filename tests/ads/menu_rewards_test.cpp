// The menu's rewarded videos: the coin store's coin pack and the watch-video store, through the
// facade and the stand-in networks to the wallet.

#include <string>
#include <vector>

#include "frontend/store.h"
#include "frontend/watch_video_store.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

const std::string AdmobAppOpenUnit = ShippedSetting("/ads/admob/appOpenAd_id");
const std::string MaxAppOpenUnit = ShippedSetting("/ads/applovin/AppOpenAdUnitId");

// No app-open ad comes in between the videos the tests ask for.
nlohmann::json WithoutAppOpen() {
  nlohmann::json settings;
  settings["sdk"]["mobileAds"]["units"][AdmobAppOpenUnit]["noFill"] = true;
  settings["sdk"]["max"]["units"][MaxAppOpenUnit]["noFill"] = true;
  return settings;
}

class MenuRewardsTest : public AdsTest {
 protected:
  void BootReady(const nlohmann::json& overrides = WithoutAppOpen()) {
    Boot(overrides);
    ASSERT_TRUE(NetworksReady());
    // Videos back to back: the spacing is the facade's business, tested with it.
    facade().rewardedAdDelayTime = 0.0f;
  }

  /// A store with one slot needing `needed` videos for `reward` coins, and its labels.
  frontend::WatchVideoStore& MakeStore(int needed, int reward) {
    engine::GameObject& object = game->engine().CreateObject("WatchVideoStore");
    auto& store = object.AddComponent<frontend::WatchVideoStore>();
    store.numberOfvideo = {needed};
    store.watchVideoReward = {reward};
    const auto label = [&](const char* name) {
      return engine::Ref<ui::Text>(
          &game->engine().CreateObject(name, &object).AddComponent<ui::Text>());
    };
    store.watchedVideosCountText = {label("Count")};
    store.TotalWatchVideoText = {label("Total")};
    store.rewardTextWatchVideo = {label("Reward")};
    store.erroPanel = &game->engine().CreateObject("ErrorPanel", &object);
    store.erroPanel->SetActive(false);
    Step();
    return store;
  }

  /// Waits until either network has a rewarded video, then lets `ask` request it and watches
  /// it to the end. False when no video came up.
  template <class Ask>
  bool WatchOne(Ask ask) {
    if (!StepUntil([&] { return admob().IsRewardedInterstitialAdAvailable(); })) return false;
    ask();
    if (!AdOnScreen()) return false;
    StepSeconds(2.5);
    if (!CloseAd()) return false;
    const bool gone = StepUntil([&] { return !AdOnScreen(); }, 2.0);
    Step(4);
    return gone;
  }
};

TEST_F(MenuRewardsTest, TheCoinPackPaysExactlyOneThousandForEveryVideo) {
  BootReady();
  auto& store = game->engine().CreateObject("Store").AddComponent<frontend::Store>();
  for (int video = 0; video < 3; ++video) {
    SCOPED_TRACE("video " + std::to_string(video));
    const int before = Coins();
    ASSERT_TRUE(WatchOne([&] { store.RewardCoinPack1(); }));
    EXPECT_EQ(Coins() - before, 1000);
    EXPECT_EQ(progress::Data_Container::currentRewardedAdId,
              progress::Data_Container::CoinPackPurpose);
  }
}

// Slot 0 counts each watched video, pays at its count and starts over; a count already past
// the target (the authored number was lowered) pays with the next video. The labels follow.
TEST_F(MenuRewardsTest, SlotZeroPaysAtItsCountAndStartsOver) {
  BootReady();
  struct Case {
    const char* name;
    int stored;
    std::vector<int> paidAfterEach;   // coins paid by each successive video
    std::vector<int> countAfterEach;  // the slot's count after it
  };
  const std::vector<Case> cases = {
      {"from nothing", 0, {0, 0, 500, 0}, {1, 2, 0, 1}},
      {"already past the target", 5, {500, 0}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frontend::WatchVideoStore::SetWatchedVideo(0, c.stored);
    frontend::WatchVideoStore& store = MakeStore(3, 500);
    EXPECT_EQ(store.watchedVideosCountText[0]->text, std::to_string(c.stored));
    EXPECT_EQ(store.TotalWatchVideoText[0]->text, "3");
    EXPECT_EQ(store.rewardTextWatchVideo[0]->text, "500 Coins");
    for (std::size_t i = 0; i < c.paidAfterEach.size(); ++i) {
      const int before = Coins();
      // The wallet's own dispatch, as a network's reward event reaches it.
      progress::Data_Container::currentRewardedAdId = 0;
      progress::Data_Container::Instance()->RewardedAdWatched();
      EXPECT_EQ(Coins() - before, c.paidAfterEach[i]) << "video " << i;
      EXPECT_EQ(frontend::WatchVideoStore::GetWatchedVideo(0), c.countAfterEach[i]);
      EXPECT_EQ(store.watchedVideosCountText[0]->text, std::to_string(c.countAfterEach[i]));
    }
    game->engine().DestroyImmediate(store.gameObject());
  }

  // And through a real video from the store's own button.
  frontend::WatchVideoStore::SetWatchedVideo(0, 0);
  frontend::WatchVideoStore& store = MakeStore(1, 700);
  const int before = Coins();
  ASSERT_TRUE(WatchOne([&] { store.WatchVideoBtnClicked(0); }));
  EXPECT_EQ(Coins() - before, 700);
  EXPECT_EQ(frontend::WatchVideoStore::GetWatchedVideo(0), 0);
}

// Without a network the store says so itself and asks for nothing; with no video to show,
// the facade's notice comes up and nothing is counted or paid.
TEST_F(MenuRewardsTest, NoNetworkShowsTheErrorPanelAndNoFillCountsNothing) {
  nlohmann::json settings = WithoutAppOpen();
  settings["sdk"]["mobileAds"]["defaults"]["fillRate"] = 0.0;
  settings["sdk"]["max"]["defaults"]["fillRate"] = 0.0;
  BootReady(settings);
  frontend::WatchVideoStore& store = MakeStore(2, 500);

  game->engine().appInfo().reachability = [] { return engine::NetworkReachability::NotReachable; };
  progress::Data_Container::currentRewardedAdId = progress::Data_Container::GenericCallSitePurpose;
  store.WatchVideoBtnClicked(0);
  EXPECT_TRUE(store.erroPanel->activeSelf());
  EXPECT_EQ(progress::Data_Container::currentRewardedAdId,
            progress::Data_Container::GenericCallSitePurpose);
  EXPECT_FALSE(facade().adNotAvailableCanvasInstance) << "the facade was asked";
  Step(10);
  EXPECT_FALSE(AdOnScreen());

  store.erroPanel->SetActive(false);
  game->engine().appInfo().reachability = [] {
    return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  };
  const int before = Coins();
  store.WatchVideoBtnClicked(0);
  EXPECT_FALSE(store.erroPanel->activeSelf());
  ASSERT_TRUE(facade().adNotAvailableCanvasInstance);
  EXPECT_TRUE(facade().adNotAvailableCanvasInstance->activeSelf());
  StepSeconds(3.0);
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(frontend::WatchVideoStore::GetWatchedVideo(0), 0);
  EXPECT_EQ(store.watchedVideosCountText[0]->text, "0");
}

// The black bar shows from the banner request on, before any banner has loaded: the menu
// lays out below it instead of under it, and the banners, which lie over it, do not add to it.
TEST_F(MenuRewardsTest, TheBlackBarKeepsItsHeightOutOfTheSafeArea) {
  Boot();
  engine::DisplayState& display = game->engine().display();
  display.window = {1280, 720};
  game->engine().LoadScene("MainMenu");
  ASSERT_TRUE(StepUntil([&] { return game->activeSceneName() == "MainMenu"; }, 5.0));
  // The bar is 132 reference units: 88 pixels on a 720-pixel-high window.
  const float bar = 132.0f * 720.0f / 1080.0f;
  struct Case {
    const char* name;
    bool barShown;
    float banners;  // what visible banners at the top take, pixels
    float top;
  };
  const std::vector<Case> cases = {
      {"nothing", false, 0.0f, 0.0f},
      {"the bar before its banners", true, 0.0f, bar},
      {"the bar under shorter banners", true, 60.0f, bar},
      {"the bar under taller banners", true, 100.0f, 100.0f},
      {"banners alone", false, 100.0f, 100.0f},
  };
  ui::Canvas* canvas = game->Find("MainMenuCanvas")->GetComponent<ui::Canvas>();
  const engine::GameObject* mainPanel = game->Find("MainPanel");
  ASSERT_NE(mainPanel, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.barShown) {
      facade().ShowBlackBarBannerCanvas();
    } else {
      facade().HideBlackBarBannerCanvas();
    }
    Step();
    // As the banner layer writes it at the start of a frame while banners are up.
    display.bannerTopInset = c.banners;
    EXPECT_NEAR(engine::Screen::safeAreaInsets().top, c.top, 0.5f);
    canvas->Layout({1280, 720});
    int checked = 0;
    for (const ui::UiNode& node : canvas->nodes()) {
      if (node.graphicCount == 0) continue;
      bool onMainPanel = false;
      for (const engine::GameObject* at = node.object; at != nullptr; at = at->parent())
        onMainPanel = onMainPanel || at == mainPanel;
      if (!onMainPanel) continue;
      ++checked;
      EXPECT_GE(node.pixels.y, c.top - 0.5f) << node.object->name << " lies under the bar";
    }
    EXPECT_GT(checked, 10);
  }
}

}  // namespace
}  // namespace trailhead::testing
