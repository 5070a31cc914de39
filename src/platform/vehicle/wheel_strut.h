#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace trailhead::vehicle {

/// A suspension strut that shows the springs working: its object hangs from a mount on the
/// body (its parent's frame) and, every frame after the car moved its wheels, reaches down to
/// a point beside its wheel's centre, stretched along its own −Y to that length. Whatever is
/// drawn under it is modelled one metre long, from its origin down. Main thread.
class WheelStrut final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> wheel;
  glm::vec3 mountM{0.0f};      // the top end, in the parent's frame
  glm::vec3 wheelSideM{0.0f};  // from the wheel's centre to the bottom end, in the parent's frame

  void LateUpdate() override;
};

}  // namespace trailhead::vehicle
