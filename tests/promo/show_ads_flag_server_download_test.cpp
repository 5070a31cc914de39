/*
 * Drives the flags downloader frame by frame on a bare engine and checks what it copies into the
 * ads facade. A test writes a document to the temporary folder, or starts a loopback server, and
 * gives the address to a downloader; the frames then run the countdown, the download and the walk
 * over the records. Engine time moves only with the frames a test runs, while a download takes
 * real time, so waits for an answer step and sleep in turn. dataDownloadedFromServerFlag tells
 * whether a matching record was applied to its end.
 */
#include "promo/show_ads_flag_server_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

using promo::ShowAdsFlag_ServerDownload;

constexpr const char* Identifier = "com.trailhead.offroad";

// BundleId is set last, so it replaces one given in keys. Without keys the record is an object
// that names only the application.
nlohmann::json Record(const std::string& bundleId, nlohmann::json keys = nlohmann::json::object()) {
  keys["BundleId"] = bundleId;
  return keys;
}

// The engine with its HTTP client reading files from a temporary folder, a reachable network
// whatever the machine has, and frames of a quarter second (exact in binary).
class FlagsDownloadTest : public ::testing::Test {
 protected:
  // Twenty frames make exactly 5 s and 4.75 / Frame is exactly 19, so times can be compared
  // without a tolerance and the casts to int lose nothing.
  static constexpr double Frame = 0.25;

  FlagsDownloadTest() {
    engine.AddSystem(&client);
    engine.appInfo().identifier = Identifier;
    engine.appInfo().version = "1.4.0";
    engine.appInfo().forceOnline = true;
    OpenLogGate();
  }
  // The framework's logging gate, open as in a development build.
  static void OpenLogGate() {
    auto& gate =
        engine::Engine::Current()->CreateObject("Gate").AddComponent<foundation::DebugExtensions>();
    gate.debugEnabled = true;
    gate.onlyDebugInEditorMode = false;
  }
  // The client is declared after the engine and so is destroyed first. It is taken out here, while
  // both exist, so that the engine is not left with a pointer to a dead system.
  ~FlagsDownloadTest() override { engine.RemoveSystem(&client); }

