#pragma once

#include "platform/engine/application.h"

namespace trailhead::net {

/// Reachability as the desktop's network interfaces tell it.
class Reachability {
 public:
  /// Reachable through the local network when any interface other than loopback is up and
  /// running; not reachable otherwise. Any thread; reads the interfaces on every call.
  static engine::NetworkReachability FromInterfaces();
};

}  // namespace trailhead::net
