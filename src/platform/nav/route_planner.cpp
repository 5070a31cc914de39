/*
 * Plans walking routes on a grid of square cells over the ground. A build marks obstacles and cell
 * weights, opens lanes along decks, and then grows the obstacles by the agent's radius. FindPath
 * turns both positions into walkable cells, runs an A* search and reduces the chain of cells to a
 * few corners. NavSurface builds a planner on first use, and NavAgent asks for a new route when it
 * or its destination has moved far enough. Searches write to arrays held in the planner, so one
 * planner must not run two at once.
 */
#include "platform/nav/route_planner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace trailhead::nav {
namespace {
// The grid column (or row) holding a coordinate, clamped to [-1, count] before the conversion:
// a coordinate far off the grid, or a NaN or infinity, must never reach an int conversion.
int GridCoord(float coordinate, float corner, float cell, int count) {
  // With corner 0 and cell size 0.5, coordinate 3.2 gives floor(6.4) = 6. Callers read -1 and
  // count as off the grid.
  const float at = std::floor((coordinate - corner) / cell);
  if (!(at >= 0.0f)) return -1;  // NaN lands here too
  if (at >= static_cast<float>(count)) return count;
  return static_cast<int>(at);
}

bool Finite(const glm::vec3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

constexpr float Diagonal = 1.41421356f;

// On the flat part of any road.
bool OnRoad(const physics::TerrainData& terrain, float x, float z) {
  for (const physics::TerrainRoad& road : terrain.roads) {
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      const glm::vec2 a = road.points[i];
      const glm::vec2 ab = road.points[i + 1] - a;
      const float length2 = glm::dot(ab, ab);
      // The position along the segment of the point nearest to (x, z), held between the two ends.
      // A segment of no length uses its first point, which avoids dividing by zero.
      const float t = length2 > 0.0f
                          ? std::clamp(glm::dot(glm::vec2(x, z) - a, ab) / length2, 0.0f, 1.0f)
                          : 0.0f;
      // For a segment from (0, 0) to (10, 0), the point (12, 1) is measured from the end (10, 0):
      // about 2.24 away, so it is on a road 5 wide but not on one 4 wide.
      if (glm::length(glm::vec2(x, z) - (a + ab * t)) <= road.widthM * 0.5f) return true;
    }
  }
  return false;
}

}  // namespace

void RoutePlanner::Reset(const glm::vec2& cornerXZ, int width, int depth, float cellSizeM,
                         float radiusM) {
  corner_ = cornerXZ;
  // At least one cell each way and a cell size above zero keep the later divisions and remainders
  // by these values valid.
  width_ = std::max(width, 1);
  depth_ = std::max(depth, 1);
  cell_ = std::max(cellSizeM, 1e-3f);
  // Rounded up so the margin is not thinner than the radius: 0.6 m with cells of 0.5 m gives 2
  // cells.
  inflateCells_ = static_cast<int>(std::ceil(std::max(radiusM, 0.0f) / cell_));
  const auto count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_);
  raw_.assign(count, 0);
  blocked_.assign(count, 0);
  deck_.assign(count, 0);
  ground_.assign(count, 0.0f);
  weight_.assign(count, 1.0f);
  cost_.assign(count, 0.0f);
  parent_.assign(count, -1);
  seen_.assign(count, 0);
  closed_.assign(count, 0);
  // Search raises the stamp before using it, so the zeros in seen_ and closed_ mean "not visited".
  stamp_ = 0;
}

// Makes a flat, open grid with every weight at 1. Obstacles are then added through Block.
void RoutePlanner::BuildGrid(const glm::vec2& cornerXZ, int width, int depth, float cellSizeM,
                             float groundHeightM, float agentRadiusM) {
  Reset(cornerXZ, width, depth, cellSizeM, agentRadiusM);
  std::fill(ground_.begin(), ground_.end(), groundHeightM);
  Inflate();
}

