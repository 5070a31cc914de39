/*
 * Lists the children once, then turns those that still exist by a share of the frame time: 2
 * degrees for a frame of 0.02 s.
 */
#include "world/coins_rotator.h"

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace trailhead::world {

void CoinsRotator::Start() {
  coins.clear();
  for (const auto& child : gameObject().children()) coins.emplace_back(child.get());
}

void CoinsRotator::Update() {
  const float step = DegreesPerSecond * engine::Time::deltaTime();
  for (const auto& coin : coins) {
    if (coin) coin->transform.Rotate({0.0f, step, 0.0f});
  }
}

}  // namespace trailhead::world
