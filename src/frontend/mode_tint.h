#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace trailhead::frontend {

/// Colours `image` after the chosen mode (`colors`, by the stored mode) each time its panel
/// opens, so that a panel takes on the look of the mode it is about; a mode without a colour
/// leaves it as it was. Main thread only.
class ModeTint final : public engine::Component {
 public:
  engine::Ref<ui::Image> image;
  std::vector<glm::vec4> colors;

  /// Engine hook, each time the panel is shown: reads the stored mode.
  void OnEnable() override;
};

}  // namespace trailhead::frontend
