#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_factory.h"
#include "tests/sdk/sdk_fixture.h"

namespace trailhead::testing {
namespace {

// At 60 frames a second, initialisation takes about 12 frames and a load about 18. The fill rate
// of 0 makes "dead-unit" fail with NoFill.
constexpr const char* QuickMax =
    R"({"max":{"initLatencySeconds":0.2,"defaults":{"loadLatencySeconds":0.3},
        "adapters":{"APPLOVIN_NETWORK":true,"UNITY_NETWORK":false},
        "units":{"inter-unit":{"kind":"interstitial"},"dead-unit":{"kind":"rewarded","fillRate":0}}},
        "screens":{"closeAfterSeconds":1,"interstitialSeconds":1}})";

class MaxTest : public SdkTest {
 protected:
  // Waits 0.3 s, or 18 frames, which is past the 0.2 s initialisation latency. Listeners for the
  // initialised event must be added before this call.
  void Initialise(const std::string& key = GoodKey) {
    max().SetSdkKey(key);
    max().InitializeSdk();
    Seconds(0.3);
  }
};

TEST_F(MaxTest, AMalformedKeyFailsInitialisationWithAClearLine) {
  Start(QuickMax);
  struct Case {
    std::string key;
    bool good;
  };
  const std::string good = GoodKey;
  // The good key has 86 characters. The bad ones have 85, then 87, then the right 86 but with an
  // underscore in last place, then none at all.
  const Case cases[] = {{good, true},
                        {good.substr(1), false},
                        {good + "a", false},
                        {good.substr(0, 85) + "_", false},
                        {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::StandInMaxSdk::IsWellFormedKey(c.key), c.good) << c.key;
  }
  // Through the SDK: the initialised event reports the failure and nothing is initialised.
  engine::LogCapture log;
  std::vector<bool> reported;
  std::mutex mutex;
  max().OnSdkInitializedEvent.AddListener([&](sdk::MaxSdkConfiguration configuration) {
    // The event is raised off the main thread, while the test body reads the same vector.
    std::lock_guard lock(mutex);
    reported.push_back(configuration.isSuccessfullyInitialized);
  });
  Initialise("not-a-key");
  EXPECT_FALSE(max().IsInitialized());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "SDK key is malformed"), 1);
  std::lock_guard lock(mutex);
  EXPECT_EQ(reported, std::vector<bool>{false});
}

