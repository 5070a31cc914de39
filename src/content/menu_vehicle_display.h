#pragma once

#include <memory>
#include <vector>

#include "content/vehicle_template.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/render/render_texture.h"
#include "world/camera_rotate.h"

namespace trailhead::content {

/// The jeep display: a turntable far below the menu's clearing, filmed by its own camera into
/// `texture`, which the vehicle panel shows. Only that camera draws the display's layer.
struct VehicleDisplay {
  engine::Ref<engine::GameObject> root;    // "VehicleDisplay", built inactive
  engine::Ref<world::CameraRotate> orbit;  // the display camera's drag-to-orbit
  std::shared_ptr<render::RenderTexture> texture;
};

/// Builds the display with one model per definition on the turntable, each inactive and
/// appended to `models` in order. Main thread, while the menu scene is being built.
VehicleDisplay BuildVehicleDisplay(const std::vector<VehicleDefinition>& definitions,
                                   std::vector<engine::Ref<engine::GameObject>>& models);

}  // namespace trailhead::content
