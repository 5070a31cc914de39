#include "platform/render/sky_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl_shaders.h"

namespace trailhead::render {

std::vector<float> SkyRowEdges(float horizon, float pixelNdc) {
  std::vector<float> edges;
  for (int i = 0; i <= SkyEvenRows; ++i)
    edges.push_back(-1.0f + 2.0f * static_cast<float>(i) / SkyEvenRows);
  if (std::isfinite(horizon) && horizon > -1.5f && horizon < 1.5f) {
    for (float step = 2.0f / SkyEvenRows; step > 0.75f * pixelNdc; step *= 0.5f) {
      for (const float edge : {horizon - step, horizon + step}) edges.push_back(edge);
    }
    edges.push_back(horizon);
  }
  std::erase_if(edges, [](float edge) { return edge < -1.0f || edge > 1.0f; });
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end(),
                          [pixelNdc](float a, float b) { return b - a < 0.5f * pixelNdc; }),
              edges.end());
  edges.front() = -1.0f;
  edges.back() = 1.0f;
  if (edges.size() > static_cast<std::size_t>(MaxSkyRows) + 1) return SkyRowEdges(NAN, pixelNdc);
  return edges;
}

float SkyFloorNdc(const glm::mat4& inverseViewProjection, const glm::vec3& eye) {
  // A ray's rise, times the far point's w: linear across the view, as a plane through the eye
  // meets the far plane in a straight line.
  const auto rise = [&](float x, float y) {
    const glm::vec4 far = inverseViewProjection * glm::vec4(x, y, 1.0f, 1.0f);
    return far.y - eye.y * far.w;
  };
  const glm::vec4 centre = inverseViewProjection * glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  if (!std::isfinite(centre.w) || std::abs(centre.w) < 1e-12f) return -1.0f;
  const float sign = centre.w > 0.0f ? 1.0f : -1.0f;
  const float c = sign * rise(0.0f, 0.0f);
  const float a = sign * rise(1.0f, 0.0f) - c;
  const float b = sign * rise(0.0f, 1.0f) - c;
  // The horizon's slope across the view stays under 4 (about 76°), and up the view is up.
  if (!std::isfinite(a + b + c) || b <= 0.25f * std::abs(a) || b <= 1e-9f) return -1.0f;
  const float lowest = std::min(-(c - a) / b, -(c + a) / b);
  return std::clamp(lowest, -1.0f, 1.0f);
}

}  // namespace trailhead::render