  ads::ShowAdsController& AddFacade() {
    return engine.CreateObject("ShowAdsController").AddComponent<ads::ShowAdsController>();
  }
  ShowAdsFlag_ServerDownload& AddDownloader(const std::string& address) {
    auto& downloader = engine.CreateObject("ShowAdsFlag_ServerDownload")
                           .AddComponent<ShowAdsFlag_ServerDownload>();
    // Must be set before the first frame, since the first download already uses it.
    downloader.serverUrlForLinks = address;
    return downloader;
  }
  // Writes a flags document and returns its address, with a query for the stamp.
  std::string Serve(const std::string& body) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // frame can read it. A second call overwrites the first document.
    std::ofstream(dir.path() / "flags.json") << body;
    return "file://flags.json?stamp=";
  }
  // nlohmann turns a list of pairs that each start with a string into an object, so the result has
  // one key, AdIds, holding the array of records.
  static std::string Document(const std::vector<nlohmann::json>& records) {
    return nlohmann::json{{"AdIds", records}}.dump();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(Frame);
  }
  // Frames until the downloader holds a document other than `before` (the arrival frame).
  bool StepUntilArrival(const ShowAdsFlag_ServerDownload& downloader) {
    const auto before = downloader.adsToShowFlagStructList.AdIds;
    // At most 400 frames, or 100 s of engine time. The sleep in each gives the client real time to
    // finish, which simulated frames alone would not.
    for (int i = 0; i < 400; ++i) {
      Step();
      if (downloader.adsToShowFlagStructList.AdIds != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The order matters: the log exists before the engine and outlives it, and the folder outlives
  // the client that reads from it.
  TempDir dir;
  engine::LogCapture log;
  engine::Engine engine;
  net::HttpClient client{{}, dir.path()};
};

TEST_F(FlagsDownloadTest, RetriesFollowTheGrowingGapsAndHoldWhileStoppedOrOffline) {
  // Declared before the server, so that both outlive the handler, which writes to the vector from
  // the server's threads.
  std::mutex mutex;
  std::vector<std::string> stamps;
  LoopbackServer loopback([&](LoopbackServer& served) {
    served.server().Get("/flags", [&](const httplib::Request& request, httplib::Response& reply) {
      const std::lock_guard lock(mutex);
      stamps.push_back(request.get_param_value("stamp"));
      reply.status = 500;
    });
  });
  AddFacade();
  ShowAdsFlag_ServerDownload& downloader = AddDownloader(loopback.url("/flags?stamp="));

  std::vector<float> attemptTimes;
  while (engine::Time::time() < 56.0f) {
    const int before = downloader.AttemptCounter();
    Step();
    if (downloader.AttemptCounter() != before) attemptTimes.push_back(engine::Time::time());
  }
  // The gaps are 5, 5, 10, 15 and 20 s: after retry n the countdown restarts at 5 times n. Retry 5
  // at 55 s sets it to 25, and the loop ends at 56 s with 24 left.
  EXPECT_EQ(attemptTimes, (std::vector<float>{5.0f, 10.0f, 20.0f, 35.0f, 55.0f}));
  EXPECT_FLOAT_EQ(downloader.UpdateCounter(), 24.0f);

  // A stopped clock or a lost network holds the countdown.
  engine::Time::SetTimeScale(0.0f);
  // Forty frames would take 10 s off the countdown if it ran.
  Step(40);
  engine::Time::SetTimeScale(1.0f);
  engine.appInfo().forceOffline = true;
  Step(40);
  EXPECT_FLOAT_EQ(downloader.UpdateCounter(), 24.0f);
  EXPECT_EQ(downloader.AttemptCounter(), 5);

  // Still offline, so the frames that let the answers in start no retry.
  for (int i = 0; i < 5000 && client.inFlight() > 0; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Step();
  EXPECT_EQ(downloader.AttemptCounter(), 5);
  const std::lock_guard lock(mutex);
  ASSERT_EQ(stamps.size(), 6u) << "the first download and five retries";
  for (const std::string& stamp : stamps)
    EXPECT_TRUE(std::regex_match(stamp, std::regex("[0-9]{10}"))) << stamp;
  EXPECT_FALSE(downloader.dataDownloadedFromServerFlag);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "HTTP/1.1 500"), 6) << "each failure logged";
}

TEST_F(FlagsDownloadTest, SixRecordsAFrameAndAMatchStopsTheRetries) {
  std::vector<nlohmann::json> records;
  for (int i = 0; i < 11; ++i) records.push_back(Record("com.example.other" + std::to_string(i)));
  // Index 11, the last of the second batch of six. The spaces and the plus sign check that a
  // delay's text may carry both.
  records.push_back(Record(Identifier, {{"InGameAdsDelayTime", " +75 "}}));
  ads::ShowAdsController& facade = AddFacade();
  ShowAdsFlag_ServerDownload& downloader = AddDownloader(Serve(Document(records)));

  ASSERT_TRUE(StepUntilArrival(downloader));
  EXPECT_FALSE(downloader.dataDownloadedFromServerFlag) << "records 0 to 5 only";
  Step();
  EXPECT_TRUE(downloader.dataDownloadedFromServerFlag) << "records 6 to 11 at the next frame";
  EXPECT_EQ(facade.inGameAdsDelayTime, 75.0f);
  EXPECT_EQ(downloader.adsToShowFlagStructList.AdIds, nullptr) << "let go after the walk";
  // The defaults of a record that names only the application.
  EXPECT_FALSE(facade.showInterstitialAdsFlag);
  EXPECT_FALSE(facade.doShowMediatedBanner || facade.doShowMediatedAppOpen ||
               facade.doShowAppOpenAfterAd || facade.showCustomNativeAdsFlag);
  EXPECT_TRUE(facade.showBannerAdsFlag && facade.showRewardedAdsFlag && facade.doShowInGameAds);
  EXPECT_EQ(facade.interstitialAdDelayTime, 10.0f);
  EXPECT_EQ(facade.rewardedAdDelayTime, 30.0f);

  // 240 frames, far past the first retry at 5 s if the countdown still ran.
  Step(static_cast<int>(60.0 / Frame));
  EXPECT_EQ(downloader.AttemptCounter(), 0) << "no retry once applied";
}

TEST_F(FlagsDownloadTest, RecordsForOtherAppsChangeNothingAndTheRetriesGoOn) {
  ads::ShowAdsController& facade = AddFacade();
  facade.inGameAdsDelayTime = 90.0f;
  // One identifier that only starts like ours, one in capitals and one record with none: the match
  // needs the whole text, and case counts.
  ShowAdsFlag_ServerDownload& downloader = AddDownloader(Serve(Document(
      {Record("com.trailhead.offroad.beta", {{"ShowAdsFlag", true}}),
       Record("COM.TRAILHEAD.OFFROAD", {{"ShowAdsFlag", true}}), nlohmann::json::object()})));
  // 44 frames reach 11 s, past the retries at 5 s and 10 s and short of the one at 20 s.
  Step(static_cast<int>(11.0 / Frame));
  EXPECT_FALSE(downloader.dataDownloadedFromServerFlag);
  EXPECT_FALSE(facade.showInterstitialAdsFlag);
  EXPECT_EQ(facade.inGameAdsDelayTime, 90.0f);
  EXPECT_EQ(downloader.AttemptCounter(), 2);
}

TEST_F(FlagsDownloadTest, MatchingRecordsApplyInOrderAndTheVersionSwitchesTheShowFlagsOff) {
  ads::ShowAdsController& facade = AddFacade();
  // The second record leaves out RewardedAdDelayTime, so the default of 30 replaces the first
  // one's 45. Its BundleVersionCode equals the version the fixture gave the application, which
  // turns the show flags off although ShowAdsFlag is true.
  ShowAdsFlag_ServerDownload& downloader = AddDownloader(Serve(Document({
      Record(Identifier, {{"ShowAdsFlag", true}, {"RewardedAdDelayTime", "45"}}),
      Record(Identifier, {{"ShowAdsFlag", true},
                          {"ShowCustomNativeAdsFlag", true},
                          {"DoShowMediatedBanner", true},
                          {"BundleVersionCode", "1.4.0"},
                          {"InterstitialAdDelayTime", "25"}}),
  })));
  ASSERT_TRUE(StepUntilArrival(downloader));
  EXPECT_TRUE(downloader.dataDownloadedFromServerFlag);
  EXPECT_EQ(facade.rewardedAdDelayTime, 30.0f) << "the second record's default won";
  EXPECT_EQ(facade.interstitialAdDelayTime, 25.0f);
  EXPECT_TRUE(facade.doShowMediatedBanner) << "mediation is copied under the kill switch";
  EXPECT_FALSE(facade.showInterstitialAdsFlag || facade.showCustomNativeAdsFlag ||
               facade.showRewardedAdsFlag || facade.showBannerAdsFlag || facade.doShowInGameAds);
}

TEST_F(FlagsDownloadTest, ADelayThatIsNotAThirtyTwoBitNumberStopsTheRecordWhereItIs) {
  ads::ShowAdsController& facade = AddFacade();
  // 2147483648 is one above the largest signed 32-bit value. The show flags and the in-game delay
  // are copied before it and stay, but the record does not count as applied.
  ShowAdsFlag_ServerDownload& downloader = AddDownloader(Serve(Document({
      Record(Identifier, {{"ShowAdsFlag", true},
                          {"InGameAdsDelayTime", "60"},
                          {"InterstitialAdDelayTime", "2147483648"}}),
  })));
  ASSERT_TRUE(StepUntilArrival(downloader));
  EXPECT_TRUE(facade.showInterstitialAdsFlag) << "copied before the bad value";
  EXPECT_EQ(facade.inGameAdsDelayTime, 60.0f);
  EXPECT_EQ(facade.interstitialAdDelayTime, 10.0f) << "the facade's own value stays";
  EXPECT_FALSE(downloader.dataDownloadedFromServerFlag);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "\"2147483648\" is not a whole number"), 1);
}

