#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace trailhead::testing {

/// A cpp-httplib server on a free loopback port, listening on its own thread from
/// construction to destruction. Handlers that hold a connection open should poll
/// `stopping()` so that the server can shut down.
class LoopbackServer {
 public:
  /// `routes` registers the handlers before the server starts listening: httplib's routes
  /// must not change while it serves.
  explicit LoopbackServer(const std::function<void(LoopbackServer&)>& routes = {}) {
    if (routes) routes(*this);
    // One request per connection, so that a client keeping its connections does not hold
    // the shutdown for the keep-alive time.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  /// Valid once bound, from inside the handlers too.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool stopping() const { return stopping_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace trailhead::testing
