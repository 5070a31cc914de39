#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace trailhead::engine {

/// Base of game objects and components: a name and a lifetime that checked references
/// (`Ref<T>`) observe. Main thread only.
class Object {
 public:
  Object() = default;
  explicit Object(std::string objectName) : name(std::move(objectName)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  /// Expires when this object is deleted; `Ref<T>` watches it.
  std::weak_ptr<const void> LifetimeToken() const { return life_; }
  /// True from the `Destroy` call until the object is gone at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  /// A process-unique id, for logs and ordering.
  std::uint64_t instanceId() const { return instanceId_; }

 protected:
  friend class Engine;
  bool destroyPending_ = false;

 private:
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  std::uint64_t instanceId_ = NextId();
  static std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
  }
};

}  // namespace trailhead::engine
