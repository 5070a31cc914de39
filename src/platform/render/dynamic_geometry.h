#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/particle_system.h"

namespace trailhead::render {

/// A vertex of the unlit geometry rebuilt every frame. A UV below zero turns the round mask
/// off.
struct ColorVertex {
  glm::vec3 position{0.0f};
  glm::vec4 color{1.0f};
  glm::vec2 uv{-1.0f};
};

/// Triangles of camera-facing geometry, appended to one batch per frame and camera.
struct ColorBatch {
  std::vector<ColorVertex> vertices;
  std::vector<std::uint32_t> indices;
  /// Empties the batch, keeping its memory.
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

/// A polyline (world metres) as a band `width` wide that faces `eye`. Any thread.
void AppendLine(ColorBatch& batch, const std::vector<glm::vec3>& points, bool loop, float width,
                const glm::vec4& color, const glm::vec3& eye);

/// The particles of one system: billboards square to the camera's right and up axes, or
/// streaks along their motion facing `eye`. Any thread.
void AppendParticles(ColorBatch& batch, const std::vector<Particle>& particles,
                     const ParticleSettings& settings, const glm::vec3& eye,
                     const glm::vec3& cameraRight, const glm::vec3& cameraUp);

}  // namespace trailhead::render
