#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/camera.h"
#include "world/mini_map_view.h"

namespace trailhead::world {

/// Takes the minimap's picture of the level once: when the level's terrain is there, it
/// places its camera straight above the whole terrain (plus a margin, so that the map never
/// runs out at the level's edge), lets it draw one frame into its render texture and switches
/// it off again; the view then shows that picture. The camera is authored with the texture,
/// its clear colour and the layers of the static level. Main thread only.
class MiniMapBaker final : public engine::Component {
 public:
  engine::Ref<render::Camera> camera;
  engine::Ref<MiniMapView> view;
  /// Ground beyond the terrain's edge that the picture still covers, metres.
  float marginM = 80.0f;
  /// What lies beyond the terrain in each mode (Jungle, Desert, Snow): the picture's clear
  /// colour, and the view's ground until the picture is there.
  std::array<glm::vec4, 3> groundColors{glm::vec4(0.24f, 0.48f, 0.21f, 1.0f),
                                        glm::vec4(0.85f, 0.64f, 0.36f, 1.0f),
                                        glm::vec4(0.95f, 0.96f, 0.98f, 1.0f)};

  /// Whether the picture has been taken (its frame rendered).
  bool baked() const { return state_ == State::Done; }

  /// Switches the camera off until there is a level to draw (engine hook).
  void Start() override;
  /// Ends the one frame of the camera (engine hook).
  void Update() override;
  /// Places the camera once the terrain is there (engine hook, before rendering).
  void LateUpdate() override;

 private:
  enum class State { Waiting, Drawing, Done };
  State state_ = State::Waiting;
};

}  // namespace trailhead::world
