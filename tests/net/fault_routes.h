#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "tests/net/image_fixtures.h"
#include "tests/support/loopback_server.h"

namespace trailhead::testing {

/// Servers that misbehave in every way a remote document or picture can, on one loopback
/// server. Handlers that hold a connection give up on their own after a few seconds, so that
/// abandoned connections cannot use up the server's threads.
inline void AddFaultRoutes(LoopbackServer& served) {
  httplib::Server& server = served.server();
  const auto holdFor = [&served](std::chrono::milliseconds total) {
    const auto end = std::chrono::steady_clock::now() + total;
    while (!served.stopping() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !served.stopping();
  };
  const auto content = [&server](const std::string& path, int status, std::string body,
                                 const char* type) {
    server.Get(path, [status, body, type](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, type);
    });
  };

  // Accepts the connection and never answers.
  server.Get("/silent", [holdFor](const httplib::Request&, httplib::Response& response) {
    holdFor(std::chrono::seconds(4));
    response.status = 204;
  });
  content("/status500", 500, "Internal Server Error", "text/plain");
  content("/status404", 404, "Not Found", "text/plain");
  content("/garbage", 200, "\x89\x01garbage<html>{{{\xff", "application/json");
  content("/empty", 200, "", "application/json");

  // 50 MB announced up front, and the same without a length.
  constexpr std::size_t Fifty = std::size_t{50} << 20;
  server.Get("/fiftyMegabytes", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(Fifty, "application/octet-stream",
                                  [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                    static const std::string chunk(1 << 16, 'z');
                                    return sink.write(chunk.data(), std::min(length, chunk.size()));
                                  });
  });
  server.Get("/fiftyMegabytesChunked", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream",
                                          [](std::size_t offset, httplib::DataSink& sink) {
                                            static const std::string chunk(1 << 16, 'z');
                                            if (offset >= Fifty) {
                                              sink.done();
                                              return true;
                                            }
                                            return sink.write(chunk.data(), chunk.size());
                                          });
  });

  // One byte a second for as long as the client stays.
  server.Get("/drip", [holdFor](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain",
                                          [holdFor](std::size_t offset, httplib::DataSink& sink) {
                                            if (offset >= 4 || !holdFor(std::chrono::seconds(1)))
                                              return false;
                                            return sink.write("{", 1);
                                          });
  });
  server.Get("/loop", [&served](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(served.url("/loop"));
  });

  // Pictures that are not what they claim.
  const std::string png = PngBytes(SolidImage(32, 32, 70));
  content("/notAnImage.png", 200, "<html><body>Moved</body></html>", "image/png");
  content("/truncated.png", 200, png.substr(0, png.size() / 2), "image/png");
  content("/claims30000.png", 200, WithDeclaredSize(png, 30000, 30000), "image/png");

  // A flags document of 100,000 records, well over a document's cap.
  std::string records = "{\"AdIds\":[";
  for (int i = 0; i < 100'000; ++i) {
    if (i > 0) records += ',';
    records += "{\"BundleId\":\"com.example.app" + std::to_string(i) + "\"}";
  }
  records += "]}";
  content("/hundredThousandRecords", 200, std::move(records), "application/json");
}

}  // namespace trailhead::testing
