/*
 * Serves the game's random numbers by passing Random's draws to one shared sequence: the current
 * engine's where there is one, otherwise one that each thread seeds for itself on first use.
 */
#include "platform/engine/random.h"

#include <cmath>
#include <random>

#include "platform/engine/engine.h"

namespace trailhead::engine {
namespace {

RandomSequence& Current() {
  if (Engine* engine = Engine::Current()) return engine->random();
  static thread_local RandomSequence own{Random::EntropySeed()};
  return own;
}

}  // namespace

std::uint64_t RandomSequence::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31U);
}

float RandomSequence::Unit() {
  // The top 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
  return static_cast<float>(Next() >> 40U) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(max > min)) return min;
  const float value = min + (max - min) * Current().Unit();
  // Rounding in the float sum can land on max itself, which the range excludes.
  return value < max ? value : std::nextafter(max, min);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, as the span can exceed int: from -2147483648 to 2147483647 it is
  // 4294967295.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Current().Next() % span));
}

float Random::value() { return Current().Unit(); }

std::uint64_t Random::EntropySeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

}  // namespace trailhead::engine