TEST_F(FlagsDownloadTest, AMalformedDocumentIsRefusedWholeAndLoggedOnce) {
  const std::string matching = Record(Identifier, {{"ShowAdsFlag", true}}).dump();
  // Where a good record stands before the bad one, applying records while still checking the
  // document would switch the interstitial flag on, which the loop below would catch.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{\"AdIds\": ["},
      {"empty", ""},
      {"an array root", "[" + matching + "]"},
      {"AdIds not an array", "{\"AdIds\": " + matching + "}"},
      {"a record not an object", "{\"AdIds\": [" + matching + ", 7]}"},
      {"a flag as a string", "{\"AdIds\": [" + matching + ", {\"BundleId\": \"" +
                                 std::string(Identifier) + "\", \"ShowBannerAdsFlag\": \"yes\"}]}"},
      {"a delay as a number", "{\"AdIds\": [{\"BundleId\": \"" + std::string(Identifier) +
                                  "\", \"ShowAdsFlag\": true, \"RewardedAdDelayTime\": 30}]}"},
      {"an identifier as a number", "{\"AdIds\": [{\"BundleId\": 12}]}"},
  };
  for (const auto& [what, body] : cases) {
    SCOPED_TRACE(what);
    // A new engine, client and facade for each case keep one case's flags and counters out of the
    // next.
    engine::Engine scoped;
    net::HttpClient files({}, dir.path());
    scoped.AddSystem(&files);
    scoped.appInfo() = engine.appInfo();
    // Works on Engine::Current(), so it has to come after the case's engine is made; the gate from
    // the fixture sits in the other engine.
    OpenLogGate();
    engine::LogCapture lines;
    ads::ShowAdsController& facade =
        scoped.CreateObject("ShowAdsController").AddComponent<ads::ShowAdsController>();
    auto& downloader = scoped.CreateObject("Flags").AddComponent<ShowAdsFlag_ServerDownload>();
    downloader.serverUrlForLinks = Serve(body);
    // Three frames are 0.75 s, short of the first retry at 5 s, so the document is fetched once
    // and its error can be logged only once.
    for (int i = 0; i < 3; ++i) scoped.Frame(Frame);
    scoped.RemoveSystem(&files);
    EXPECT_FALSE(downloader.dataDownloadedFromServerFlag);
    EXPECT_FALSE(facade.showInterstitialAdsFlag) << "no record half applied";
    EXPECT_EQ(lines.Count(engine::LogLevel::Error, "ShowAdsFlag_ServerDownload"), 1);
  }
}

