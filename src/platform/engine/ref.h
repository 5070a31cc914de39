#pragma once

#include <memory>

namespace trailhead::engine {

/// A checked reference to an engine object (a game object or a component). It reads as
/// empty from the end of the frame in which its target was destroyed, so holding one
/// across frames is always safe. Main thread only.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}              // NOLINT: empty references convert implicitly, like null.
  Ref(T* target) { Reset(target); }   // NOLINT: taking a reference to an object is routine.
  Ref(T& target) { Reset(&target); }  // NOLINT

  template <class U>
  Ref(const Ref<U>& other) {  // NOLINT: upcasts are implicit.
    Reset(other.get());
  }

  /// The target, or nullptr once it has been destroyed. Valid until the end of the frame.
  T* get() const { return (target_ != nullptr && !life_.expired()) ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void Reset(T* target = nullptr) {
    target_ = target;
    life_ = target != nullptr ? target->LifetimeToken() : std::weak_ptr<const void>{};
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace trailhead::engine
