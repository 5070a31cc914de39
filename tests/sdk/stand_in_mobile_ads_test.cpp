#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ad_load_planner.h"
#include "tests/sdk/sdk_fixture.h"

namespace trailhead::testing {
namespace {

using sdk::AdRequest;
using sdk::InterstitialAd;
using sdk::LoadAdError;

// Notes what happens, in order, from whichever thread.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> entries;
  // Runs parallel to entries: threads[i] is the thread that wrote entries[i]. Both are appended
  // under one lock, which keeps the indexes matched.
  std::vector<std::thread::id> threads;
  void Note(std::string entry) {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
    threads.push_back(std::this_thread::get_id());
  }
  // Returns a copy, so the caller can walk it without holding the lock while notes go on arriving.
  std::vector<std::string> Entries() {
    std::lock_guard lock(mutex);
    return entries;
  }
};

// Marks the frame's phases around the drain.
struct PhaseMarks : engine::Component {
  // Must be set before the first frame, because both methods use it unchecked.
  Journal* journal = nullptr;
  void Update() override { journal->Note("update"); }
  void LateUpdate() override { journal->Note("late"); }
};

class MobileAdsTest : public SdkTest {
 protected:
  // Loads an interstitial and notes its answer as "<name>:ok" or "<name>:<code>".
  void LoadNoting(const std::string& unit, const std::string& name) {
    // The callback runs in a later frame, so it holds its own copy of the name.
    mobileAds().LoadInterstitialAd(
        unit, AdRequest{},
        [this, name](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
          // The error is read only when there is no ad, so a failed load must bring one.
          journal.Note(name + ":" + (ad ? std::string("ok") : std::to_string(error->code)));
        });
  }
  // The answers only, without the phase marks.
  std::vector<std::string> Answers() {
    std::vector<std::string> answers;
    for (const std::string& entry : journal.Entries()) {
      if (entry != "update" && entry != "late") answers.push_back(entry);
    }
    return answers;
  }
  Journal journal;
};

class MobileAdsEventThread : public MobileAdsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MobileAdsEventThread, LoadsAnswerAfterTheirLatencyInOrderOnTheAskedThread) {
  const bool onMainThread = GetParam();
  Start(R"({"mobileAds":{"defaults":{"loadLatencySeconds":0.5},
            "units":{"quick":{"loadLatencySeconds":0.2}}}})");
  mobileAds().SetRaiseAdEventsOnMainThread(onMainThread);
  LoadNoting("a", "a");
  LoadNoting("b", "b");
  LoadNoting("c", "c");
  // Asked for last but answered first, because its own 0.2 s replaces the default 0.5 s. The other
  // three share a latency and keep the order they were asked in.
  LoadNoting("quick", "quick");
  engine->CreateObject("Marks").AddComponent<PhaseMarks>().journal = &journal;

  const int frames = FramesUntil([&] { return Answers().size() == 4; });
  EXPECT_EQ(Answers(), (std::vector<std::string>{"quick:ok", "a:ok", "b:ok", "c:ok"}));
  // 0.5 s of real time at 1/60 s a frame, and not a frame before.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 32);

  // Every answer runs between an Update and the LateUpdate of the frame: at the drain, or on
  // a worker at the worker phase just before it.
  const std::vector<std::string> entries = journal.Entries();
  // Walks back from an answer, over other answers, to the nearest mark. In "update, a:ok, b:ok,
  // c:ok, late" the walk from c:ok passes b:ok and a:ok and stops at "update". Stopping at "late"
  // would mean the answer came outside the allowed part of the frame.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == "update" || entries[i] == "late") continue;
    std::size_t before = i;
    while (before > 0 && entries[before] != "update" && entries[before] != "late") --before;
    EXPECT_EQ(entries[before], "update") << entries[i];
    const bool onMain = journal.threads[i] == mainThread;
    EXPECT_EQ(onMain, onMainThread) << entries[i];
  }
}

INSTANTIATE_TEST_SUITE_P(RaisedOn, MobileAdsEventThread, ::testing::Values(true, false),
                         [](const auto& param) {
                           return param.param ? "MainThread" : "SdkThread";
                         });

