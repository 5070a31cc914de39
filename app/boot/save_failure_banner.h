#pragma once

#include <string>

#include "platform/engine/component.h"

namespace trailhead::engine {
class Engine;
class GameObject;
}  // namespace trailhead::engine
namespace trailhead::store {
class KeyValueStore;
}
namespace trailhead::ui {
class Text;
}

namespace trailhead::app {

/// While the store's commits keep failing, a strip across the top of the screen, over every
/// scene and panel, says "Progress not saved" and why; it goes when a commit succeeds again.
class SaveFailureBanner : public engine::Component {
 public:
  /// Every frame; main thread.
  void Update() override;

  store::KeyValueStore* store = nullptr;
  engine::GameObject* strip = nullptr;  // owned by this object's tree
  ui::Text* label = nullptr;

  /// What the strip says for a commit error.
  static std::string Message(const std::string& error);
};

/// Builds the banner in the active scene, kept across scene loads. The store must outlive it.
void AddSaveFailureBanner(engine::Engine& engine, store::KeyValueStore& store);

}  // namespace trailhead::app