TEST_F(FlagsDownloadTest, OfflineAtStartSendsNothingUntilTheCountdownHasRunOnline) {
  AddFacade();
  engine.appInfo().forceOffline = true;
  ShowAdsFlag_ServerDownload& downloader = AddDownloader(Serve(Document({Record(Identifier)})));
  // After 120 frames offline the countdown still stands at its full 5 s, since it runs only while
  // the network is there.
  Step(static_cast<int>(30.0 / Frame));
  EXPECT_TRUE(downloader.IsStartCalled());
  EXPECT_EQ(client.inFlight(), 0u);
  EXPECT_FALSE(downloader.dataDownloadedFromServerFlag);
  EXPECT_FLOAT_EQ(downloader.UpdateCounter(), 5.0f);

  engine.appInfo().forceOffline = false;
  // 19 frames leave 0.25 s on the countdown. The next frame uses that up and starts attempt 1,
  // which fetches the document for the first time.
  Step(static_cast<int>(4.75 / Frame));
  EXPECT_EQ(downloader.AttemptCounter(), 0);
  EXPECT_TRUE(StepUntilArrival(downloader));
  EXPECT_EQ(downloader.AttemptCounter(), 1);
  Step();
  EXPECT_TRUE(downloader.dataDownloadedFromServerFlag);
}

}  // namespace
}  // namespace trailhead::testing
