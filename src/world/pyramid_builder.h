#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace trailhead::world {

/// Raises a stepped pyramid one block per frame (or one per three frames for a reveal): key M
/// reveals the blocks already under `pyramid`, key N builds a new pyramid out of copies of
/// `sampleBlock`. Main thread only.
class PyramidBuilder : public engine::Component {
 public:
  /// Parent of the authored pyramid's blocks, revealed in child order.
  engine::Ref<engine::GameObject> pyramid;
  /// The block copied by the from-scratch build: its renderer (with a material of its own per
  /// copy), box collider, tag and layer are copied.
  engine::Ref<engine::GameObject> sampleBlock;
  /// Layers, and blocks along a side of the bottom layer.
  int pyramidSize = 5;
  /// Each layer only its outer ring.
  bool isShallow = false;

  /// Holder of the blocks of the last from-scratch build; replaced by each build.
  engine::GameObject* parent() const { return parent_.get(); }
  /// Whether a from-scratch build is still placing blocks.
  bool building() const { return buildPyramidFromScratchRoutine_.running(); }

  /// Hides every child of `pyramid`, then shows them one by one, three frames apart. An
  /// earlier reveal keeps running alongside.
  void Build();
  /// Stops the from-scratch build in progress and starts a new one (one block per frame).
  void BuildFromScratch();

  /// Each of red, green and blue uniform in 0.8..1; alpha 1.
  static glm::vec4 GetRandomColor();
  /// (uniform 0.95..1, 0.5, uniform 0.95..1).
  static glm::vec3 GetRandomScale();
  /// "Block: " then row, layer and column (1-based), as Block: 1.1.1.
  static std::string BlockName(float row, float layer, float column);

  /// M builds, N builds from scratch (engine hook, every frame).
  void Update() override;
  /// Stops the builds: a disabled builder places nothing more.
  void OnDisable() override;

 private:
  engine::Routine Reveal();
  engine::Routine BuildPyramidFromScratch();
  engine::GameObject& PlaceBlock(const glm::vec3& position, const std::string& blockName);

  engine::Ref<engine::GameObject> parent_;
  engine::Coroutine buildPyramidFromScratchRoutine_;
};

}  // namespace trailhead::world