void RoutePlanner::Build(const physics::TerrainData& terrain, const RoutePlannerSettings& settings,
                         physics::PhysicsWorld* world) {
  // Rounded down so that no cell reaches past the terrain: 100 m with cells of 0.3 m gives 333
  // cells. A terrain smaller than one cell still gets one.
  const int cells = std::max(1, static_cast<int>(std::floor(terrain.sizeM() / settings.cellSizeM)));
  Reset({terrain.origin.x, terrain.origin.z}, cells, cells, settings.cellSizeM,
        settings.agentRadiusM);
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(z * width_ + x);
      // The height in this result is still 0, as ground_ is filled on the next line; only x and z
      // are used here.
      const glm::vec3 c = CellCentre(static_cast<int>(i));
      ground_[i] = terrain.HeightAt(c.x, c.z);
      // Slope and water are sampled at the cell's centre alone, so a feature that falls between
      // two centres does not show.
      raw_[i] = terrain.SlopeDegAt(c.x, c.z) > settings.maxSlopeDeg ||
                terrain.WaterHeightAt(c.x, c.z).has_value();
      // A cost of 1 or less is ignored. Weights therefore do not drop below 1, which the distance
      // estimate in Search depends on.
      if (settings.offRoadCost > 1.0f && !OnRoad(terrain, c.x, c.z))
        weight_[i] = settings.offRoadCost;
      for (const RouteCostArea& area : settings.costAreas) {
        // Where areas overlap the dearest one counts, not the sum: an off-road cost of 3 under
        // areas of 2 and 5 gives 5. An area cannot make a cell cheaper.
        if (std::isfinite(area.cost) &&
            glm::length(glm::vec2(c.x, c.z) - area.centreXZ) <= area.radiusM)
          weight_[i] = std::max(weight_[i], area.cost);
      }
    }
  }
  if (world != nullptr) {
    for (const physics::StaticFootprint& footprint : world->StaticFootprints()) {
      // A footprint without a collider counts as layer 0.
      const int layer = footprint.collider != nullptr ? footprint.collider->gameObject().layer : 0;
      if ((settings.obstacleLayers & (1u << layer)) == 0) continue;
      const physics::Bounds& b = footprint.bounds;
      if (!Finite(b.min) || !Finite(b.max)) continue;
      // A box wholly off the grid gives an empty range: with 10 columns, one beyond the right edge
      // gives x0 = 10 and x1 = 9, and one beyond the left edge gives 0 and -1.
      const int x0 = std::max(0, GridCoord(b.min.x, corner_.x, cell_, width_));
      const int x1 = std::min(width_ - 1, GridCoord(b.max.x, corner_.x, cell_, width_));
      const int z0 = std::max(0, GridCoord(b.min.z, corner_.y, cell_, depth_));
      const int z1 = std::min(depth_ - 1, GridCoord(b.max.z, corner_.y, cell_, depth_));
      for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
          const std::size_t i = static_cast<std::size_t>(z * width_ + x);
          const float ground = ground_[i];
          // Blocks only what stands in the agent's way by height. With limits of 0.4 and 2, a kerb
          // from 0 to 0.2 above the ground is ignored for being too low, and a beam from 3 to 4
          // for being high enough to pass under.
          if (b.max.y >= ground + settings.obstacleMinHeightM &&
              b.min.y <= ground + settings.obstacleClearanceM)
            raw_[i] = 1;
        }
      }
    }
  }
  // Must follow the obstacle pass, whose marks it clears along the lanes, and come before Inflate,
  // which reads deck_ to keep those lanes open.
  OpenDecks(settings.decks);
  Inflate();
}

