#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engagement/game_analytics_controller.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/analytics_writer.h"
#include "tests/engagement/notification_fixture.h"

namespace trailhead::testing {
namespace {

using engagement::GameAnalyticsController;
using sdk::ProgressionStatus;
using sdk::TrackingAuthorizationStatus;

// Records what the wrapper hands to the SDK, and answers the tracking request by hand.
class RecordingSdk : public sdk::AnalyticsSdk {
 public:
  void Initialize() override { ++initializations; }
  bool IsInitialized() const override { return initializations > 0; }
  // Keeps the callback instead of calling it, so a test decides when the answer arrives and can
  // look at the state before it.
  void RequestTrackingAuthorization(engine::Ref<engine::Object>, TrackingAnswer answer) override {
    ++requests;
    pendingAnswer = std::move(answer);
  }
  void NewProgressionEvent(ProgressionStatus status, const std::string& p1, const std::string& p2,
                           const std::string& p3) override {
    events.push_back(std::string(sdk::ToText(status)) + " " + p1 + "|" + p2 + "|" + p3);
  }
  // Throws before recording, so a failed call leaves no entry in events.
  void NewDesignEvent(const std::string& eventId, float value) override {
    if (throwOnDesign) throw std::runtime_error("the SDK is not ready");
    events.push_back("design " + eventId + " " + std::to_string(value));
  }

  int initializations = 0;
  int requests = 0;
  TrackingAnswer pendingAnswer;
  bool throwOnDesign = false;
  std::vector<std::string> events;
};

class AnalyticsTest : public NotificationTest {
 protected:
  // The binding is a plain pointer to a member of this fixture, hence the unbinding in the
  // destructor, which runs before the member is destroyed.
  AnalyticsTest() { sdk::Analytics::Bind(&recording); }
  ~AnalyticsTest() override { sdk::Analytics::Bind(nullptr); }

