#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace trailhead::frontend {

/// A ring of dots whose brightness runs around clockwise; real time, so that it turns even
/// while the game is paused. Main thread only.
class LoadingSpinner final : public engine::Component {
 public:
  std::vector<engine::Ref<ui::Image>> dots;
  float dotsPerSecond = 10.0f;

  /// Engine hook, each frame: moves the bright dot on.
  void Update() override;
};

}  // namespace trailhead::frontend