// A deck opens the cells its centre line crosses, and those whose centre lies in the middle of
// its width, clear of the rails: a lane that stays connected even where a narrow deck runs at
// an angle to the grid, and that a straight line through it cannot leave for the rails. The lane
// runs on a little past both ends, through the rails' ends and the bank's grown edge.
void RoutePlanner::OpenDecks(const std::vector<RouteDeck>& decks) {
  constexpr float RailClearM = 2.0f;
  const float reach = 2.0f * cell_;
  const auto open = [&](int x, int z) {
    // Lanes run past the deck's ends and GridCoord can return -1 or the count, so cells off the
    // grid have to be dropped here.
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return;
    const auto i = static_cast<std::size_t>(z * width_ + x);
    raw_[i] = 0;
    deck_[i] = 1;
    // Also removes any off-road or area cost, so a deck is as cheap to cross as a road.
    weight_[i] = 1.0f;
  };
  for (const RouteDeck& deck : decks) {
    const glm::vec2 ab = deck.toXZ - deck.fromXZ;
    const float length = glm::length(ab);
    // A finite start and a finite length mean that the end is finite too, so it needs no test of
    // its own.
    if (!std::isfinite(length) || !(length > 0.0f) || !std::isfinite(deck.fromXZ.x) ||
        !std::isfinite(deck.fromXZ.y) || !(deck.widthM > 0.0f) || !std::isfinite(deck.widthM))
      continue;
    const glm::vec2 along = ab / length;
    const glm::vec2 a = deck.fromXZ - along * reach;
    const glm::vec2 b = deck.toXZ + along * reach;
    // The centre line, sampled finer than a cell; a step into a diagonal neighbour opens both
    // cells beside it, as the search never cuts a corner.
    const int samples = static_cast<int>(std::min(std::ceil(glm::length(b - a) / (0.25f * cell_)),
                                                  8.0f * static_cast<float>(width_ + depth_)));
    int lastX = -1;
    int lastZ = -1;
    for (int s = 0; s <= samples; ++s) {
      // With two cells added at each end the line is more than four cells long, so there are at
      // least 16 samples and the division is not by zero.
      const glm::vec2 p = glm::mix(a, b, static_cast<float>(s) / static_cast<float>(samples));
      const int x = GridCoord(p.x, corner_.x, cell_, width_);
      const int z = GridCoord(p.y, corner_.y, cell_, depth_);
      // Both coordinates changed, so the step was diagonal. The first sample has no previous cell
      // to compare with.
      if (s > 0 && x != lastX && z != lastZ) {
        open(lastX, z);
        open(x, lastZ);
      }
      open(x, z);
      lastX = x;
      lastZ = z;
    }
    // A deck 5 m wide leaves 0.5 m on each side of the centre line. At 4 m or less nothing is
    // left, and the cells opened along the line are the whole lane.
    const float band = 0.5f * deck.widthM - RailClearM;
    if (band <= 0.0f) continue;
    const glm::vec2 low = glm::min(a, b) - glm::vec2(band);
    const glm::vec2 high = glm::max(a, b) + glm::vec2(band);
    const int x0 = std::max(0, GridCoord(low.x, corner_.x, cell_, width_));
    const int x1 = std::min(width_ - 1, GridCoord(high.x, corner_.x, cell_, width_));
    const int z0 = std::max(0, GridCoord(low.y, corner_.y, cell_, depth_));
    const int z1 = std::min(depth_ - 1, GridCoord(high.y, corner_.y, cell_, depth_));
    const float span = glm::length(b - a);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const glm::vec3 c = CellCentre(z * width_ + x);
        const glm::vec2 offset = glm::vec2(c.x, c.z) - a;
        const float t = glm::dot(offset, along);
        // The distance from the centre line, taken from the cross product with the unit direction;
        // t is the distance along it from the extended start.
        const float side = std::abs(offset.x * along.y - offset.y * along.x);
        if (t >= 0.0f && t <= span && side <= band) open(x, z);
      }
    }
  }
}