  GameAnalyticsController& AddWrapper() {
    return engine.CreateObject("GameAnalytics").AddComponent<GameAnalyticsController>();
  }
  // The name is pasted into the JSON without escaping, so it must hold no quotes or backslashes. A
  // failed ASSERT here ends only this helper, not the calling test.
  void ReportPlatform(const std::string& name) {
    std::string error;
    ASSERT_TRUE(engine.settings().MergeText(R"({"platform":{"reported":")" + name + R"("}})",
                                            "test", &error))
        << error;
  }
  // A missing file gives an empty list, while a line that is not complete JSON throws, so a
  // half-written line cannot pass unnoticed.
  static std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  RecordingSdk recording;
};

TEST_F(AnalyticsTest, EveryEventTextOfTheWrapper) {
  GameAnalyticsController& wrapper = AddWrapper();
  EXPECT_EQ(GameAnalyticsController::Instance(), &wrapper);
  // A name and a number make one part, leaving the other two empty: "JungleLevelNo0||" in the
  // recorder's form. Three numbers make three parts, mode, environment and level. An empty name or
  // a negative level goes through unchanged.
  wrapper.LevelStartEvent("Jungle", 0);
  wrapper.LevelCompleteEvent("Snow", 4);
  wrapper.LevelFailEvent("Desert", 12);
  wrapper.LevelStartEvent("", -3);
  wrapper.LevelStartEvent(2, 1, 0);
  wrapper.LevelCompleteEvent(0, 2, 17);
  wrapper.LevelFailEvent(1, 0, 5);
  // The first two numbers become part of the event id and the third is its value: 7, 2500 and 3
  // give "playerpurchaselevel:7:coins:2500" with 3.
  wrapper.UnlockOneWeaponOrVehicleOrPlayer(7, 2500, 3);
  wrapper.ShowCustomEvent();
  EXPECT_EQ(recording.events,
            (std::vector<std::string>{
                "Start JungleLevelNo0||", "Complete SnowLevelNo4||", "Fail DesertLevelNo12||",
                "Start LevelNo-3||", "Start ModeNo2|EnvironmentNo1|LevelNo0",
                "Complete ModeNo0|EnvironmentNo2|LevelNo17", "Fail ModeNo1|EnvironmentNo0|LevelNo5",
                "design playerpurchaselevel:7:coins:2500 3.000000",
                "design world1:kill:robot:laser 0.000000"}));

  // A failing SDK call on the purchase event is logged through the gate and raised again.
  recording.throwOnDesign = true;
  engine::LogCapture log;
  EXPECT_THROW(wrapper.UnlockOneWeaponOrVehicleOrPlayer(1, 2, 3), std::runtime_error);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the SDK is not ready"), 1);
}

TEST_F(AnalyticsTest, TheTrackingRequestIsMadeOnlyOnAnIPhoneAndAnyAnswerStartsTheSdk) {
  for (const char* platform : {"LinuxPlayer", "Android"}) {
    ReportPlatform(platform);
    // A new recorder for each platform starts its counts at zero and replaces the fixture's.
    RecordingSdk sdk;
    sdk::Analytics::Bind(&sdk);
    engine::GameObject& object = engine.CreateObject("GameAnalytics");
    object.AddComponent<GameAnalyticsController>();
    Frames(1);
    EXPECT_EQ(sdk.requests, 0) << platform;
    EXPECT_EQ(sdk.initializations, 1) << platform << ": started at once";
    engine.DestroyImmediate(object);
  }
  ReportPlatform("IPhonePlayer");
  for (const auto answer :
       {TrackingAuthorizationStatus::NotDetermined, TrackingAuthorizationStatus::Restricted,
        TrackingAuthorizationStatus::Denied, TrackingAuthorizationStatus::Authorized}) {
    RecordingSdk sdk;
    sdk::Analytics::Bind(&sdk);
    engine::GameObject& object = engine.CreateObject("GameAnalytics");
    object.AddComponent<GameAnalyticsController>();
    // Nothing may start during these frames, however many pass, until the test gives the answer
    // itself. Then all four answers, a denial included, start the SDK exactly once.
    Frames(2);
    EXPECT_EQ(sdk.requests, 1);
    EXPECT_EQ(sdk.initializations, 0) << "waits for the answer";
    ASSERT_TRUE(sdk.pendingAnswer);
    sdk.pendingAnswer(answer);
    EXPECT_EQ(sdk.initializations, 1) << sdk::ToText(answer);
    engine.DestroyImmediate(object);
  }
}

TEST_F(AnalyticsTest, TheStandInAnswersTheRequestFromItsSettingsThenWritesWhatWasQueued) {
  ReportPlatform("IPhonePlayer");
  std::string error;
  ASSERT_TRUE(engine.settings().MergeText(R"({"analytics":{"trackingAuthorization":"denied"}})",
                                          "test", &error));
  sdk::LocalAnalytics analytics(dir.path(), engine.workers(),
                                sdk::LocalAnalytics::OptionsFrom(engine.settings()));
  sdk::Analytics::Bind(&analytics);
  GameAnalyticsController& wrapper = AddWrapper();
  // Sent before any frame has run, so the SDK is not initialized yet and the event has to wait in
  // the queue.
  wrapper.LevelStartEvent("Jungle", 0);
  EXPECT_FALSE(analytics.IsInitialized());
  EXPECT_EQ(analytics.queuedCount(), 1u);
  engine::LogCapture log;
  // Within these frames the request is made, answered "denied" from the settings, and the queue
  // emptied.
  Frames(3);
  EXPECT_TRUE(analytics.IsInitialized());
  EXPECT_EQ(analytics.queuedCount(), 0u);
  wrapper.LevelCompleteEvent("Jungle", 0);
  analytics.Flush();
  const auto lines = Lines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["status"], "Start");
  EXPECT_EQ(lines[0]["event"], "JungleLevelNo0");
  // The queued event has number 1 and the one sent after initialization number 2, so waiting did
  // not cost it its place.
  EXPECT_EQ(lines[0]["seq"], 1);
  EXPECT_EQ(lines[1]["status"], "Complete");
  EXPECT_EQ(lines[1]["seq"], 2);
  EXPECT_EQ(lines[0]["session"], analytics.sessionId());
  EXPECT_EQ(lines[0]["time"], "2026-05-14T16:00:00.000Z") << "the local clock's instant, in UTC";
  // The local SDK dies with this scope before the fixture's destructor runs, so the binding moves
  // back to the recorder first.
  sdk::Analytics::Bind(&recording);
}

TEST_F(AnalyticsTest, ThreePartAndDesignEventsAsWritten) {
  sdk::LocalAnalytics analytics(dir.path(), engine.workers(), {});
  analytics.Initialize();
  analytics.NewProgressionEvent(ProgressionStatus::Fail, "ModeNo2", "EnvironmentNo1", "LevelNo0");
  analytics.NewDesignEvent("playerpurchaselevel:7:coins:2500", 3.0f);
  analytics.Flush();
  const auto lines = Lines(analytics.file());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["category"], "progression");
  // The parts are written twice, joined by colons in "event" and as a separate array in
  // "progression".
  EXPECT_EQ(lines[0]["event"], "ModeNo2:EnvironmentNo1:LevelNo0");
  EXPECT_EQ(lines[0]["progression"], (nlohmann::json{"ModeNo2", "EnvironmentNo1", "LevelNo0"}));
  EXPECT_EQ(lines[1]["category"], "design");
  EXPECT_EQ(lines[1]["value"], 3.0);
}

