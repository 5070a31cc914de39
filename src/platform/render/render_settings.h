#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::render {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

/// The three looks of the game's modes.
enum class Environment { Jungle, Desert, Snow };

/// Sky, fog and ambient light of a scene. Colours are RGBA 0 to 1; distances in metres.
struct Atmosphere {
  glm::vec4 skyTop{0.5f, 0.72f, 0.85f, 1.0f};      // straight up
  glm::vec4 skyBottom{0.85f, 0.93f, 0.95f, 1.0f};  // at and below the horizon
  FogMode fogMode = FogMode::ExponentialSquared;
  glm::vec4 fogColor{0.85f, 0.93f, 0.95f, 1.0f};
  float fogDensity = 0.006f;  // per metre, for the exponential modes
  float fogStart = 40.0f;     // linear mode
  float fogEnd = 300.0f;
  glm::vec4 ambient{0.45f, 0.48f, 0.52f, 1.0f};
  // The sun's disc sits where the scene's light comes from; its halo spreads along the horizon.
  glm::vec4 sunColor{1.0f, 0.96f, 0.86f, 1.0f};
  float sunSizeDeg = 2.2f;

  /// The authored palette of a mode: its sky gradient, a fog that melts into the horizon and
  /// a matching ambient.
  static Atmosphere ForEnvironment(Environment environment);
};

/// A scene's atmosphere. The renderer uses the first enabled one it finds, else the jungle
/// look. Main thread.
class RenderSettings : public engine::Component {
 public:
  RenderSettings() = default;
  /// Settings with this atmosphere.
  explicit RenderSettings(const Atmosphere& look) : atmosphere(look) {}
  Atmosphere atmosphere = Atmosphere::ForEnvironment(Environment::Jungle);

  /// The one the renderer would use now: the first enabled instance's atmosphere, else the
  /// default.
  static Atmosphere Current();
};

}  // namespace trailhead::render