// Blocks the cells the rectangle touches and grows the margin again. Each call reworks the whole
// grid. Before a build, or with a coordinate that is not finite, it does nothing.
void RoutePlanner::Block(const glm::vec2& minXZ, const glm::vec2& maxXZ) {
  if (!built() || !std::isfinite(minXZ.x) || !std::isfinite(minXZ.y) || !std::isfinite(maxXZ.x) ||
      !std::isfinite(maxXZ.y))
    return;
  const int x0 = std::max(0, GridCoord(minXZ.x, corner_.x, cell_, width_));
  const int x1 = std::min(width_ - 1, GridCoord(maxXZ.x, corner_.x, cell_, width_));
  const int z0 = std::max(0, GridCoord(minXZ.y, corner_.y, cell_, depth_));
  const int z1 = std::min(depth_ - 1, GridCoord(maxXZ.y, corner_.y, cell_, depth_));
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      raw_[static_cast<std::size_t>(z * width_ + x)] = 1;
      // A deck cell blocked here loses its mark and is no longer exempt from the margin of
      // obstacles beside it.
      deck_[static_cast<std::size_t>(z * width_ + x)] = 0;
    }
  }
  Inflate();
}

void RoutePlanner::Inflate() {
  // Starting again from the raw map keeps repeated calls from growing the margin a second time.
  blocked_ = raw_;
  const int r = inflateCells_;
  if (r == 0) return;
  std::vector<glm::ivec2> disc;
  // The offsets within r cells form a disc, so corners are grown round. For r = 2 there are 13:
  // (2, 0) is in, while (2, 1) is out because 5 is more than 4.
  for (int dz = -r; dz <= r; ++dz)
    for (int dx = -r; dx <= r; ++dx)
      if (dx * dx + dz * dz <= r * r) disc.emplace_back(dx, dz);
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      // Reads raw_ while writing blocked_; reading the grown map would let the margin spread from
      // cell to cell.
      if (raw_[static_cast<std::size_t>(z * width_ + x)] == 0) continue;
      for (const glm::ivec2& d : disc) {
        const int nx = x + d.x;
        const int nz = z + d.y;
        if (nx >= 0 && nz >= 0 && nx < width_ && nz < depth_)
          blocked_[static_cast<std::size_t>(nz * width_ + nx)] = 1;
      }
    }
  }
  // A deck's lane stays open whatever stands beside it.
  for (std::size_t i = 0; i < deck_.size(); ++i)
    if (deck_[i] != 0) blocked_[i] = raw_[i];
}

bool RoutePlanner::IsWalkable(int x, int z) const {
  // Cells off the grid count as blocked, so callers can ask about neighbours at the edge without
  // checking. The bounds must be tested before the array is read.
  return x >= 0 && z >= 0 && x < width_ && z < depth_ &&
         blocked_[static_cast<std::size_t>(z * width_ + x)] == 0;
}

int RoutePlanner::CellIndex(const glm::vec3& position) const {
  // Height plays no part in the choice of cell, but a position with an invalid height is still
  // refused.
  if (!Finite(position)) return -1;
  const int x = GridCoord(position.x, corner_.x, cell_, width_);
  const int z = GridCoord(position.z, corner_.y, cell_, depth_);
  if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
  return z * width_ + x;
}

glm::vec3 RoutePlanner::CellCentre(int index) const {
  const int x = index % width_;
  const int z = index / width_;
  return {corner_.x + (static_cast<float>(x) + 0.5f) * cell_,
          ground_[static_cast<std::size_t>(index)],
          corner_.y + (static_cast<float>(z) + 0.5f) * cell_};
}

int RoutePlanner::NearestWalkable(int index) const {
  const int x = index % width_;
  const int z = index / width_;
  if (IsWalkable(x, z)) return index;
  // A position beside an obstacle may lie inside the grown margin. Searching the margin plus 3
  // cells usually gets out of it; with a margin of 2 that is 5 rings.
  const int reach = inflateCells_ + 3;
  for (int ring = 1; ring <= reach; ++ring) {
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int dz = -ring; dz <= ring; ++dz) {
      for (int dx = -ring; dx <= ring; ++dx) {
        // Visits only the border of the square, since the earlier rings covered the inside.
        if (std::max(std::abs(dx), std::abs(dz)) != ring || !IsWalkable(x + dx, z + dz)) continue;
        if (dx * dx + dz * dz < bestDistance) {
          bestDistance = dx * dx + dz * dz;
          best = (z + dz) * width_ + x + dx;
        }
      }
    }
    // The first ring with a walkable cell decides, and distance is compared only within it: a
    // corner of ring 3 wins over a straight cell of ring 4.
    if (best >= 0) return best;
  }
  return -1;
}

