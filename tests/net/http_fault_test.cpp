/*
 * Runs the HTTP client, and the flags downloader on top of it, against loopback routes that
 * misbehave, then checks the flags document parser without any network. Engine frames drive the
 * transfers, and each case waits until nothing is in flight before it looks at the outcome. The
 * client test shares one engine across its cases, while the downloader test builds a new one for
 * each, so that log counts, attempts and game time start afresh.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "promo/ads_to_show_flag_struct.h"
#include "promo/show_ads_flag_server_download.h"
#include "tests/net/fault_routes.h"

namespace trailhead::testing {
namespace {

using net::BodyKind;
using net::HttpResult;

constexpr const char* Identifier = "com.trailhead.offroad";

// Real caps, short time-outs: a silent server or a drip is given up on within a second.
constexpr net::HttpLimits Limits{.connectTimeoutMs = 1000,
                                 .totalTimeoutMs = 1000,
                                 .documentCap = 1u << 20,
                                 .imageCap = 8u << 20,
                                 .maxRedirects = 5};

// The frame loop until nothing is in flight; the bound only keeps a broken client from hanging.
void FramesUntilSettled(engine::Engine& engine, const net::HttpClient& client, double delta) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The frame comes before the check because a component may start its download only inside a
  // frame; testing inFlight first could end the loop with nothing sent.
  do {
    engine.Frame(delta);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (client.inFlight() > 0 && std::chrono::steady_clock::now() < giveUp);
}

class HttpFaultTest : public ::testing::Test {
 protected:
  LoopbackServer loopback{AddFaultRoutes};
};

TEST_F(HttpFaultTest, EveryFaultEndsInItsCategoryWithAReason) {
  struct Case {
    const char* path;
    BodyKind kind;
    HttpResult expected;
    const char* reason;
  };
  // /silent holds on for 4 seconds, so the client's one-second limit comes first. The 50 MB bodies
  // pass both the 1 MiB document cap and the 8 MiB image cap. The hundred thousand records come to
  // about 3.6 million bytes, over the document cap only, so they are asked for as a document.
  const Case cases[] = {
      {"/silent", BodyKind::Document, HttpResult::ConnectionError, "timed out"},
      {"/drip", BodyKind::Document, HttpResult::ConnectionError, "timed out"},
      {"/loop", BodyKind::Document, HttpResult::ConnectionError, "redirects"},
      {"/status500", BodyKind::Document, HttpResult::ProtocolError, "500"},
      {"/status404", BodyKind::Image, HttpResult::ProtocolError, "404"},
      {"/fiftyMegabytes", BodyKind::Document, HttpResult::DataProcessingError, "cap"},
      {"/fiftyMegabytes", BodyKind::Image, HttpResult::DataProcessingError, "cap"},
      {"/fiftyMegabytesChunked", BodyKind::Image, HttpResult::DataProcessingError, "cap"},
      {"/hundredThousandRecords", BodyKind::Document, HttpResult::DataProcessingError, "cap"},
      {"/notAnImage.png", BodyKind::Image, HttpResult::DataProcessingError, "not a PNG or JPEG"},
      {"/truncated.png", BodyKind::Image, HttpResult::DataProcessingError, "does not decode"},
      {"/claims30000.png", BodyKind::Image, HttpResult::DataProcessingError, "over the limit"},
      // The client cannot tell these from a document; the reader refuses them.
      {"/garbage", BodyKind::Document, HttpResult::Success, ""},
      {"/empty", BodyKind::Document, HttpResult::Success, ""},
  };
  engine::Engine engine;
  net::HttpClient client{Limits};
  engine.AddSystem(&client);
  for (const Case& c : cases) {
    const auto request = client.Get(loopback.url(c.path), c.kind);
    FramesUntilSettled(engine, client, 0.016);
    EXPECT_EQ(request->result(), c.expected) << c.path << ": " << request->error();
    EXPECT_NE(request->error().find(c.reason), std::string::npos)
        << c.path << ": " << request->error();
    EXPECT_EQ(request->texture(), nullptr) << c.path;
  }
  // The client is destroyed before the engine, being declared after it, so it must be detached
  // while both still exist.
  engine.RemoveSystem(&client);
}

// Each fault fed to the flags downloader: one line in the log, nothing applied, and the next
// download starts on schedule.
TEST_F(HttpFaultTest, TheFlagsDownloaderLogsEachFaultOnceAndRetries) {
  struct Case {
    const char* path;
    engine::LogLevel level;
    const char* line;
  };
  // Failed transfers are expected at Info, while a document that arrived but cannot be read is
  // expected at Error.
  const Case cases[] = {
      {"/silent", engine::LogLevel::Info, "timed out"},
      {"/drip", engine::LogLevel::Info, "timed out"},
      {"/loop", engine::LogLevel::Info, "redirects"},
      {"/status500", engine::LogLevel::Info, "HTTP/1.1 500"},
      {"/status404", engine::LogLevel::Info, "HTTP/1.1 404"},
      {"/fiftyMegabytes", engine::LogLevel::Info, "larger than the cap"},
      {"/hundredThousandRecords", engine::LogLevel::Info, "larger than the cap"},
      {"/garbage", engine::LogLevel::Error, "ShowAdsFlag_ServerDownload"},
      {"/empty", engine::LogLevel::Error, "ShowAdsFlag_ServerDownload"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Declared before the engine, so it captures everything the engine logs in this case and
    // nothing from the case before.
    engine::LogCapture log;
    engine::Engine engine;
    net::HttpClient client{Limits};
    engine.AddSystem(&client);
    engine.appInfo().identifier = Identifier;
    engine.appInfo().forceOnline = true;
    auto& gate = engine.CreateObject("Gate").AddComponent<foundation::DebugExtensions>();
    gate.debugEnabled = true;
    gate.onlyDebugInEditorMode = false;
    auto& facade = engine.CreateObject("ShowAdsController").AddComponent<ads::ShowAdsController>();
    auto& downloader = engine.CreateObject("ShowAdsFlag_ServerDownload")
                           .AddComponent<promo::ShowAdsFlag_ServerDownload>();
    // The server matches routes on the path alone, so the query does not change which fault is
    // served. Set before the first frame, so the first download already uses it.
    downloader.serverUrlForLinks = loopback.url(c.path) + "?stamp=";

    // Game time stands still until the first download has failed.
    FramesUntilSettled(engine, client, 0.0);
    // The transfer may finish after the downloader has had its turn in a frame; one more frame
    // lets it see the result.
    engine.Frame(0.0);
    EXPECT_EQ(log.Count(c.level, c.line), 1);
    EXPECT_FALSE(downloader.dataDownloadedFromServerFlag);
    EXPECT_FALSE(facade.showInterstitialAdsFlag);
    // Twenty steps of 0.25 make exactly 5 seconds, as 0.25 has no rounding error in binary. That
    // is just enough game time for one retry to start.
    for (int frame = 0; frame < 20; ++frame) engine.Frame(0.25);
    EXPECT_EQ(downloader.AttemptCounter(), 1) << "the retry at five seconds";
    engine.RemoveSystem(&client);
  }
}

// A wrong JSON type in any field refuses the whole document, naming the field.
TEST(FlagsDocumentReader, AWrongTypeInAnyFieldRefusesTheDocument) {
  // Near misses count as wrong too: 0 and 1 do not pass for booleans, null does not pass for a
  // missing field, and InGameAdsDelayTime and BundleVersionCode refuse plain numbers.
  const std::pair<const char*, nlohmann::json> cases[] = {
      {"BundleId", 12},
      {"BundleId", true},
      {"ShowAdsFlag", "true"},
      {"DoShowMediatedBanner", 1},
      {"DoShowMediatedAppOpen", nullptr},
      {"DoShowAppOpenAfterAd", nlohmann::json::array()},
      {"ShowCustomNativeAdsFlag", nlohmann::json::object()},
      {"ShowBannerAdsFlag", "yes"},
      {"ShowRewardedAdsFlag", 0},
      {"ShowInGameAds", 1.5},
      {"InGameAdsDelayTime", 120},
      {"BundleVersionCode", 140},
      {"BundleVersionCode", nlohmann::json::array({"1.4.0"})},
      {"InterstitialAdDelayTime", nullptr},
      {"RewardedAdDelayTime", false},
  };
  for (const auto& [key, value] : cases) {
    nlohmann::json record = {{"BundleId", Identifier}, {"ShowAdsFlag", true}};
    // Overwrites the valid value when the key is already there, so each record has exactly one
    // wrong field.
    record[key] = value;
    // The inner braces make an array of one record and the outer ones an object, so the first case
    // gives {"AdIds":[{"BundleId":12,"ShowAdsFlag":true}]}.
    const std::string text = nlohmann::json{{"AdIds", {record}}}.dump();
    std::string error;
    EXPECT_FALSE(promo::AdsToShowFlagStructList::Parse(text, "flags", &error)) << text;
    EXPECT_NE(error.find(key), std::string::npos) << text << ": " << error;
  }
}

}  // namespace
}  // namespace trailhead::testing
