#include "world/mini_map_cam.h"

#include "mission/game_manager.h"

namespace trailhead::world {

void MiniMapCam::Start() {
  m_Transform = &transform();
  FindPlayer();
}

void MiniMapCam::FindPlayer() {
  if (mission::GameManager* manager = mission::GameManager::instance.get())
    player = manager->vehicleObj;
}

void MiniMapCam::Update() {
  // The vehicle may be spawned after this camera started.
  if (!player) FindPlayer();
  if (!player || m_Transform == nullptr) return;
  pos = player->transform.position() + glm::vec3(0.0f, HeightM, 0.0f);
  m_Transform->SetPosition(pos);
}

}  // namespace trailhead::world
