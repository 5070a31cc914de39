/*
 * Photographs the level from above through a small state machine that runs once. `LateUpdate`
 * keeps trying while Waiting, and once a terrain exists it sets up the camera, passes the result
 * to the view and moves to Drawing. The next `Update` comes after that frame was rendered, so it
 * can switch the camera off and end in Done.
 */
#include "world/mini_map_baker.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "progress/player_prefs_handler.h"

namespace trailhead::world {

void MiniMapBaker::Start() {
  if (camera) camera->SetEnabled(false);
}

void MiniMapBaker::Update() {
  // The frame that placed the camera has been rendered by now.
  if (state_ != State::Drawing) return;
  if (camera) camera->SetEnabled(false);
  state_ = State::Done;
}

void MiniMapBaker::LateUpdate() {
  if (state_ != State::Waiting || !camera) return;
  engine::Engine* engine = engine::Engine::Current();
  const auto* ground =
      engine != nullptr ? engine->FindObjectOfType<physics::TerrainCollider>() : nullptr;
  if (ground == nullptr || ground->terrain() == nullptr) return;
  const physics::TerrainData& terrain = *ground->terrain();
  const glm::vec3 origin = ground->transform().position() + terrain.origin;
  const float size = terrain.sizeM() + 2.0f * marginM;
  const glm::vec2 minXZ(origin.x - marginM, origin.z - marginM);
  // The camera hangs 50 m above the highest ground and sees to 50 m below the lowest: with heights
  // 0 to 30 over an origin at 0, top is 80 and depth 130.
  const float top = origin.y + terrain.maxHeight() + 50.0f;
  const float depth = top - (origin.y + terrain.minHeight()) + 50.0f;

  engine::Transform& place = camera->transform();
  place.SetPosition({minXZ.x + size * 0.5f, top, minXZ.y + size * 0.5f});
  // Straight down with +Z at the top of the picture.
  place.SetRotation(engine::EulerToQuat({90.0f, 0.0f, 0.0f}));
  camera->orthographic = true;
  // Orthographic size is half the view's height: a 500 m terrain with 80 m margins gives size 660
  // and 330 here.
  camera->orthographicSize = size * 0.5f;
  camera->nearClipPlane = 1.0f;
  camera->farClipPlane = std::max(depth, 10.0f);
  camera->fog = false;
  const int mode = std::clamp(progress::PlayerPrefsHandler::CurrentMode(), 0, 2);
  camera->clearFlags = render::CameraClearFlags::SolidColor;
  camera->backgroundColor = groundColors[static_cast<std::size_t>(mode)];
  camera->SetEnabled(true);
  if (view) {
    // The same square that was framed above, so that the view's texture lookups match the picture.
    view->mapArea = {minXZ, size};
    if (camera->targetTexture) view->map = camera->targetTexture->uiTexture();
    view->groundColor = camera->backgroundColor;
  }
  state_ = State::Drawing;
}

}  // namespace trailhead::world
