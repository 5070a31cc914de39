#pragma once

#include <string>

namespace trailhead::net {

/// Hands addresses to the desktop's opener (xdg-open).
class LinkOpener {
 public:
  /// Starts the opener with the address as its one argument; no shell ever sees it. The
  /// caller has already checked the scheme. Returns whether the opener was started. Main
  /// thread.
  static bool Open(const std::string& address);
};

}  // namespace trailhead::net