bool RoutePlanner::LineOfSight(int from, int to, float maxWeight) const {
  const int ax = from % width_;
  const int az = from / width_;
  const int bx = to % width_;
  const int bz = to / width_;
  const float dx = static_cast<float>(bx - ax);
  const float dz = static_cast<float>(bz - az);
  // An axis without movement gets step 0 and a next crossing at Never, so the walk does not pick
  // it.
  const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int stepZ = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  constexpr float Never = std::numeric_limits<float>::max();
  // Walk the cells the segment between the two centres crosses (start half a cell in).
  const float deltaX = stepX != 0 ? 1.0f / std::abs(dx) : Never;
  const float deltaZ = stepZ != 0 ? 1.0f / std::abs(dz) : Never;
  // Next crossings are fractions of the segment. From (0, 0) to (4, 2) the steps are 0.25 and 0.5
  // and the first crossings 0.125 and 0.25, so the walk visits (1, 0), (1, 1), (2, 1), (3, 1), (3,
  // 2) and (4, 2).
  float nextX = stepX != 0 ? 0.5f * deltaX : Never;
  float nextZ = stepZ != 0 ? 0.5f * deltaZ : Never;
  int x = ax;
  int z = az;
  // The walk needs at most one step per column and row, with a little to spare. If rounding made
  // it miss the end it would stop and report no sight.
  const int limit = std::abs(bx - ax) + std::abs(bz - az) + 2;
  for (int i = 0; i <= limit; ++i) {
    if (!IsWalkable(x, z)) return false;
    // A dear cell ends the sight just as a blocked one does, which lets Corners keep a route on
    // cheap ground.
    if (weight_[static_cast<std::size_t>(z * width_ + x)] > maxWeight) return false;
    if (x == bx && z == bz) return true;
    // Both values are sums of rounded fractions, so equality needs a tolerance.
    if (std::abs(nextX - nextZ) < 1e-5f) {
      // Through a corner: both cells beside it must be free, or the route would clip them.
      if (!IsWalkable(x + stepX, z) || !IsWalkable(x, z + stepZ)) return false;
      x += stepX;
      z += stepZ;
      nextX += deltaX;
      nextZ += deltaZ;
    } else if (nextX < nextZ) {
      x += stepX;
      nextX += deltaX;
    } else {
      z += stepZ;
      nextZ += deltaZ;
    }
  }
  return false;
}