TEST_F(MaxTest, EventsAreNeverRaisedOnTheMainThread) {
  Start(QuickMax);
  std::mutex mutex;
  std::vector<std::string> seen;
  std::set<std::thread::id> threads;
  const auto note = [&](const std::string& what) {
    std::lock_guard lock(mutex);
    seen.push_back(what);
    threads.insert(std::this_thread::get_id());
  };
  max().OnSdkInitializedEvent.AddListener([&](auto) { note("initialised"); });
  max().Interstitial.OnAdLoadedEvent.AddListener([&](auto, auto) { note("loaded"); });
  max().Interstitial.OnAdDisplayedEvent.AddListener([&](auto, auto) { note("displayed"); });
  max().Interstitial.OnAdRevenuePaidEvent.AddListener([&](auto, auto) { note("paid"); });
  max().Interstitial.OnAdHiddenEvent.AddListener([&](auto, auto) { note("hidden"); });
  max().Rewarded.OnAdLoadFailedEvent.AddListener([&](auto, sdk::MaxErrorInfo error) {
    note(std::string("failed:") + sdk::MaxErrorCodeName(error.code));
  });
  Initialise();
  max().LoadInterstitial("inter-unit");
  max().LoadRewardedAd("dead-unit");
  // 24 frames, enough for both 0.3 s loads. They were asked for in this order, and the expected
  // list has their answers in the same order.
  Seconds(0.4);
  ASSERT_TRUE(max().IsInterstitialReady("inter-unit"));
  max().ShowInterstitial("inter-unit", {}, {});
  // 66 frames, past the one second after which the close button can be clicked.
  Seconds(1.1);
  ASSERT_TRUE(Click(sdk::StandInAdScreens::CloseButton));
  Frames(2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(seen, (std::vector<std::string>{"initialised", "loaded", "failed:NoFill", "displayed",
                                            "paid", "hidden"}));
  EXPECT_EQ(threads.count(mainThread), 0u);
  // Showing the interstitial used it up; another needs a new load.
  EXPECT_FALSE(max().IsInterstitialReady("inter-unit"));
}

TEST_F(MaxTest, BannersAreBarsOfTheirSizeOnTheirBackgroundAndGrowTheSafeArea) {
  Start(QuickMax);
  Initialise();
  max().CreateBanner("left", sdk::MaxBannerPosition::TopLeft);
  max().CreateBanner("right", sdk::MaxBannerPosition::TopRight);
  max().SetBannerBackgroundColor("left", {0.0f, 0.0f, 0.0f, 1.0f});
  max().ShowBanner("left");
  max().ShowBanner("right");
  // Showing a banner that has not loaded yet takes no room; the inset grows once the 0.3 s load
  // has answered.
  EXPECT_FLOAT_EQ(engine::Screen::safeAreaInsets().top, 0.0f);
  Seconds(0.4);
  // 50 dp on a 1080-pixel-high window.
  const float height = 50.0f * 1080.0f / 411.0f;
  EXPECT_NEAR(engine::Screen::safeAreaInsets().top, height, 0.5f);
  std::vector<engine::GameObject*> bars;
  for (engine::GameObject* object : {engine::GameObject::Find("TestBanner")})
    bars.push_back(object);
  ASSERT_NE(bars.front(), nullptr);
  const auto* row = engine::GameObject::Find("TestBannerRow")->GetComponent<ui::Image>();
  // Black is the colour given to "left" above.
  EXPECT_EQ(row->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  Frames(1);
  const ui::Rect pixels = bars.front()->GetComponent<ui::RectTransform>()->pixelRect();
  // 320 dp is about 840.9 pixels, so two bars take about 1682 of the window's 1920.
  EXPECT_NEAR(pixels.width, 320.0f * 1080.0f / 411.0f, 1.0f);
  EXPECT_NEAR(pixels.height, height, 1.0f);
  EXPECT_NEAR(pixels.y, 0.0f, 0.5f);

  // A canvas that keeps to the safe area lays its top controls out below the banners.
  ui::Canvas& hud = ui::UiFactory::CreateCanvas("Hud");
  hud.keepInSafeArea = true;
  ui::Button& pause = ui::UiFactory::CreateButton("PauseButton", hud.gameObject(), "II");
  // Placed in the top left corner. The pixel rect's y counts down from the top, so without banners
  // it would be 0.
  pause.gameObject().GetComponent<ui::RectTransform>()->Place({0.0f, 1.0f}, {120.0f, 120.0f});
  Frames(1);
  // The button starts where the bars end, at about 131 pixels.
  EXPECT_NEAR(pause.gameObject().GetComponent<ui::RectTransform>()->pixelRect().y, height, 1.0f);

  max().HideBanner("left");
  max().HideBanner("right");
  // The inset goes as soon as the last banner is hidden, with no frame in between. The button's
  // own rect needs the frame below to be laid out again.
  EXPECT_FLOAT_EQ(engine::Screen::safeAreaInsets().top, 0.0f);
  Frames(1);
  EXPECT_NEAR(pause.gameObject().GetComponent<ui::RectTransform>()->pixelRect().y, 0.0f, 0.5f);
}

TEST_F(MaxTest, TheMediationDebuggerListsAdaptersAndAdUnitsWithTheirStates) {
  Start(QuickMax);
  Initialise();
  max().LoadInterstitial("inter-unit");
  max().LoadRewardedAd("dead-unit");
  // Lets both loads finish, so the debugger has one loaded unit and one failed unit to list.
  Seconds(0.4);
  max().ShowMediationDebugger();
  Frames(1);
  ASSERT_TRUE(Active(sdk::StandInAdScreens::DebuggerCanvas));
  const std::string text = max().DebuggerText();
  for (const char* expected :
       {"APPLOVIN_NETWORK  <color=#4CAF50>Ready", "UNITY_NETWORK  <color=#E0483D>Not ready",
        "Interstitial  inter-unit", "Failed: NoFill", "Rewarded  dead-unit"}) {
    // Looks for fragments rather than the whole text, so the order and layout of the lines may
    // change without breaking the test.
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  ASSERT_TRUE(Click(sdk::StandInAdScreens::DebuggerCloseButton));
  Frames(1);
  EXPECT_FALSE(max().debuggerShowing());
  EXPECT_FALSE(Active(sdk::StandInAdScreens::DebuggerCanvas));
}

}  // namespace
}  // namespace trailhead::testing
