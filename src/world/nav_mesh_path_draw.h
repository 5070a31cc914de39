#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/nav/route_planner.h"
#include "platform/render/line_renderer.h"

namespace trailhead::world {

/// Draws the driving route from the mission's vehicle to the level's parking point as a line,
/// mainly for the minimap. It rides on the vehicle, plans with the navigation agent on its
/// own object and redraws the line with the agent's corners about once a second. The agent
/// and the line renderer are added when the object has none. Headless (unless
/// "/performance/optimisations" is false) the line is not redrawn: nobody sees the minimap.
/// Main thread only.
class NavMeshPathDraw : public engine::Component {
 public:
  engine::Ref<nav::NavAgent> agent;
  /// Where the route leads; the level's parking point unless changed.
  engine::Ref<engine::GameObject> target;
  engine::Transform* m_Transform = nullptr;
  engine::Ref<render::LineRenderer> lineRenderer;
  /// Seconds of scaled time since the last redraw.
  float drawPathTimer = 0.0f;

  /// Seconds between redraws.
  static constexpr float RedrawIntervalS = 1.0f;

  /// Leads the route to `t` from the next redraw on (for authored bindings).
  void ChangeTarget(engine::GameObject* t);

  /// Rides on the vehicle and starts planning to the parking point (engine hook).
  void Start() override;
  /// Follows the target, stays on the vehicle, redraws on the timer (engine hook, every frame).
  void Update() override;

 private:
  bool Attach();
  void Redraw();

  bool attached_ = false;
};

}  // namespace trailhead::world