bool RoutePlanner::Search(int start, int goal) {
  // Raising the stamp makes all marks of earlier searches stale without clearing the arrays. When
  // it wraps to 0, old marks could match again, so they are wiped once. cost_ and parent_ hold
  // valid data only where seen_ equals the stamp.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    std::fill(closed_.begin(), closed_.end(), 0u);
    stamp_ = 1;
  }
  expanded_ = 0;
  const int gx = goal % width_;
  const int gz = goal / width_;
  // Octile distance, nudged up by a thousandth: among the many equally short routes of an
  // open grid the search then follows one instead of widening over all of them.
  const float scale = cell_ * 1.001f;
  // For a goal 5 columns and 2 rows away this is 3 straight and 2 diagonal steps, about 5.83
  // cells. As weights are at least 1, it exceeds the true cost by no more than the added
  // thousandth.
  auto estimate = [&](int x, int z) {
    const int ddx = std::abs(x - gx);
    const int ddz = std::abs(z - gz);
    const int low = std::min(ddx, ddz);
    return scale *
           (static_cast<float>(std::max(ddx, ddz) - low) + Diagonal * static_cast<float>(low));
  };
  // The standard heap keeps its largest item in front; the reversed comparison brings the lowest
  // estimate there.
  const auto later = [](const Open& a, const Open& b) { return a.estimate > b.estimate; };
  open_.clear();
  const auto s = static_cast<std::size_t>(start);
  cost_[s] = 0.0f;
  parent_[s] = -1;
  seen_[s] = stamp_;
  open_.push_back({estimate(start % width_, start / width_), start});
  // The four straight steps come first, in the order +x, -x, +z, -z. The tests on d < 4 and the
  // indices into `free` below depend on this order.
  static constexpr int Dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int Dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  const float straight = cell_;
  const float diagonal = cell_ * Diagonal;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const int current = open_.back().index;
    open_.pop_back();
    const auto c = static_cast<std::size_t>(current);
    // A cheaper way to a cell adds a second entry and leaves the old one in the heap. The cheaper
    // entry comes out first, and the leftovers are dropped here.
    if (closed_[c] == stamp_) continue;
    closed_[c] = stamp_;
    ++expanded_;
    // Tested when the goal is taken out, not when it is first reached, since a cheaper way may
    // still turn up in between.
    if (current == goal) return true;
    const int x = current % width_;
    const int z = current / width_;
    const float here = cost_[c];
    bool free[4];
    for (int d = 0; d < 4; ++d) free[d] = IsWalkable(x + Dx[d], z + Dz[d]);
    for (int d = 0; d < 8; ++d) {
      const int nx = x + Dx[d];
      const int nz = z + Dz[d];
      if (d < 4) {
        if (!free[d]) continue;
      } else {
        // No cutting corners past an obstacle.
        const bool sideX = free[Dx[d] > 0 ? 0 : 1];
        // For the step (1, -1) the cells to check are +x, free[0], and -z, free[3].
        const bool sideZ = free[Dz[d] > 0 ? 2 : 3];
        if (!sideX || !sideZ || !IsWalkable(nx, nz)) continue;
      }
      const int next = nz * width_ + nx;
      const auto n = static_cast<std::size_t>(next);
      if (closed_[n] == stamp_) continue;
      // A step costs its length at the mean of the two cells' weights.
      const float weight = 0.5f * (weight_[c] + weight_[n]);
      // A straight step of 0.5 m from a cell of weight 1 to one of weight 3 costs 0.5 * 2 = 1.
      const float cost = here + (d < 4 ? straight : diagonal) * weight;
      if (seen_[n] == stamp_ && cost >= cost_[n]) continue;
      seen_[n] = stamp_;
      cost_[n] = cost;
      parent_[n] = current;
      open_.push_back({cost + estimate(nx, nz), next});
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }
  return false;
}

void RoutePlanner::Corners(int start, int goal, const glm::vec3& from, const glm::vec3& to,
                           std::vector<glm::vec3>* corners) const {
  std::vector<int> cells;
  // Parents lead from the goal back to the start, whose parent is -1, so the chain is reversed
  // afterwards.
  for (int at = goal; at >= 0; at = parent_[static_cast<std::size_t>(at)]) {
    cells.push_back(at);
    if (at == start) break;
  }
  std::reverse(cells.begin(), cells.end());
  corners->clear();
  // The first and last corners keep the exact x and z that were asked for, while their height
  // comes from the walkable cell used instead.
  corners->push_back({from.x, ground_[static_cast<std::size_t>(start)], from.z});
  // Pull the string: keep a cell only where the straight line from the last corner is blocked.
  // A straight line may cross only ground no dearer than the cells it replaces, so that a
  // route that kept to a road is not pulled off it across the fields.
  const auto weight = [&](std::size_t k) { return weight_[static_cast<std::size_t>(cells[k])]; };
  std::size_t anchor = 0;
  float dearest = cells.empty() ? 1.0f : weight(0);
  for (std::size_t k = 1; k < cells.size(); ++k) {
    dearest = std::max(dearest, weight(k));
    if (LineOfSight(cells[anchor], cells[k], dearest)) continue;
    // The last cell still in sight becomes the corner. Neighbouring cells of the route see each
    // other, because LineOfSight applies the same corner rule as Search, so cell k need not be
    // tested again from the new anchor.
    corners->push_back(CellCentre(cells[k - 1]));
    anchor = k - 1;
    // The limit starts afresh for the new stretch; carrying the old maximum over would allow
    // shortcuts across ground dearer than what this stretch crosses.
    dearest = std::max(weight(anchor), weight(k));
  }
  // Added even when start and goal share a cell, so a found route has at least two corners.
  corners->push_back({to.x, ground_[static_cast<std::size_t>(goal)], to.z});
}

