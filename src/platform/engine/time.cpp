/*
 * Advances an engine's clock frame by frame and answers the static time queries from it. The clock
 * is looked up afresh on use; with no engine running, reads and setters share one idle clock.
 * Advance leaves fixedTime and inFixedStep alone, which are only read here.
 */
#include "platform/engine/time.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace trailhead::engine {
namespace {
Clock& Current() {
  static Clock idle;  // read when no engine runs, so the facade never dereferences null
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->clock() : idle;
}
}  // namespace

void Clock::Advance(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++frameCount;
  realtime += realDelta;
  // The cap applies to the frame deltas but not to realtime: at a time scale of 0.5, a 2 second
  // stall adds 2 to realtime, 0.333 to unscaledTime and about 0.167 to time.
  unscaledDeltaTime = static_cast<float>(std::min(realDelta, MaxFrameDelta));
  unscaledTime += unscaledDeltaTime;
  deltaTime = unscaledDeltaTime * timeScale;
  time += deltaTime;
}

float Time::time() { return static_cast<float>(Current().time); }
float Time::deltaTime() {
  const Clock& clock = Current();
  return clock.inFixedStep ? Clock::FixedStep : clock.deltaTime;
}
float Time::unscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(Current().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Current().realtime); }
float Time::fixedDeltaTime() { return Clock::FixedStep; }
float Time::fixedTime() { return static_cast<float>(Current().fixedTime); }
float Time::timeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Current().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return static_cast<int>(Current().frameCount); }
int Time::targetFrameRate() { return Current().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { Current().targetFrameRate = framesPerSecond; }

}  // namespace trailhead::engine
