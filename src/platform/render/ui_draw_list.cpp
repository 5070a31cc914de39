/*
 * Answers two questions about a box of texture coordinates from the CPU pixels: can it draw
 * anything, and is it one flat colour? Both paths pass Summarisable first, then turn the box into
 * whole texels with TexelsRead. Visibility comes from a table of running counts, flat colour from
 * a scan whose answer is kept per box. These stores are mutable members filled inside const
 * methods and tied to `version`, so pixels changed without a new version can get stale answers.
 */
#include "platform/render/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace trailhead::render {
namespace {

// Larger textures (photos, baked maps) are drawn whole: their summary would cost more memory
// than the pixels it could save.
constexpr int MaxSummarisedTexels = 512 * 512;
// A larger box is almost never one colour, and would cost more to look through than it saves.
constexpr int MaxUniformScanTexels = 128 * 128;

}  // namespace

// The byte count is checked against the stated size because the scans index `rgba` from width and
// height alone; an image that carries only a size is refused here.
bool UiTexture::Summarisable() const {
  const int width = image.width;
  const int height = image.height;
  return renderTargetId == 0 && width > 0 && height > 0 && width * height <= MaxSummarisedTexels &&
         image.rgba.size() >=
             static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// The result is half-open and holds at least one texel, since both ends are clamped into the
// image. With width 4 and u from 0.25 to 0.5, first gives floor(0.5) = 0 and last gives floor(1.5)
// + 1 = 2, so x runs over [0, 3).
UiTexture::TexelBox UiTexture::TexelsRead(glm::vec2 uvMin, glm::vec2 uvMax) const {
  // A bilinear lookup at u reads the texels either side of u × width − ½.
  const auto first = [](float uv, int size) {
    return std::clamp(static_cast<int>(std::floor(uv * static_cast<float>(size) - 0.5f)), 0,
                      size - 1);
  };
  const auto last = [](float uv, int size) {
    return std::clamp(static_cast<int>(std::floor(uv * static_cast<float>(size) - 0.5f)) + 1, 0,
                      size - 1);
  };
  // Mirrored sprites pass their corners swapped; sorting them keeps the box from turning inside
  // out.
  const glm::vec2 lo = glm::min(uvMin, uvMax);
  const glm::vec2 hi = glm::max(uvMin, uvMax);
  return {first(lo.x, image.width), first(lo.y, image.height), last(hi.x, image.width) + 1,
          last(hi.y, image.height) + 1};
}

bool UiTexture::AnyVisible(glm::vec2 uvMin, glm::vec2 uvMax) const {
  if (!Summarisable()) return true;
  const int width = image.width;
  const int height = image.height;
  const auto stride = static_cast<std::size_t>(width) + 1;
  // `version` starts at 1 and summarisedVersion_ at 0, so the first call builds the table.
  if (summarisedVersion_ != version || visibleSums_.size() != stride * (height + 1)) {
    // Row 0 and column 0 stay zero, which lets boxes touching the top or left edge use the same
    // subtraction as the others.
    visibleSums_.assign(stride * (height + 1), 0);
    for (int y = 0; y < height; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < width; ++x) {
        const std::size_t texel = (static_cast<std::size_t>(y) * width + x) * 4 + 3;
        // An alpha of 1 out of 255 already counts as visible.
        row += image.rgba[texel] > 0 ? 1u : 0u;
        visibleSums_[(y + 1) * stride + x + 1] = visibleSums_[y * stride + x + 1] + row;
      }
    }
    summarisedVersion_ = version;
  }
  const TexelBox box = TexelsRead(uvMin, uvMax);
  const auto x0 = static_cast<std::size_t>(box.x0);
  const auto x1 = static_cast<std::size_t>(box.x1);
  const auto y0 = static_cast<std::size_t>(box.y0);
  const auto y1 = static_cast<std::size_t>(box.y1);
  // Takes the count up to the far corner, removes the parts above and to the left, and adds back
  // the corner removed twice. In a 2 × 2 image with only texel (1, 1) visible, the box [1, 2) ×
  // [1, 2) gives 1 - 0 - 0 + 0 = 1.
  const std::uint32_t visible = visibleSums_[y1 * stride + x1] - visibleSums_[y0 * stride + x1] -
                                visibleSums_[y1 * stride + x0] + visibleSums_[y0 * stride + x0];
  return visible > 0;
}

// Compares all four bytes with the box's first texel and stops at the first difference. Two
// see-through texels with different red values therefore count as different.
UiTexture::Uniformity UiTexture::ScanUniform(const TexelBox& box) const {
  const auto at = [this](int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)) *
                       4];
  };
  const std::uint8_t* reference = at(box.x0, box.y0);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      if (!std::equal(reference, reference + 4, at(x, y))) return {false, glm::vec4(0.0f)};
    }
  }
  return {true, glm::vec4(reference[0], reference[1], reference[2], reference[3]) / 255.0f};
}

bool UiTexture::UniformColor(glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4* color) const {
  if (!Summarisable()) return false;
  const TexelBox box = TexelsRead(uvMin, uvMax);
  // Checked before the cache, so large boxes are neither scanned nor stored: 128 × 128 still
  // passes, 200 × 100 does not.
  if ((box.x1 - box.x0) * (box.y1 - box.y0) > MaxUniformScanTexels) return false;
  // The keys hold only the box, not the version, so every old answer has to go at once.
  if (uniformityVersion_ != version) {
    uniformity_.clear();
    uniformityVersion_ = version;
  }
  const std::uint64_t key =
      static_cast<std::uint64_t>(box.x0) | static_cast<std::uint64_t>(box.y0) << 16 |
      static_cast<std::uint64_t>(box.x1) << 32 | static_cast<std::uint64_t>(box.y1) << 48;
  auto found = uniformity_.find(key);
  // Negative answers are kept too, which spares a repeated scan of a mixed box each frame.
  if (found == uniformity_.end()) found = uniformity_.emplace(key, ScanUniform(box)).first;
  if (found->second.uniform && color != nullptr) *color = found->second.color;
  return found->second.uniform;
}

}  // namespace trailhead::render