// Threaded workers, as in a windowed run: the writes race the main thread for real.
TEST(AnalyticsWriter, ACleanQuitLosesNothingAndTheFileRotatesAtItsCap) {
  const int count = 2000;
  // The caps are 1,048,576 and 65,536 bytes. Over 2000 events that is about 524 bytes a line,
  // enough for all of them in one file, against about 32, which forces rotation.
  for (const std::uintmax_t cap : {std::uintmax_t{1} << 20, std::uintmax_t{64} * 1024}) {
    SCOPED_TRACE(cap);
    TempDir dir;
    {
      // Declared before the analytics, so it is destroyed after them and the workers they refer to
      // outlive them.
      engine::Engine engine;
      sdk::LocalAnalytics analytics(dir.path(), engine.workers(), {.fileCapBytes = cap});
      for (int i = 0; i < count; ++i) {
        analytics.NewDesignEvent("e" + std::to_string(i), static_cast<float>(i));
        // Events 0 to 10 are sent before this call, so eleven of them go through the queue and the
        // rest do not.
        if (i == 10) analytics.Initialize();
      }
      // Quit straight away: the engine's workers go first, whatever they still had waiting.
      engine.workers().Shutdown();
      // With the workers shut down, whatever is still unwritten has to be written by this call
      // itself.
      analytics.Flush();
    }
    const bool rotates = cap < (std::uintmax_t{1} << 20);
    std::vector<std::string> lines;
    // The rotated file holds the older lines, so it is read first to keep the joined list in
    // order.
    for (const char* name : {"analytics.1.jsonl", "analytics.jsonl"}) {
      const std::filesystem::path file = dir.path() / name;
      if (!std::filesystem::exists(file)) continue;
      EXPECT_LE(std::filesystem::file_size(file), cap) << name;
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    EXPECT_EQ(std::filesystem::exists(dir.path() / "analytics.1.jsonl"), rotates);
    // Every event up to the quit, in order; with rotation, the newest in the current file and
    // the ones before them in the rotated one (only those older than one rotation are gone).
    if (!rotates) {
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    }
    ASSERT_GT(lines.size(), 100u);
    // Sequence numbers start at 1. If 1500 lines survive, first is 500, the oldest line must carry
    // 501 and the last 2000, so a gap or a swap anywhere fails.
    const int first = count - static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      ASSERT_EQ(nlohmann::json::parse(lines[i])["seq"], first + static_cast<int>(i) + 1) << i;
    EXPECT_EQ(nlohmann::json::parse(lines.back())["event"], "e" + std::to_string(count - 1));
  }
}

TEST(AnalyticsWriter, AFileThatCannotBeWrittenIsLoggedOnceAndTheGamePlaysOn) {
  TempDir dir;
  const std::filesystem::path blocked = dir.path() / "not-a-dir";
  // A plain file in place of the directory makes every write below it fail, whatever the user's
  // permissions.
  std::ofstream(blocked) << "a file where the data dir should be";
  engine::LogCapture log;
  {
    engine::Engine engine;
    // Deterministic workers run their jobs in RunDue(), so each append gets its own failed attempt
    // and the single error counted below covers three failures.
    engine.workers().SetDeterministic(true);
    sdk::AnalyticsWriter writer(blocked / "analytics.jsonl", engine.workers(), 4096);
    for (int i = 0; i < 3; ++i) {
      writer.Append("{}");
      engine.workers().RunDue();
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "analytics: cannot write"), 1);
}

}  // namespace
}  // namespace trailhead::testing
