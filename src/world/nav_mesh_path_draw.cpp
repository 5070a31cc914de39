#include "world/nav_mesh_path_draw.h"

#include <vector>

#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/render/palette.h"

namespace trailhead::world {
namespace {

// As wide as a track; only the minimap draws it (to scale), so it never covers the road ahead
// in the driver's view.
constexpr float LineWidthM = 5.0f;
// The corners lie on the ground; a band drawn there would flicker in and out of it.
constexpr float LineLiftM = 0.3f;

}  // namespace

void NavMeshPathDraw::ChangeTarget(engine::GameObject* t) { target = t; }

void NavMeshPathDraw::Start() {
  m_Transform = &transform();
  agent = gameObject().GetComponent<nav::NavAgent>();
  if (!agent) agent = gameObject().AddComponent<nav::NavAgent>();
  lineRenderer = gameObject().GetComponent<render::LineRenderer>();
  if (!lineRenderer) {
    lineRenderer = gameObject().AddComponent<render::LineRenderer>();
    lineRenderer->color = render::Rgb(render::Palette::CoinGold);
  }
  lineRenderer->width = LineWidthM;
  attached_ = Attach();
}

bool NavMeshPathDraw::Attach() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr || !manager->vehicleObj) return false;
  m_Transform->SetParent(&manager->vehicleObj->transform, false);
  m_Transform->SetLocalPosition(glm::vec3(0.0f));
  m_Transform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!target && manager->levelInfo) target = manager->levelInfo->parkingPoint;
  agent->SetEnabled(true);
  if (target) agent->SetDestination(target->transform.position());
  return true;
}

void NavMeshPathDraw::Update() {
  if (m_Transform == nullptr) return;
  // The vehicle may be spawned after this object started.
  if (!attached_ && !(attached_ = Attach())) return;
  if (target) agent->SetDestination(target->transform.position());
  m_Transform->SetLocalPosition(glm::vec3(0.0f));
  drawPathTimer += engine::Time::deltaTime();
  if (drawPathTimer > RedrawIntervalS) {
    // Only the minimap shows the line: headless, nobody would see the route planned for it.
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr || !engine->appInfo().headless || !engine->settings().optimisations())
      Redraw();
    drawPathTimer = 0.0f;
  }
}

void NavMeshPathDraw::Redraw() {
  if (!lineRenderer || !agent) return;
  std::vector<glm::vec3> points = agent->corners();
  for (glm::vec3& point : points) point.y += LineLiftM;
  lineRenderer->SetPositions(std::move(points));
}

}  // namespace trailhead::world
