#include "platform/render/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace trailhead::render {
namespace {

// Larger textures (photos, baked maps) are drawn whole: their summary would cost more memory
// than the pixels it could save.
constexpr int MaxSummarisedTexels = 512 * 512;

}  // namespace

bool UiTexture::AnyVisible(glm::vec2 uvMin, glm::vec2 uvMax) const {
  const int width = image.width;
  const int height = image.height;
  if (renderTargetId != 0 || width <= 0 || height <= 0 || width * height > MaxSummarisedTexels ||
      image.rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return true;
  const auto stride = static_cast<std::size_t>(width) + 1;
  if (summarisedVersion_ != version || visibleSums_.size() != stride * (height + 1)) {
    visibleSums_.assign(stride * (height + 1), 0);
    for (int y = 0; y < height; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < width; ++x) {
        const std::size_t texel = (static_cast<std::size_t>(y) * width + x) * 4 + 3;
        row += image.rgba[texel] > 0 ? 1u : 0u;
        visibleSums_[(y + 1) * stride + x + 1] = visibleSums_[y * stride + x + 1] + row;
      }
    }
    summarisedVersion_ = version;
  }
  // A bilinear lookup at u reads the texels either side of u × width − ½.
  const auto first = [](float uv, int size) {
    return std::clamp(static_cast<int>(std::floor(uv * static_cast<float>(size) - 0.5f)), 0,
                      size - 1);
  };
  const auto last = [](float uv, int size) {
    return std::clamp(static_cast<int>(std::floor(uv * static_cast<float>(size) - 0.5f)) + 1, 0,
                      size - 1);
  };
  const glm::vec2 lo = glm::min(uvMin, uvMax);
  const glm::vec2 hi = glm::max(uvMin, uvMax);
  const std::size_t x0 = static_cast<std::size_t>(first(lo.x, width));
  const std::size_t x1 = static_cast<std::size_t>(last(hi.x, width)) + 1;
  const std::size_t y0 = static_cast<std::size_t>(first(lo.y, height));
  const std::size_t y1 = static_cast<std::size_t>(last(hi.y, height)) + 1;
  const std::uint32_t visible = visibleSums_[y1 * stride + x1] - visibleSums_[y0 * stride + x1] -
                                visibleSums_[y1 * stride + x0] + visibleSums_[y0 * stride + x0];
  return visible > 0;
}

}  // namespace trailhead::render
