/*
 * Drives the particle system by stepping its time with Simulate or by running engine frames, then
 * checks counts, ages, velocities and the quads built for drawing. The fixture holds an engine
 * with an empty scene, and Make adds emitters to it. Engine frames only add to a system's pending
 * time; reading its count or particles brings it up to date, so the order of reads matters
 * wherever pendingSeconds is checked. No window or GL context is opened here.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/dynamic_geometry.h"

namespace trailhead::render {
namespace {

class Particles : public ::testing::Test {
 protected:
  Particles() {
    engine.RegisterScene("Empty", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Empty");
  }
  // The seed is set before any time is simulated, so emitters with the same preset, seed and steps
  // can be compared particle for particle.
  ParticleSystem& Make(ParticlePreset preset, std::uint32_t seed = 7) {
    auto& system = engine.CreateObject("Emitter").AddComponent<ParticleSystem>(preset);
    system.seed = seed;
    return system;
  }
  engine::Engine engine;
};

TEST_F(Particles, CapacityFollowsTheQualityLevelsParticleFraction) {
  ParticleSystem& rain = Make(ParticlePreset::Rain);
  for (int level = 0; level < 4; ++level) {
    engine.display().qualityLevel = level;
    const float fraction =
        engine::QualityLevels()[static_cast<std::size_t>(level)].particleFraction;
    EXPECT_EQ(rain.capacity(), static_cast<int>(std::lround(rain.settings.maxParticles * fraction)))
        << "level " << level;
    // Particles left over from the previous quality level would distort the count, so each level
    // starts empty.
    rain.Clear();
    rain.Simulate(5.0f);
    // The lower bound below multiplies before it divides, which keeps integer rounding small: a
    // capacity of 99 gives 79.
    EXPECT_LE(rain.particleCount(), rain.capacity()) << "level " << level;
    // The rain preset emits its whole capacity once per lifetime, so it runs full.
    EXPECT_GT(rain.particleCount(), rain.capacity() * 8 / 10) << "level " << level;
  }
}

TEST_F(Particles, SameSeedSameParticles) {
  ParticleSystem& a = Make(ParticlePreset::Snow, 42);
  ParticleSystem& b = Make(ParticlePreset::Snow, 42);
  ParticleSystem& c = Make(ParticlePreset::Snow, 43);
  for (ParticleSystem* s : {&a, &b, &c}) s->Simulate(2.0f);
  ASSERT_EQ(a.particleCount(), b.particleCount());
  // back() needs at least one particle; with the counts already equal, this covers both a and b.
  ASSERT_GT(a.particleCount(), 0);
  EXPECT_EQ(a.particles().back().position, b.particles().back().position);
  EXPECT_NE(a.particles().back().position, c.particles().back().position);
}

TEST_F(Particles, PrewarmFillsAtStartAndStopLetsParticlesDie) {
  ParticleSystem& snow = Make(ParticlePreset::Snow);
  engine.Frame(1.0 / 60.0);  // Start runs the prewarm
  EXPECT_GT(snow.particleCount(), snow.capacity() / 2);
  snow.Stop();
  // Stop leaves living particles alone, so the wait is the longest life that jitter allows plus
  // 0.1 s: a 10 s life with 0.2 jitter would need 12.1 s.
  snow.Simulate(snow.settings.lifetime * (1.0f + snow.settings.lifetimeJitter) + 0.1f);
  EXPECT_EQ(snow.particleCount(), 0);
}

TEST_F(Particles, FramesOnlyBankTimeUntilTheParticlesAreRead) {
  ParticleSystem& banked = Make(ParticlePreset::Snow, 5);
  ParticleSystem& read = Make(ParticlePreset::Snow, 5);
  for (int frame = 0; frame < 30; ++frame) {
    engine.Frame(1.0 / 60.0);
    // The result is dropped on purpose: the call itself makes this system simulate its banked
    // time.
    read.particles();
  }
  // This has to come before banked.particleCount(), which spends the pending time.
  EXPECT_GT(banked.pendingSeconds(), 0.0f) << "nobody looked: nothing was simulated";
  EXPECT_EQ(read.pendingSeconds(), 0.0f);
  // Read late, it catches up to where it would be had it been read every frame (in other
  // step lengths, so within a few particles).
  EXPECT_NEAR(banked.particleCount(), read.particleCount(), read.capacity() / 50);
  EXPECT_EQ(banked.pendingSeconds(), 0.0f);

  // A long unseen stretch costs one longest life: what was born before it has died.
  const float life = banked.settings.lifetime * (1.0f + banked.settings.lifetimeJitter);
  for (int frame = 0; frame < 60 * 60; ++frame) engine.Frame(1.0 / 60.0);
  // 3600 frames of 1/60 s bank 60 s, still unspent because the first read comes on the next line.
  EXPECT_NEAR(banked.pendingSeconds(), 60.0f, 0.1f);
  EXPECT_GT(banked.particleCount(), banked.capacity() / 2);
  for (const Particle& p : banked.particles()) EXPECT_LE(p.age, life + 0.06f);
}

TEST_F(Particles, ConfettiBurstsOnceThenFallsUnderGravity) {
  ParticleSystem& confetti = Make(ParticlePreset::Confetti);
  confetti.Simulate(0.5f);
  const int early = confetti.particleCount();
  EXPECT_GT(early, 0);
  confetti.Simulate(confetti.settings.lifetime * 3.0f);
  EXPECT_EQ(confetti.particleCount(), 0);  // not looping: nothing new after its first lifetime
  // Emit works after the burst is over, and since the system is empty the count is exactly the
  // number asked for.
  confetti.Emit(10);
  EXPECT_EQ(confetti.particleCount(), 10);
  confetti.Simulate(1.5f);
  for (const Particle& p : confetti.particles()) EXPECT_LT(p.velocity.y, 0.0f);
}

TEST_F(Particles, StreaksStretchAlongTheMotionAndBillboardsFaceTheCamera) {
  Particle falling;
  falling.position = {0, 10, 0};
  falling.velocity = {0, -20, 0};
  falling.size = 0.05f;
  falling.lifetime = 10.0f;
  ParticleSettings rain = ParticleSettings::Preset(ParticlePreset::Rain);
  ColorBatch batch;
  AppendParticles(batch, {falling}, rain, {0, 10, -10}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(batch.vertices.size(), 4u);
  ASSERT_EQ(batch.indices.size(), 6u);
  float top = -1e9f;
  float bottom = 1e9f;
  for (const ColorVertex& v : batch.vertices) {
    top = std::max(top, v.position.y);
    bottom = std::min(bottom, v.position.y);
  }
  // The tail trails above the head by the velocity times the streak time.
  EXPECT_NEAR(top - bottom, 20.0f * rain.streakSeconds, 1e-4f);

  // Appending adds to what the batch holds, so the streak's corners must go before the snow quad
  // is checked.
  batch.Clear();
  ParticleSettings snow = ParticleSettings::Preset(ParticlePreset::Snow);
  AppendParticles(batch, {falling}, snow, {0, 10, -10}, {1, 0, 0}, {0, 1, 0});
  for (const ColorVertex& v : batch.vertices) EXPECT_FLOAT_EQ(v.position.z, 0.0f);  // faces -Z
  EXPECT_GE(batch.vertices.front().uv.x, 0.0f);                                     // round mask on
}

}  // namespace
}  // namespace trailhead::render
