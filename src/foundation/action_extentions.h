#pragma once

#include <functional>

namespace trailhead::foundation {

/// Invoking callbacks that may be empty.
class ActionExtentions {
 public:
  /// Calls `action` if it is set; otherwise does nothing.
  static void SafeInvoke(const std::function<void()>& action) {
    if (action) action();
  }
  template <class P>
  static void SafeInvoke(const std::function<void(P)>& action, P p) {
    if (action) action(std::move(p));
  }
  template <class P1, class P2>
  static void SafeInvoke(const std::function<void(P1, P2)>& action, P1 p1, P2 p2) {
    if (action) action(std::move(p1), std::move(p2));
  }
};

}  // namespace trailhead::foundation
