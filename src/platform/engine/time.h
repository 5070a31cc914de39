#pragma once

#include <cstdint>

namespace trailhead::engine {

/// The engine's clocks, read from the running engine. Main thread only.
class Time {
 public:
  /// Scaled seconds since start, as of the start of this frame.
  static float time();
  /// Scaled seconds of this frame (the fixed step inside FixedUpdate); 0 at a time scale of 0.
  static float deltaTime();
  /// Real seconds of this frame, capped at 0.333.
  static float unscaledDeltaTime();
  static float unscaledTime();
  /// Real seconds since start, uncapped.
  static float realtimeSinceStartup();
  /// Physics step length in seconds of scaled time (0.02).
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  /// 0 holds physics, scaled waits and scaled delayed calls; real-time waits go on.
  static void SetTimeScale(float scale);
  /// Frames begun since start; the first frame is 1.
  static int frameCount();
  /// Frames per second the loop aims at; -1 for the platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
};

/// The clock state an engine owns.
struct Clock {
  static constexpr float FixedStep = 0.02f;
  static constexpr double MaxFrameDelta = 0.333;

  double time = 0.0;
  double unscaledTime = 0.0;
  double realtime = 0.0;
  double fixedTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  std::uint64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;

  /// Starts a frame that took `realDelta` seconds of real time.
  void Advance(double realDelta);
};

}  // namespace trailhead::engine
