#pragma once

#include <chrono>
#include <mutex>

#include "platform/engine/application.h"

namespace trailhead::net {

/// Reachability as the desktop's network interfaces tell it.
class Reachability {
 public:
  /// Reachable through the local network when any interface other than loopback is up and
  /// running; not reachable otherwise. Any thread; reads the interfaces on every call.
  static engine::NetworkReachability FromInterfaces();

  /// `FromInterfaces`, read again only when the last reading is older than `maxAge`: the game
  /// asks every frame, and each reading is a round of netlink messages with the kernel that
  /// cost a tenth of a headless frame. Any thread.
  engine::NetworkReachability Current();

  static constexpr std::chrono::milliseconds maxAge{500};

 private:
  std::mutex mutex_;
  bool read_ = false;
  std::chrono::steady_clock::time_point readAt_;
  engine::NetworkReachability value_ = engine::NetworkReachability::NotReachable;
};

}  // namespace trailhead::net
