/*
 * Checks how HTTP requests end, against a small loopback server and against files in a temporary
 * directory. The tests move requests along by pumping the client, either through Await or through
 * the frames of an engine the client was added to. Server handlers run on threads of their own, so
 * what they share with a test is guarded by a mutex. The fixture's limits are tiny, so that
 * time-outs and caps are reached quickly.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "tests/net/image_fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

using net::HttpClient;
using net::HttpResult;

// Pumps until the request is done; the bound only keeps a broken client from hanging the run.
void Await(HttpClient& client, const net::HttpRequest& request) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!request.isDone() && std::chrono::steady_clock::now() < giveUp) {
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A failed ASSERT returns from Await only, so the calling test still goes on to its own checks.
  ASSERT_TRUE(request.isDone()) << request.url();
}

// Holds the connection open, one byte now and then, until the server stops.
void Drip(LoopbackServer& loopback, const std::string& path) {
  loopback.server().Get(path, [&loopback](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "text/plain", [&loopback](std::size_t, httplib::DataSink& sink) {
          // Fifty naps of 20 ms put about a second before each byte, so the fixture's total
          // time-out of 300 ms runs out before the first one. Short naps let the handler notice a
          // stopping server quickly.
          for (int i = 0; i < 50 && !loopback.stopping(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (loopback.stopping()) return false;
          sink.write("x", 1);
          return true;
        });
  });
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Registered before the server listens.
  void Routes(LoopbackServer& served) {
    httplib::Server& server = served.server();
    server.Get("/ok", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(mutex);
      expectHeader = request.get_header_value("Expect");
      response.set_content("{\"AdIds\":[]}", "application/json");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    server.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
      // 4096 bytes are over the document cap of 1024 but under the image cap of 8192, so the body
      // kind decides whether this is refused.
      response.set_content(std::string(4096, 'a'), "text/plain");
    });
    server.Get("/hugeChunked", [](const httplib::Request&, httplib::Response& response) {
      // The sink is not told that the body is done, so it has no end. At 1024 bytes a piece, the
      // ninth makes 9216, past the image cap of 8192.
      response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        sink.write(std::string(1024, 'b').data(), 1024);
        return true;
      });
    });
    server.Get("/loop", [&served](const httplib::Request&, httplib::Response& response) {
      response.set_redirect(served.url("/loop"));
    });
    server.Get("/toFile", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/hostname");
    });
    server.Get("/picture.png", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(PngBytes(SolidImage(8, 4, 99)), "image/png");
    });
    Drip(served, "/drip");
  }

  std::mutex mutex;
  // Stays "unset" until the /ok handler has run, so a request that never arrived shows up in the
  // check.
  std::string expectHeader = "unset";
  // Members are built in declaration order and destroyed in reverse. The handlers use the mutex
  // and the string above, so both must exist before the server starts and must outlive it.
  LoopbackServer loopback{[this](LoopbackServer& served) { Routes(served); }};
  net::HttpLimits limits{.connectTimeoutMs = 2000,
                         .totalTimeoutMs = 300,
                         .documentCap = 1024,
                         .imageCap = 8192,
                         .maxRedirects = 3};
  HttpClient client{limits};
};

TEST_F(HttpClientTest, SuccessCarriesTheBodyAndSendsNoExpectation) {
  const auto request = client.Get(loopback.url("/ok"));
  Await(client, *request);
  EXPECT_EQ(request->result(), HttpResult::Success) << request->error();
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "{\"AdIds\":[]}");
  EXPECT_TRUE(request->error().empty());
  const std::lock_guard lock(mutex);
  EXPECT_EQ(expectHeader, "");
}

TEST_F(HttpClientTest, EachFailureEndsInItsCategoryWithAnErrorText) {
  struct Case {
    std::string url;
    net::BodyKind kind;
    HttpResult expected;
  };
  // The body of /missing fits under the cap, so its status alone decides. The last three addresses
  // do not lead to the loopback server at all: two use other schemes and one names port 1.
  const Case cases[] = {
      {loopback.url("/missing"), net::BodyKind::Document, HttpResult::ProtocolError},
      {loopback.url("/huge"), net::BodyKind::Document, HttpResult::DataProcessingError},
      {loopback.url("/hugeChunked"), net::BodyKind::Image, HttpResult::DataProcessingError},
      {loopback.url("/drip"), net::BodyKind::Document, HttpResult::ConnectionError},
      {loopback.url("/loop"), net::BodyKind::Document, HttpResult::ConnectionError},
      {loopback.url("/toFile"), net::BodyKind::Document, HttpResult::ConnectionError},
      {"ftp://127.0.0.1/flags.json", net::BodyKind::Document, HttpResult::ConnectionError},
      {"javascript:alert(1)", net::BodyKind::Document, HttpResult::ConnectionError},
      {"http://127.0.0.1:1/flags", net::BodyKind::Document, HttpResult::ConnectionError},
  };
  for (const Case& c : cases) {
    const auto request = client.Get(c.url, c.kind);
    Await(client, *request);
    EXPECT_EQ(request->result(), c.expected) << c.url << ": " << request->error();
    EXPECT_FALSE(request->error().empty()) << c.url;
    // After a protocol error the server's own body may remain as text; a refused or broken
    // transfer must not leave a partial one.
    if (c.expected != HttpResult::ProtocolError) {
      EXPECT_TRUE(request->text().empty()) << c.url;
    }
  }
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, AnImageRequestIsDoneWithItsPictureDecoded) {
  // Without an engine the pump decodes; with one, a worker does and the frame loop collects it.
  const auto direct = client.Get(loopback.url("/picture.png"), net::BodyKind::Image);
  Await(client, *direct);
  engine::Engine engine;
  engine.AddSystem(&client);
  const auto viaWorker = client.Get(loopback.url("/picture.png"), net::BodyKind::Image);
  // /ok answers with status 200 and JSON, so the transfer succeeds and it is the decoding that
  // fails.
  const auto notPicture = client.Get(loopback.url("/ok"), net::BodyKind::Image);
  for (int frame = 0; frame < 10000 && !(viaWorker->isDone() && notPicture->isDone()); ++frame) {
    engine.Frame(0.001);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Detached before the checks, because ASSERT_NE can leave the test early and the fixture's
  // client outlives this local engine.
  engine.RemoveSystem(&client);
  for (const auto* request : {direct.get(), viaWorker.get()}) {
    EXPECT_EQ(request->result(), HttpResult::Success) << request->error();
    ASSERT_NE(request->texture(), nullptr);
    EXPECT_EQ(request->texture()->image.width, 8);
    EXPECT_EQ(request->texture()->image.height, 4);
  }
  EXPECT_EQ(notPicture->result(), HttpResult::DataProcessingError);
  EXPECT_EQ(notPicture->texture(), nullptr);
  EXPECT_NE(notPicture->error().find("not a PNG or JPEG"), std::string::npos);
}

TEST_F(HttpClientTest, DroppingARequestCancelsItsTransfer) {
  auto request = client.Get(loopback.url("/drip"));
  client.Pump();
  EXPECT_EQ(client.inFlight(), 1u);
  request.reset();
  // The dropped request is expected to be gone after this pump. The first byte of /drip is about a
  // second away, so the transfer has not simply completed by itself.
  client.Pump();
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, TheFrameLoopDrivesTransfersWithoutWaitingForThem) {
  engine::Engine engine;
  engine.AddSystem(&client);
  const auto slow = client.Get(loopback.url("/drip"));
  const auto fast = client.Get(loopback.url("/ok"));
  for (int frame = 0; frame < 10000 && !(slow->isDone() && fast->isDone()); ++frame) {
    engine.Frame(0.001);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine.RemoveSystem(&client);
  EXPECT_EQ(fast->result(), HttpResult::Success);
  EXPECT_EQ(slow->result(), HttpResult::ConnectionError);
}

TEST(HttpClientFiles, RelativeFileAddressesReadFromTheBaseAndDropTheQuery) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "remote");
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the client reads it.
  std::ofstream(dir.path() / "remote" / "flags.json") << "{\"AdIds\":[]}";
  HttpClient client({}, dir.path());
  // Here "remote" stands where a host name would, but must be read as a folder below the base,
  // giving remote/flags.json in the temporary directory.
  const auto relative = client.Get("file://remote/flags.json?stamp=1766710000");
  const auto absolute = client.Get("file://" + (dir.path() / "remote/flags.json").string());
  const auto missing = client.Get("file://remote/none.json");
  for (const auto* request : {relative.get(), absolute.get(), missing.get()})
    Await(client, *request);
  EXPECT_EQ(relative->result(), HttpResult::Success) << relative->error();
  EXPECT_EQ(relative->text(), "{\"AdIds\":[]}");
  EXPECT_EQ(absolute->result(), HttpResult::Success) << absolute->error();
  EXPECT_EQ(missing->result(), HttpResult::ConnectionError);
}

}  // namespace
}  // namespace trailhead::testing
