#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"

namespace trailhead::engine {

class Component;

/// Delayed calls of component methods by name, on scaled time. A call survives its object's
/// deactivation; destroying the component, or cancelling, ends it. Main thread only.
class DelayedCalls {
 public:
  void Schedule(Component& owner, const std::string& method, double due, float rate,
                std::uint64_t frame);
  void Cancel(const Component& owner);
  void Cancel(const Component& owner, const std::string& method);
  bool IsPending(const Component& owner, const std::string& method) const;
  /// Runs every call that is due at `now`; repeating ones are rescheduled.
  void Run(double now, std::uint64_t frame);
  std::size_t pendingCount() const;

 private:
  struct Call {
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    std::string method;
    double due = 0.0;
    float rate = 0.0f;
    std::uint64_t setFrame = 0;
    bool cancelled = false;
  };
  std::vector<Call> calls_;
};

}  // namespace trailhead::engine
