#include "platform/net/reachability.h"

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
    if (up && !loopback && at->ifa_addr != nullptr) reachable = true;
  }
  freeifaddrs(list);
  return reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable;
}

}  // namespace trailhead::net
