#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::render {

enum class ParticlePreset { Rain, Snow, Dust, Confetti };

/// Billboards face the camera; streaks stretch along the particle's motion (rain).
enum class ParticleShape { Billboard, Streak };

struct Particle {
  glm::vec3 position{0.0f};  // world metres
  glm::vec3 velocity{0.0f};  // metres per second
  glm::vec4 color{1.0f};
  float age = 0.0f;  // seconds
  float lifetime = 1.0f;
  float size = 0.1f;   // half width, metres
  float phase = 0.0f;  // radians, for sway
};

/// What an emitter does. Units: metres, seconds.
struct ParticleSettings {
  int maxParticles = 500;       // at full quality; scaled by the quality level's fraction
  float emissionRate = 100.0f;  // per second
  float lifetime = 2.0f;
  float lifetimeJitter = 0.2f;  // fraction either way
  glm::vec3 startVelocity{0.0f, -1.0f, 0.0f};
  glm::vec3 velocityJitter{0.0f};  // uniform, either way, per axis
  glm::vec3 gravity{0.0f};         // metres per second squared
  float drag = 0.0f;               // fraction of the velocity lost per second
  float sway = 0.0f;               // sideways wobble, metres per second (snow)
  float size = 0.1f;
  float sizeJitter = 0.2f;                         // fraction either way
  std::vector<glm::vec4> colors{glm::vec4(1.0f)};  // each particle takes one at random
  ParticleShape shape = ParticleShape::Billboard;
  float streakSeconds = 0.04f;            // a streak is as long as this much of its motion
  bool round = true;                      // billboards as soft discs rather than squares
  bool fadeOut = true;                    // alpha falls over the last part of the life
  glm::vec3 emitBox{10.0f, 0.0f, 10.0f};  // full size of the emission volume, local to the object
  bool prewarm = true;          // starts as if it had already been running for one lifetime
  bool looping = true;          // false: emits for one lifetime, then only Emit adds particles
  float viewDistance = 150.0f;  // metres from the camera beyond which it is neither drawn nor run

  /// The authored look of each preset (rain streaks, snow flakes, dust puffs, confetti).
  static ParticleSettings Preset(ParticlePreset preset);
};

/// A CPU-simulated emitter in world space, drawn in one call. Update only banks scaled time;
/// the particles are brought up to date when they are read (by a renderer that sees the
/// emitter, or by particleCount() and particles()), so an emitter nobody looks at (headless,
/// off-screen, far away) costs nothing. A catch-up longer than a particle's longest life
/// skips what it would only have seen die, so it is bounded too. Main thread.
class ParticleSystem : public engine::Component {
 public:
  ParticleSystem() = default;
  /// An emitter with a preset's settings.
  explicit ParticleSystem(ParticlePreset preset) : settings(ParticleSettings::Preset(preset)) {}

  ParticleSettings settings;
  std::uint32_t seed = 1;  // same seed, same particles

  /// Replaces the settings with a preset's; live particles keep their state.
  void ApplyPreset(ParticlePreset preset) { settings = ParticleSettings::Preset(preset); }
  /// Starts (or resumes) emitting.
  void Play() { playing_ = true; }
  /// Stops emitting; live particles finish their lives.
  void Stop() { playing_ = false; }
  /// Whether it emits.
  bool isPlaying() const { return playing_; }
  /// Adds up to `count` particles now, within the capacity.
  void Emit(int count);
  /// Removes every live particle.
  void Clear();
  /// Advances the simulation by `seconds`, after any banked time.
  void Simulate(float seconds);
  /// Most particles alive at once: maxParticles × the current quality level's fraction.
  int capacity() const;
  /// Live particles, in emission order (brought up to date first).
  int particleCount() {
    CatchUp();
    return static_cast<int>(particles_.size());
  }
  const std::vector<Particle>& particles() {
    CatchUp();
    return particles_;
  }
  /// A sphere (world centre, radius in metres) that holds every particle it can have.
  glm::vec4 WorldBounds() const;
  /// Seconds banked and not yet simulated.
  float pendingSeconds() const { return pending_; }

  /// Banks the prewarm when asked.
  void Start() override;
  /// Banks this frame's scaled delta.
  void Update() override;

 private:
  float Random();  // 0..1
  float Signed() { return Random() * 2.0f - 1.0f; }
  void Spawn();
  void Step(float dt);
  void Advance(float seconds);
  void CatchUp();
  float LongestLife() const { return settings.lifetime * (1.0f + settings.lifetimeJitter); }

  std::vector<Particle> particles_;
  float emitDebt_ = 0.0f;
  float emittedFor_ = 0.0f;
  float pending_ = 0.0f;
  std::uint32_t state_ = 0;
  bool playing_ = true;
};

}  // namespace trailhead::render
