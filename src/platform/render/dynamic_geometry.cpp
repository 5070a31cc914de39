/*
 * Builds camera-facing triangles on the CPU for lines and particles. Both append functions work
 * out four corners per segment or particle and hand them to Quad, which adds them to the caller's
 * batch. Nothing is cleared here, so several lines and systems can share one batch.
 */
#include "platform/render/dynamic_geometry.h"

#include <algorithm>

namespace trailhead::render {
namespace {

void Quad(ColorBatch& batch, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
          const glm::vec3& d, const glm::vec4& color, bool round) {
  // Indices count from the vertices already in the batch; the two triangles share the diagonal
  // from a to c.
  const auto first = static_cast<std::uint32_t>(batch.vertices.size());
  const glm::vec2 none{-1.0f};
  batch.vertices.push_back({a, color, round ? glm::vec2(0, 0) : none});
  batch.vertices.push_back({b, color, round ? glm::vec2(1, 0) : none});
  batch.vertices.push_back({c, color, round ? glm::vec2(1, 1) : none});
  batch.vertices.push_back({d, color, round ? glm::vec2(0, 1) : none});
  batch.indices.insert(batch.indices.end(),
                       {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The sideways half width of a band along `along` at `at` that faces the eye.
glm::vec3 FacingSide(const glm::vec3& along, const glm::vec3& at, const glm::vec3& eye,
                     float halfWidth) {
  // The cross product is at right angles to both the band and the line of sight. It vanishes when
  // the eye looks straight along the band, and a fixed X direction then avoids dividing by zero.
  glm::vec3 side = glm::cross(along, eye - at);
  const float length = glm::length(side);
  if (length < 1e-6f) return glm::vec3(halfWidth, 0.0f, 0.0f);
  return side * (halfWidth / length);
}

}  // namespace

void AppendLine(ColorBatch& batch, const std::vector<glm::vec3>& points, bool loop, float width,
                const glm::vec4& color, const glm::vec3& eye) {
  const std::size_t count = points.size();
  if (count < 2) return;
  // Four points give three segments, or four in a loop, where the modulo joins point 3 back to
  // point 0.
  const std::size_t segments = loop ? count : count - 1;
  const float half = width * 0.5f;
  for (std::size_t i = 0; i < segments; ++i) {
    const glm::vec3& a = points[i];
    const glm::vec3& b = points[(i + 1) % count];
    const glm::vec3 along = b - a;
    // Repeated points have no direction to build a band from.
    if (glm::length(along) < 1e-6f) continue;
    // The side is worked out at each end, since the direction to the eye differs between them.
    const glm::vec3 sideA = FacingSide(along, a, eye, half);
    const glm::vec3 sideB = FacingSide(along, b, eye, half);
    Quad(batch, a - sideA, a + sideA, b + sideB, b - sideB, color, false);
  }
}

void AppendParticles(ColorBatch& batch, const std::vector<Particle>& particles,
                     const ParticleSettings& settings, const glm::vec3& eye,
                     const glm::vec3& cameraRight, const glm::vec3& cameraUp) {
  batch.vertices.reserve(batch.vertices.size() + particles.size() * 4);
  batch.indices.reserve(batch.indices.size() + particles.size() * 6);
  for (const Particle& p : particles) {
    glm::vec4 color = p.color;
    if (settings.fadeOut) {
      const float left = 1.0f - p.age / p.lifetime;
      // Alpha stays full until the last quarter of the lifetime: at age 1.75 of 2 seconds, 0.125
      // is left and alpha is halved.
      color.a *= std::clamp(left * 4.0f, 0.0f, 1.0f);
    }
    if (settings.shape == ParticleShape::Streak) {
      // At 20 m/s and 0.05 streak seconds the tail lies 1 m behind. A particle at rest gives a
      // quad without area.
      const glm::vec3 tail = p.position - p.velocity * settings.streakSeconds;
      const glm::vec3 side = FacingSide(p.position - tail, p.position, eye, p.size);
      Quad(batch, tail - side, tail + side, p.position + side, p.position - side, color, false);
    } else {
      // Size is half the edge: a size of 0.1 draws a square 0.2 wide.
      const glm::vec3 r = cameraRight * p.size;
      const glm::vec3 u = cameraUp * p.size;
      Quad(batch, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
           color, settings.round);
    }
  }
}

}  // namespace trailhead::render
