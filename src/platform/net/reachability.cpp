/*
 * Answers whether the machine has a network, from the browser or from the interface list, and
 * keeps the answer for a short while behind a mutex.
 */
#include "platform/net/reachability.h"

namespace trailhead::net {

engine::NetworkReachability Reachability::Current() {
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard<std::mutex> lock(mutex_);
  // The lock is held during the reading, so callers arriving meanwhile wait and can share its
  // result. A reading taken at 0 ms still serves at 499 ms and is replaced at 500 ms.
  if (!read_ || now - readAt_ >= maxAge) {
    value_ = FromInterfaces();
    readAt_ = now;
    read_ = true;
  }
  return value_;
}

}  // namespace trailhead::net

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

namespace trailhead::net {

// The browser's own word: whether it has a network at all.
engine::NetworkReachability Reachability::FromInterfaces() {
  // Without a `navigator` object the answer is online.
  const int online =
      EM_ASM_INT({ return typeof navigator == "undefined" || navigator.onLine ? 1 : 0; });
  return online != 0 ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                     : engine::NetworkReachability::NotReachable;
}

}  // namespace trailhead::net

#else

#include <ifaddrs.h>
#include <net/if.h>

namespace trailhead::net {

engine::NetworkReachability Reachability::FromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return engine::NetworkReachability::NotReachable;
  bool reachable = false;
  for (ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
    const bool up = (at->ifa_flags & IFF_UP) != 0 && (at->ifa_flags & IFF_RUNNING) != 0;
    const bool loopback = (at->ifa_flags & IFF_LOOPBACK) != 0;
    // An interface may be listed without an address; such an entry does not count.
    if (up && !loopback && at->ifa_addr != nullptr) reachable = true;
  }
  freeifaddrs(list);
  return reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable;
}

}  // namespace trailhead::net

#endif