TEST_F(MobileAdsTest, FailuresAreReportedFirstThenTheFillRateAndSwitchesDecide) {
  Start(R"({"mobileAds":{"defaults":{"loadLatencySeconds":0},
      "units":{"listed":{"failures":["noFill","networkError","internal"]},
               "empty":{"fillRate":0},
               "cut":{"offline":true},
               "banner":{"kind":"banner"}}}})");
  mobileAds().SetRaiseAdEventsOnMainThread(true);
  // The three listed failures are used up one per load, in their order, and the fourth load fills.
  // The frames between the loads let one answer arrive before the next is asked for.
  for (int i = 0; i < 4; ++i) {
    LoadNoting("listed", "listed");
    Frames(2);
  }
  LoadNoting("empty", "empty");
  LoadNoting("cut", "cut");
  // The unit is set up as a banner but loaded as an interstitial, which gives the wrong format
  // error.
  LoadNoting("banner", "banner");
  Frames(2);
  // No fill is code 3, a network error 2, an internal error 0, a wrong format 1.
  EXPECT_EQ(Answers(), (std::vector<std::string>{"listed:3", "listed:2", "listed:0", "listed:ok",
                                                 "empty:3", "cut:2", "banner:1"}));
}

TEST(AdLoadPlanner, ASeededRunRepeatsItsFills) {
  sdk::AdNetworkSettings settings;
  settings.defaults.fillRate = 0.5;
  sdk::AdLoadPlanner first(settings, 42);
  sdk::AdLoadPlanner second(settings, 42);
  int fills = 0;
  for (int i = 0; i < 64; ++i) {
    // Both planners have the same settings and seed and are asked the same things in step, so
    // their draws must agree at every index.
    const bool filled = !first.Plan("u", sdk::AdKind::Rewarded).failure;
    EXPECT_EQ(filled, !second.Plan("u", sdk::AdKind::Rewarded).failure) << i;
    fills += filled ? 1 : 0;
  }
  // Half of 64 is 32 and the standard deviation is 4, so the bounds lie four deviations away on
  // either side. The fixed seed makes the count the same on every run.
  EXPECT_GT(fills, 16);
  EXPECT_LT(fills, 48);
}

TEST_F(MobileAdsTest, InitialisationReportsEveryAdapterOrNothing) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "succeeding");
    sdks.reset();
    Start(std::string(R"({"mobileAds":{"initLatencySeconds":0.25,"initFails":)") +
          (fails ? "true" : "false") + R"(,"adapters":{"Alpha":true,"Beta":false}}})");
    mobileAds().SetRaiseAdEventsOnMainThread(true);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // status. A failed initialisation is therefore a set outer value with an empty one inside.
    std::optional<std::optional<sdk::InitializationStatus>> reported;
    mobileAds().Initialize(
        [&](std::optional<sdk::InitializationStatus> status) { reported = std::move(status); });
    const int frames = FramesUntil([&] { return reported.has_value(); });
    // 0.25 s is 15 frames of 1/60 s.
    EXPECT_GE(frames, 15);
    ASSERT_TRUE(reported);
    EXPECT_EQ(mobileAds().IsInitialized(), !fails);
    if (fails) {
      EXPECT_FALSE(*reported);
      continue;
    }
    ASSERT_TRUE(*reported);
    const auto& map = (*reported)->adapterStatusMap;
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Alpha").initializationState, sdk::AdapterState::Ready);
    EXPECT_EQ(map.at("Beta").initializationState, sdk::AdapterState::NotReady);
  }
}

TEST_F(MobileAdsTest, TheAppStateNotifierFollowsTheApplicationPause) {
  Start("{}");
  std::vector<sdk::AppState> states;
  mobileAds().AppStateChanged.AddListener([&](sdk::AppState state) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    states.push_back(state);
  });
  engine->SetApplicationPaused(true);
  Frames(3);
  engine->SetApplicationPaused(false);
  // No frame runs after the resume, so Foreground must be raised within the SetApplicationPaused
  // call.
  EXPECT_EQ(states,
            (std::vector<sdk::AppState>{sdk::AppState::Background, sdk::AppState::Foreground}));
}

}  // namespace
}  // namespace trailhead::testing
