#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trailhead::engine {

class GameObject;

/// An authored template: something that can build a fresh copy of an object hierarchy.
class Template {
 public:
  virtual ~Template() = default;
  /// Builds the hierarchy under no parent and returns its root. Main thread.
  virtual GameObject& Build() const = 0;
};

/// A template made from a function.
class FunctionTemplate : public Template {
 public:
  explicit FunctionTemplate(std::function<GameObject&()> build) : build_(std::move(build)) {}
  GameObject& Build() const override { return build_(); }

 private:
  std::function<GameObject&()> build_;
};

/// Resources prepared ahead of their use (a level read and its ground generated), by the path
/// of the file they come from and that file's modification time, so that an edited file is
/// prepared again. The scene's preparation fills it on a worker thread during an asynchronous
/// load, and the main thread finds the result when the template is loaded at the mission's
/// start. Thread-safe; the oldest entry goes when more than `capacity` are held.
class PreparedCache {
 public:
  using Stamp = std::filesystem::file_time_type;
  explicit PreparedCache(std::size_t capacity) : capacity_(capacity) {}

  /// The resource of type T prepared from `file` at `stamp`, or nullptr. Any thread.
  template <class T>
  std::shared_ptr<const T> Find(const std::filesystem::path& file, Stamp stamp) {
    return std::static_pointer_cast<const T>(FindAny(file, typeid(T), stamp));
  }
  /// Keeps `resource` as what `file` at `stamp` prepares to, replacing an older copy. Any
  /// thread; the resource must be immutable from now on, as other threads share it.
  template <class T>
  void Store(const std::filesystem::path& file, Stamp stamp, std::shared_ptr<const T> resource) {
    StoreAny(file, typeid(T), stamp, std::move(resource));
  }
  std::size_t size() const;
  void Clear();

 private:
  struct Entry {
    std::filesystem::path file;
    std::type_index type;
    Stamp stamp;
    std::shared_ptr<const void> resource;
  };
  std::shared_ptr<const void> FindAny(const std::filesystem::path& file, std::type_index type,
                                      Stamp stamp);
  void StoreAny(const std::filesystem::path& file, std::type_index type, Stamp stamp,
                std::shared_ptr<const void> resource);

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
};

/// Templates by path ("Levels/Jungle1"). Loaders are registered per path prefix; a load
/// that no loader answers returns nullptr. Main thread.
class Resources {
 public:
  using Loader = std::function<std::shared_ptr<const Template>(const std::string& rest)>;
  static void RegisterLoader(const std::string& prefix, Loader loader);
  /// The template at `path`, or nullptr (logged) when nothing provides it.
  static std::shared_ptr<const Template> Load(const std::string& path);
  /// The process's cache of prepared resources: preparation runs on the loader's worker before
  /// any object exists to own what it makes, and an unchanged file is shared by every engine.
  static PreparedCache& Prepared();
};

}  // namespace trailhead::engine
