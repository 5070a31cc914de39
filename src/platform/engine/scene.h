#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace trailhead::engine {

/// A loaded scene: its name and its root objects. Owned by the engine. Main thread only.
class Scene {
 public:
  explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string name;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool loaded_ = true;
};

enum class LoadSceneMode { Single, Additive };

/// The progress of an asynchronous scene load. `progress` stops at 0.9 while
/// `allowSceneActivation` is false; the scene is swapped in at the end of the first frame in
/// which preparation is done and activation allowed, and `isDone` turns true then.
class AsyncOperation {
 public:
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
};

}  // namespace trailhead::engine
