#include "world/mini_map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include <glm/gtc/epsilon.hpp>

namespace trailhead::world {
namespace {

constexpr float Tolerance = 1e-3f;

bool Near(glm::vec2 a, glm::vec2 b) { return glm::all(glm::epsilonEqual(a, b, Tolerance)); }
bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, Tolerance));
}

// Heading up: whatever way the jeep faces, what lies ahead is straight up on the map and what
// lies to its right is to the right, about the jeep wherever it stands.
TEST(MiniMapView, TurnsTheMapSoThatTheHeadingPointsUp) {
  struct Case {
    float headingDeg;
    glm::vec3 offset;  // from the jeep, world metres
    glm::vec2 expected;
  };
  const Case table[] = {
      {0.0f, {0.0f, 0.0f, 10.0f}, {0.0f, 10.0f}},    // north-facing: the map is north-up
      {0.0f, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f}},    // +X is the right
      {90.0f, {10.0f, 0.0f, 0.0f}, {0.0f, 10.0f}},   // facing +X, +X is ahead
      {90.0f, {0.0f, 0.0f, 10.0f}, {-10.0f, 0.0f}},  // and +Z on the left
      {180.0f, {0.0f, 0.0f, -10.0f}, {0.0f, 10.0f}},
      {-90.0f, {0.0f, 0.0f, 10.0f}, {10.0f, 0.0f}},
      {45.0f, {5.0f, 3.0f, 5.0f}, {0.0f, std::sqrt(50.0f)}},  // height plays no part
  };
  const glm::vec3 jeep(120.0f, 4.0f, -35.0f);
  for (const Case& c : table) {
    SCOPED_TRACE(c.headingDeg);
    const float yaw = glm::radians(c.headingDeg);
    // The heading is read from the jeep's forward vector, nose up or down as it may be.
    const glm::vec3 forward(std::sin(yaw) * 0.8f, 0.6f, std::cos(yaw) * 0.8f);
    const MapFrame frame{{jeep.x, jeep.z}, MapFrame::HeadingOf(forward)};
    const glm::vec2 map = frame.ToMap(jeep + c.offset);
    EXPECT_TRUE(Near(map, c.expected)) << map.x << ", " << map.y;
    // The map's picture is sampled the other way round.
    EXPECT_TRUE(Near(frame.ToWorldXZ(map), {jeep.x + c.offset.x, jeep.z + c.offset.z}));
    EXPECT_TRUE(Near(frame.ToMap(jeep), glm::vec2(0.0f))) << "the jeep is the map's centre";
  }
}

// The plan is refreshed about once a second, so its first corner lags behind the jeep; the
// line drawn always starts at the jeep, skips what is behind it, and survives an empty plan.
TEST(MiniMapView, RouteStartsAtTheJeepAndNeverVanishes) {
  const std::vector<glm::vec3> corners{
      {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 50.0f}, {40.0f, 0.0f, 50.0f}, {40.0f, 0.0f, 90.0f}};
  const glm::vec3 parking(40.0f, 0.0f, 90.0f);
  struct Case {
    const char* what;
    glm::vec3 jeep;
    std::vector<glm::vec3> corners;
    std::optional<glm::vec3> destination;
    std::vector<glm::vec3> expected;
  };
  const Case table[] = {
      {"at the plan's start",
       {0.0f, 1.0f, 0.0f},
       corners,
       parking,
       {{0.0f, 1.0f, 0.0f}, corners[1], corners[2], corners[3]}},
      {"moved on along the first leg",
       {0.5f, 1.0f, 20.0f},
       corners,
       parking,
       {{0.5f, 1.0f, 20.0f}, corners[1], corners[2], corners[3]}},
      {"past the first bend",
       {20.0f, 1.0f, 49.0f},
       corners,
       parking,
       {{20.0f, 1.0f, 49.0f}, corners[2], corners[3]}},
      {"on the last leg",
       {41.0f, 1.0f, 70.0f},
       corners,
       parking,
       {{41.0f, 1.0f, 70.0f}, corners[3]}},
      {"no plan yet", {5.0f, 1.0f, 5.0f}, {}, parking, {{5.0f, 1.0f, 5.0f}, parking}},
      {"a plan of one point",
       {5.0f, 1.0f, 5.0f},
       {parking},
       parking,
       {{5.0f, 1.0f, 5.0f}, parking}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    const std::vector<glm::vec3> route = RouteFromJeep(c.jeep, c.corners, c.destination);
    ASSERT_EQ(route.size(), c.expected.size());
    for (std::size_t i = 0; i < route.size(); ++i) EXPECT_TRUE(Near(route[i], c.expected[i])) << i;

    // Drawn on the map, the first piece starts at the centre and runs to the rim at most.
    const MapFrame frame{{c.jeep.x, c.jeep.z}, 0.3f};
    std::vector<glm::vec2> line;
    for (const glm::vec3& point : route) line.push_back(frame.ToMap(point));
    const auto parts = ClipToDisc(line, 30.0f);
    ASSERT_FALSE(parts.empty());
    EXPECT_TRUE(Near(parts.front().front(), glm::vec2(0.0f)));
    for (const glm::vec2 point : parts.front()) EXPECT_LE(glm::length(point), 30.0f + Tolerance);
  }
}

TEST(MiniMapView, DistanceReadsInMetresThenKilometres) {
  EXPECT_EQ(DistanceLabel(84.6f), "85 m");
  EXPECT_EQ(DistanceLabel(999.0f), "999 m");
  EXPECT_EQ(DistanceLabel(1240.0f), "1.2 km");
  EXPECT_FLOAT_EQ(GroundLengthM({{0.0f, 0.0f, 0.0f}, {3.0f, 9.0f, 4.0f}, {3.0f, 0.0f, 14.0f}}),
                  15.0f);
}

}  // namespace
}  // namespace trailhead::world
