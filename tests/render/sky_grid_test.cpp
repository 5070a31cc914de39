#include "platform/render/sky_grid.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace trailhead::render {
namespace {

// Where the horizon crosses each side of a view from 2 m up, pitched and rolled by the given
// angles, against the lowest row the sky must start at.
TEST(SkyFloor, StartsAtTheLowerEndOfTheHorizonAcrossTheView) {
  struct Case {
    const char* name;
    float pitchDeg;  // up is positive
    float rollDeg;
    float low;  // the expected floor, normalised device y
    float high;
  };
  const Case cases[] = {
      {"level", 0.0f, 0.0f, -0.01f, 0.01f},
      {"looking down at the road", -15.0f, 0.0f, 0.45f, 0.55f},
      {"looking up", 15.0f, 0.0f, -0.55f, -0.45f},
      {"rolled: the lower end counts", 0.0f, 20.0f, -0.7f, -0.5f},
      {"straight down", -89.0f, 0.0f, 1.0f, 1.0f},
      {"straight up", 89.0f, 0.0f, -1.0f, -1.0f},
      {"on its side", 0.0f, 90.0f, -1.0f, -1.0f},
  };
  const glm::vec3 eye(10.0f, 2.0f, -4.0f);
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 600.0f);
  for (const Case& c : cases) {
    const float pitch = glm::radians(c.pitchDeg);
    const glm::vec3 forward(0.0f, std::sin(pitch), -std::cos(pitch));
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(right, forward);
    const float roll = glm::radians(c.rollDeg);
    const glm::vec3 rolledUp = std::cos(roll) * up + std::sin(roll) * right;
    const glm::mat4 view = glm::lookAt(eye, eye + forward, rolledUp);
    const float floor = SkyFloorNdc(glm::inverse(projection * view), eye);
    EXPECT_GE(floor, c.low) << c.name;
    EXPECT_LE(floor, c.high) << c.name;
  }
}

}  // namespace
}  // namespace trailhead::render
