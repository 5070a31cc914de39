#pragma once

#include <functional>
#include <memory>
#include <string>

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

/// Templates by path ("Levels/Jungle1"). Loaders are registered per path prefix; a load
/// that no loader answers returns nullptr. Main thread.
class Resources {
 public:
  using Loader = std::function<std::shared_ptr<const Template>(const std::string& rest)>;
  static void RegisterLoader(const std::string& prefix, Loader loader);
  /// The template at `path`, or nullptr (logged) when nothing provides it.
  static std::shared_ptr<const Template> Load(const std::string& path);
};

}  // namespace trailhead::engine
