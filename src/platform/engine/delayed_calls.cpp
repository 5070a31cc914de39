/*
 * Holds pending calls in one flat list and runs the due ones when the engine asks, once per
 * unpaused frame. Cancelling only marks an entry; Run erases marked and ownerless entries after
 * its loop, so a called method can schedule or cancel without shifting the entries being walked.
 */
#include "platform/engine/delayed_calls.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace trailhead::engine {

void DelayedCalls::Schedule(Component& owner, const std::string& method, double due, float rate,
                            std::uint64_t frame) {
  calls_.push_back(Call{Ref<Component>(&owner), &owner, method, due, rate, frame, false});
}

void DelayedCalls::Cancel(const Component& owner) {
  for (Call& call : calls_) {
    if (call.ownerKey == &owner) call.cancelled = true;
  }
}

void DelayedCalls::Cancel(const Component& owner, const std::string& method) {
  for (Call& call : calls_) {
    if (call.ownerKey == &owner && call.method == method) call.cancelled = true;
  }
}

bool DelayedCalls::IsPending(const Component& owner, const std::string& method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
    // An entry whose component has died stays listed until the next Run, so the reference is
    // tested besides the key.
    return !call.cancelled && call.ownerKey == &owner && call.method == method && call.owner;
  });
}

void DelayedCalls::Run(double now, std::uint64_t frame) {
  // Index loop over the calls present now: a called method may schedule or cancel others.
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A call scheduled in frame 10 with delay 0 waits for frame 11.
    if (calls_[i].cancelled || calls_[i].setFrame >= frame || calls_[i].due > now) continue;
    Component* owner = calls_[i].owner.get();
    if (owner == nullptr) {
      calls_[i].cancelled = true;
      continue;
    }
    // Copied, because the called method may schedule more calls and make the vector move its
    // entries.
    const std::string method = calls_[i].method;
    if (calls_[i].rate > 0.0f) {
      // Counting from the due time avoids drift: due 2.0 with rate 0.5, run at 2.03, comes next at
      // 2.5.
      calls_[i].due += calls_[i].rate;
    } else {
      calls_[i].cancelled = true;
    }
    if (const std::function<void()>* target = owner->FindInvokable(method)) {
      (*target)();
    } else {
      Log::Error("Trying to Invoke method: " + owner->name + "." + method + " couldn't be called.");
    }
  }
  std::erase_if(calls_, [](const Call& call) { return call.cancelled || !call.owner; });
}

std::size_t DelayedCalls::pendingCount() const { return calls_.size(); }

}  // namespace trailhead::engine