bool RoutePlanner::FindPath(const glm::vec3& from, const glm::vec3& to,
                            std::vector<glm::vec3>* corners) {
  // Cleared before any check, so a failed call leaves an empty list and not an old route.
  if (corners != nullptr) corners->clear();
  if (!built()) return false;
  int start = CellIndex(from);
  int goal = CellIndex(to);
  // A position off the grid fails here; only positions on the grid are moved to a walkable cell.
  if (start < 0 || goal < 0) return false;
  start = NearestWalkable(start);
  goal = NearestWalkable(goal);
  if (start < 0 || goal < 0 || !Search(start, goal)) return false;
  // Without a list only the answer is wanted, and the corner work is skipped.
  if (corners != nullptr) Corners(start, goal, from, to, corners);
  return true;
}

bool RoutePlanner::HasPath(const glm::vec3& from, const glm::vec3& to) {
  // Costs a full search, and overwrites the planner's search arrays like one.
  return FindPath(from, to, nullptr);
}

// ---------------------------------------------------------------------------------------

std::shared_ptr<RoutePlanner> NavSurface::planner() {
  // Built once and kept, so later changes to the settings or the terrain do not reach this
  // planner.
  if (planner_ != nullptr) return planner_;
  const auto* collider = gameObject().GetComponentInChildren<physics::TerrainCollider>(true);
  // A failure is not remembered: the next call looks for the terrain again.
  if (collider == nullptr || collider->terrain() == nullptr) return nullptr;
  planner_ = std::make_shared<RoutePlanner>();
  planner_->Build(*collider->terrain(), settings, physics::PhysicsWorld::Current());
  return planner_;
}

NavSurface* NavSurface::Find() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindObjectOfType<NavSurface>() : nullptr;
}

void NavAgent::SetDestination(const glm::vec3& destination) {
  // Only stores the point; planning waits until corners() is called.
  destination_ = destination;
  hasDestination_ = true;
}

void NavAgent::Replan() {
  // A planner set on the agent comes before the one of the scene's surface.
  std::shared_ptr<RoutePlanner> use = planner;
  if (use == nullptr) {
    if (NavSurface* surface = NavSurface::Find()) use = surface->planner();
  }
  const glm::vec3 from = transform().position();
  corners_.clear();
  // Leaves planned_ as it is, so an agent that has not planned yet tries again at its next call.
  if (use == nullptr) return;
  use->FindPath(from, destination_, &corners_);
  // Noted even when no route was found. A failed search is then repeated only after the agent or
  // the destination has moved more than repathDistanceM, not on each call.
  plannedFrom_ = from;
  plannedTo_ = destination_;
  planned_ = true;
}

const std::vector<glm::vec3>& NavAgent::corners() {
  if (!hasDestination_) {
    corners_.clear();
    return corners_;
  }
  const glm::vec3 at = transform().position();
  // Distances are measured from where the last plan was made, so many small moves add up and
  // trigger a new one.
  if (!planned_ || glm::length(at - plannedFrom_) > repathDistanceM ||
      glm::length(destination_ - plannedTo_) > repathDistanceM) {
    Replan();
  } else if (!corners_.empty()) {
    // Between plans the first corner follows the agent in x and z and keeps its planned height, so
    // the route still begins where the agent stands.
    corners_.front() = glm::vec3(at.x, corners_.front().y, at.z);
  }
  return corners_;
}

// Goes through corners(), so asking can start a search.
bool NavAgent::hasPath() { return !corners().empty(); }

}  // namespace trailhead::nav
