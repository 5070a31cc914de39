#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::physics {
class PhysicsWorld;
class TerrainData;
}  // namespace trailhead::physics

namespace trailhead::nav {

/// A walkable strip laid over whatever is below it: a bridge's deck between its rails. Its
/// middle is open to routes even over water or a static collider, at a road's cost; the water
/// and the obstacles beside it still block.
struct RouteDeck {
  glm::vec2 fromXZ{0.0f};
  glm::vec2 toXZ{0.0f};
  float widthM = 6.0f;
};

/// Ground that holds a vehicle back (mud, rough ground): a metre through the circle costs at
/// least `cost` metres on a road.
struct RouteCostArea {
  glm::vec2 centreXZ{0.0f};
  float radiusM = 0.0f;
  float cost = 1.0f;
};

struct RoutePlannerSettings {
  float cellSizeM = 2.0f;
  float maxSlopeDeg = 32.0f;
  /// Obstacles grow by this much, so routes keep a vehicle's half width off them.
  float agentRadiusM = 1.5f;
  /// A static collider blocks only where it rises at least this far above the ground and
  /// starts below `obstacleClearanceM` (bridges and branches overhead do not block).
  float obstacleMinHeightM = 0.4f;
  float obstacleClearanceM = 3.0f;
  /// The layers whose static colliders block (all by default).
  unsigned obstacleLayers = ~0u;
  /// What a metre off the terrain's roads costs against a metre on one (1: no difference).
  /// Above 1, routes keep to the roads unless leaving them saves that many times the distance,
  /// and are pulled straight only where that keeps them on the kind of ground they took.
  float offRoadCost = 1.0f;
  /// Strips open over the water and obstacles (bridges); routes keep to their middle.
  std::vector<RouteDeck> decks;
  /// Ground to go round unless crossing it saves that much.
  std::vector<RouteCostArea> costAreas;
};

/// Plans routes on a grid over a level: A* with diagonal moves over the cells that are not too
/// steep, under water or covered by a static collider (unless a deck opens them), then pulled
/// tight along lines of sight.
/// The grid is built once; each plan only re-runs the search, so following a moving
/// destination is cheap. Not thread-bound, but not for concurrent use.
class RoutePlanner {
 public:
  /// A grid over the whole terrain; obstacles from its water and slopes, and from the static
  /// solid colliders of `world` when given.
  void Build(const physics::TerrainData& terrain, const RoutePlannerSettings& settings = {},
             physics::PhysicsWorld* world = nullptr);
  /// Open, level ground: width × depth cells from a corner of the ground plane (x, z).
  void BuildGrid(const glm::vec2& cornerXZ, int width, int depth, float cellSizeM,
                 float groundHeightM = 0.0f, float agentRadiusM = 0.0f);
  /// Marks a rectangle of the ground plane as an obstacle (grown by the agent radius); a
  /// rectangle with a NaN or infinite corner marks nothing.
  void Block(const glm::vec2& minXZ, const glm::vec2& maxXZ);

  /// Corner points from `from` to `to` on the ground, both ends included; false (and no
  /// corners) when no route exists. Start and end inside an obstacle move to the nearest free
  /// cell nearby. A NaN or infinite coordinate has no route.
  bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners);
  /// FindPath without the corners.
  bool HasPath(const glm::vec3& from, const glm::vec3& to);

  /// A grid exists.
  bool built() const { return width_ > 0; }
  /// Grid size in cells, and a cell's edge in metres.
  int width() const { return width_; }
  int depth() const { return depth_; }
  float cellSizeM() const { return cell_; }
  /// Whether cell (x, z) may be crossed (outside the grid: no).
  bool IsWalkable(int x, int z) const;
  /// Cells the last search looked at (for the benchmark).
  int lastExpanded() const { return expanded_; }

 private:
  void Reset(const glm::vec2& cornerXZ, int width, int depth, float cellSizeM, float radiusM);
  void Inflate();
  void OpenDecks(const std::vector<RouteDeck>& decks);
  int CellIndex(const glm::vec3& position) const;
  glm::vec3 CellCentre(int index) const;
  int NearestWalkable(int index) const;
  bool LineOfSight(int from, int to, float maxWeight) const;
  bool Search(int start, int goal);
  void Corners(int start, int goal, const glm::vec3& from, const glm::vec3& to,
               std::vector<glm::vec3>* corners) const;

  glm::vec2 corner_{0.0f};
  int width_ = 0;
  int depth_ = 0;
  float cell_ = 1.0f;
  int inflateCells_ = 0;
  std::vector<std::uint8_t> raw_;      // obstacles as found
  std::vector<std::uint8_t> blocked_;  // grown by the agent radius
  std::vector<std::uint8_t> deck_;     // opened by a deck: never blocked by growing
  std::vector<float> ground_;          // height at each cell centre
  std::vector<float> weight_;          // cost of a metre through the cell, 1 or more
  // Search scratch, kept between plans; stamps mark what the current search has touched.
  std::vector<float> cost_;
  std::vector<int> parent_;
  std::vector<std::uint32_t> seen_;
  std::vector<std::uint32_t> closed_;
  struct Open {
    float estimate;  // cost so far plus the estimate to the goal
    int index;
  };
  std::vector<Open> open_;
  std::uint32_t stamp_ = 0;
  int expanded_ = 0;
};

/// The level's walkable surface for agents: a planner built at first use over the terrain
/// collider on this object (or below it) and the static colliders of the physics world.
class NavSurface final : public engine::Component {
 public:
  RoutePlannerSettings settings;
  /// The planner; nullptr when there is no terrain to build it on.
  std::shared_ptr<RoutePlanner> planner();
  /// Builds the grid again at the next use (after obstacles moved).
  void Invalidate() { planner_.reset(); }
  /// The first active surface of the running game, or nullptr.
  static NavSurface* Find();

 private:
  std::shared_ptr<RoutePlanner> planner_;
};

/// An agent used as a path planner only: it never moves its object. `corners()` is the
/// route from the object's position to the destination, re-planned when either has moved
/// more than `repathDistanceM`. It plans on the given planner, else on the first NavSurface.
/// Main thread only.
class NavAgent final : public engine::Component {
 public:
  float repathDistanceM = 1.0f;
  std::shared_ptr<RoutePlanner> planner;

  /// Where to plan to; cheap to call every frame (plans happen in `corners()`).
  void SetDestination(const glm::vec3& destination);
  const glm::vec3& destination() const { return destination_; }
  /// Corner points of the current route, first at the agent, last at the destination; empty
  /// without a destination or a route.
  const std::vector<glm::vec3>& corners();
  /// Whether a route to the destination exists (plans when needed).
  bool hasPath();

 private:
  void Replan();

  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool planned_ = false;
  glm::vec3 plannedFrom_{0.0f};
  glm::vec3 plannedTo_{0.0f};
  std::vector<glm::vec3> corners_;
};

}  // namespace trailhead::nav
