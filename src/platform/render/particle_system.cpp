/*
 * Simulates particles on the CPU, lazily: frames only add to a bank of pending seconds, and
 * reading the particles spends it. The catch-up splits that time into short steps, each of which
 * moves and ages the living, removes the dead and then emits replacements into the freed room.
 * Settings are read live at every step, while the random state carries on from one spawn to the
 * next.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/display.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/palette.h"

namespace trailhead::render {
namespace {
// Long catch-ups (prewarm, a slow frame) advance in steps short enough for drag and sway.
constexpr float MaxStep = 0.05f;
}  // namespace

// Starts from the struct's defaults, so a case lists only what differs from them.
ParticleSettings ParticleSettings::Preset(ParticlePreset preset) {
  ParticleSettings s;
  switch (preset) {
    case ParticlePreset::Rain:
      s.maxParticles = 1400;
      s.lifetime = 1.2f;
      // Capacity divided by mean life: births balance deaths at about 1400 live particles at full
      // quality.
      s.emissionRate = 1400.0f / 1.2f;
      s.startVelocity = {1.0f, -17.0f, 0.5f};
      s.velocityJitter = {0.4f, 2.0f, 0.4f};
      s.size = 0.02f;
      s.colors = {glm::vec4(0.78f, 0.84f, 0.92f, 0.55f)};
      s.shape = ParticleShape::Streak;
      s.streakSeconds = 0.045f;
      s.emitBox = {36.0f, 4.0f, 36.0f};
      break;
    case ParticlePreset::Snow:
      s.maxParticles = 1200;
      s.lifetime = 7.0f;
      s.emissionRate = 1200.0f / 7.0f;
      s.startVelocity = {0.3f, -1.6f, 0.2f};
      s.velocityJitter = {0.3f, 0.4f, 0.3f};
      s.sway = 0.6f;
      s.size = 0.07f;
      s.colors = {glm::vec4(1.0f, 1.0f, 1.0f, 0.95f)};
      s.emitBox = {36.0f, 4.0f, 36.0f};
      break;
    case ParticlePreset::Dust:
      s.maxParticles = 240;
      s.lifetime = 2.5f;
      s.emissionRate = 80.0f;
      s.startVelocity = {0.0f, 0.6f, 0.0f};
      s.velocityJitter = {1.4f, 0.4f, 1.4f};
      s.drag = 0.8f;
      s.size = 0.5f;
      s.sizeJitter = 0.4f;
      s.colors = {Rgb(Palette::Sand, 0.35f), Rgb(Palette::SandDark, 0.3f)};
      s.emitBox = {2.0f, 0.3f, 2.0f};
      s.prewarm = false;
      break;
    case ParticlePreset::Confetti:
      s.maxParticles = 400;
      s.lifetime = 3.5f;
      s.emissionRate = 160.0f;
      s.startVelocity = {0.0f, 7.0f, 0.0f};
      s.velocityJitter = {3.0f, 2.0f, 3.0f};
      s.gravity = {0.0f, -6.0f, 0.0f};
      s.drag = 0.9f;
      s.sway = 0.8f;
      s.size = 0.09f;
      s.round = false;
      s.colors = {Rgb(Palette::PrimaryButton), Rgb(Palette::Success), Rgb(Palette::Danger),
                  Rgb(Palette::CoinGold), Rgb(Palette::JungleSkyTop)};
      s.emitBox = {1.0f, 0.2f, 1.0f};
      s.prewarm = false;
      // With looping off, emission ends once the emitter's clock reaches `lifetime`, here 3.5
      // seconds.
      s.looping = false;
      break;
  }
  return s;
}

int ParticleSystem::capacity() const {
  const auto& levels = engine::QualityLevels();
  // The clamp keeps the index in range, but needs at least one quality level to exist.
  const int level = std::clamp(engine::QualitySettings::GetQualityLevel(), 0,
                               static_cast<int>(levels.size()) - 1);
  const float fraction = levels[static_cast<std::size_t>(level)].particleFraction;
  return std::max(
      0, static_cast<int>(std::lround(static_cast<float>(settings.maxParticles) * fraction)));
}

float ParticleSystem::Random() {
  // xorshift32: cheap, deterministic per seed, and independent of the standard library's
  // distributions, which differ between implementations.
  if (state_ == 0) state_ = seed != 0 ? seed : 0x9E3779B9u;
  // Xorshift never leaves zero, hence the non-zero start above. `seed` is read only while the
  // state is still zero, so changing it after the first draw has no effect.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn() {
  const ParticleSettings& s = settings;
  Particle p;
  const glm::vec3 local = s.emitBox * 0.5f * glm::vec3(Signed(), Signed(), Signed());
  // The box follows the object's transform, but the velocity below is in world axes and ignores
  // its rotation.
  p.position = transform().TransformPoint(local);
  p.velocity = s.startVelocity + s.velocityJitter * glm::vec3(Signed(), Signed(), Signed());
  p.lifetime = std::max(0.01f, s.lifetime * (1.0f + s.lifetimeJitter * Signed()));
  p.size = std::max(0.001f, s.size * (1.0f + s.sizeJitter * Signed()));
  // The draw happens even with no colours, which then fall back to white.
  const std::size_t pick = static_cast<std::size_t>(Random() * static_cast<float>(s.colors.size()));
  p.color = s.colors.empty() ? glm::vec4(1.0f) : s.colors[std::min(pick, s.colors.size() - 1)];
  p.phase = Random() * 6.2831853f;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  // Reading the count spends banked time first, so the room is measured against up-to-date
  // particles. A negative count or room adds nothing.
  const int room = capacity() - particleCount();
  for (int i = 0; i < std::min(count, room); ++i) Spawn();
}

void ParticleSystem::Clear() {
  particles_.clear();
  emitDebt_ = 0.0f;
}

void ParticleSystem::Step(float dt) {
  const ParticleSettings& s = settings;
  // Clamped at zero so that strong drag stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - s.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + s.gravity * dt) * keep;
    glm::vec3 wobble{0.0f};
    if (s.sway > 0.0f) {
      wobble = s.sway * glm::vec3(std::sin(p.phase + p.age * 1.7f), 0.0f,
                                  std::cos(p.phase * 1.3f + p.age * 1.1f));
    }
    // Wobble shifts the position only; it never builds up in the velocity, so drag and gravity
    // don't act on it.
    p.position += (p.velocity + wobble) * dt;
  }
  // Removing the dead before emitting frees their room in this same step, and the survivors keep
  // their emission order.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const bool emitting = playing_ && (s.looping || emittedFor_ < s.lifetime);
  emittedFor_ += dt;
  if (!emitting) return;
  emitDebt_ += s.emissionRate * dt;
  const int due = static_cast<int>(emitDebt_);
  // The fraction carries over: 18.7 due emits 18 and keeps 0.7. Whole particles that find no room
  // are dropped, not owed.
  emitDebt_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleSystem::Advance(float seconds) {
  while (seconds > 0.0f) {
    // The last step takes the remainder: 0.12 seconds runs as 0.05, 0.05 and 0.02.
    const float dt = std::min(seconds, MaxStep);
    Step(dt);
    seconds -= dt;
  }
}

void ParticleSystem::CatchUp() {
  if (pending_ <= 0.0f) return;
  float seconds = pending_;
  // Zeroed before stepping because Step reaches back here through Emit and particleCount; the
  // nested call must find nothing to do.
  pending_ = 0.0f;
  // Whatever is alive at the end was born within the last longest life: earlier particles
  // have all died, so only the emitter's clock moves over that part.
  const float span = LongestLife() + MaxStep;
  if (seconds > span) {
    particles_.clear();
    emitDebt_ = 0.0f;
    // Keeps a non-looping emitter's end on time even though the skipped part is not simulated.
    emittedFor_ += seconds - span;
    seconds = span;
  }
  Advance(seconds);
}

void ParticleSystem::Simulate(float seconds) {
  CatchUp();
  Advance(seconds);
}

glm::vec4 ParticleSystem::WorldBounds() const {
  const ParticleSettings& s = settings;
  const float life = LongestLife();
  const glm::vec3 box = s.emitBox * glm::abs(transform().lossyScale()) * 0.5f;
  const float speed = glm::length(glm::abs(s.startVelocity) + s.velocityJitter) + s.sway * 1.5f;
  // Adds up worst cases: half the box diagonal, top speed over the longest life, and the fall
  // under gravity. Unscaled rain gives about 25.5 + 19.1 × 1.44, or 53 metres. Drag is left out
  // since it only shortens the path.
  const float reach = glm::length(box) + speed * life + 0.5f * glm::length(s.gravity) * life * life;
  return {transform().position(), reach + s.size * (1.0f + s.sizeJitter)};
}

void ParticleSystem::Start() {
  // Only banks the time, so the prewarm costs nothing until the particles are first read.
  if (settings.prewarm && playing_) pending_ += LongestLife();
}

void ParticleSystem::Update() { pending_ += engine::Time::deltaTime(); }

}  // namespace trailhead::render
