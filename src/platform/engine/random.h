#pragma once

#include <cstdint>

namespace trailhead::engine {

/// One sequence of pseudo-random numbers (splitmix64): small, fast and the same on every
/// platform, so a seeded run repeats exactly. Not thread-safe; each owner keeps its own.
class RandomSequence {
 public:
  explicit RandomSequence(std::uint64_t seed = 0) : state_(seed) {}
  /// Restarts the sequence.
  void Seed(std::uint64_t seed) { state_ = seed; }
  /// The next 64 random bits.
  std::uint64_t Next();
  /// Uniform in [0, 1).
  float Unit();

 private:
  std::uint64_t state_;
};

/// The game's chance (rain or not, block colours, a star rating): the running engine's
/// sequence, seeded from the system's entropy, or with a fixed seed in runs that must repeat
/// (fixed-step and headless runs). Without an engine, a sequence of the calling thread's own.
/// Main thread.
class Random {
 public:
  /// Uniform in [min, max); min when max <= min.
  static float Range(float min, float max);
  /// An integer uniform in [min, max), max excluded; min when max <= min.
  static int Range(int min, int max);
  /// Uniform in [0, 1).
  static float value();
  /// A seed from the system's entropy.
  static std::uint64_t EntropySeed();
};

}  // namespace trailhead::engine
