/*
 * Derives the dots' alpha from the clock on each frame, so no state carries over between frames.
 */
#include "frontend/loading_spinner.h"

#include <cmath>
#include <cstddef>

#include "platform/engine/time.h"

namespace trailhead::frontend {

void LoadingSpinner::Update() {
  const auto count = static_cast<float>(dots.size());
  if (count == 0.0f) return;
  const float head = std::fmod(engine::Time::unscaledTime() * dotsPerSecond, count);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    if (!dots[i]) continue;
    // Adding count keeps the operand from going negative: with 8 dots, head 1 and dot 6 give 3
    // behind, so alpha 0.7.
    const float behind = std::fmod(head - static_cast<float>(i) + count, count);
    dots[i]->color.a = 1.0f - 0.8f * behind / count;
  }
}

}  // namespace trailhead::frontend
