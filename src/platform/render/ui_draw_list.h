#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::render {

/// CPU pixels, RGBA 8 bits per channel, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// A texture the overlay draws with. The owner bumps `version` after changing the pixels so
/// that the renderer uploads them again. Main thread only.
struct UiTexture {
  Image image;
  std::uint64_t version = 1;
  bool smooth = true;  // linear filtering (text, photos); false: nearest
  /// Non-zero: a camera's render target (`RenderTexture::id`) whose latest frame is drawn in
  /// place of `image`, which then only carries the size.
  std::uint64_t renderTargetId = 0;

  /// Whether a bilinear lookup anywhere in the UV box from `uvMin` to `uvMax` (clamped to
  /// the edges) can read a texel that is not wholly see-through. True whenever it cannot
  /// tell (render targets, textures too large to summarise), so callers only leave out what
  /// certainly draws nothing. The summary behind it is built on first use and again after
  /// `version` changes; main thread only.
  bool AnyVisible(glm::vec2 uvMin, glm::vec2 uvMax) const;
  /// Whether every texel a bilinear lookup in the UV box can read has one and the same
  /// colour, which is then written to `color` (straight RGBA, 0 to 1): such a part draws the
  /// same in plain colour, which a software rasteriser shades without sampling. False
  /// whenever it cannot tell cheaply (render targets, large boxes). Answers are kept until
  /// `version` changes; main thread only.
  bool UniformColor(glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4* color) const;

 private:
  // Texels [x0, x1) × [y0, y1) that a bilinear lookup in the UV box reads.
  struct TexelBox {
    int x0, y0, x1, y1;
  };
  TexelBox TexelsRead(glm::vec2 uvMin, glm::vec2 uvMax) const;
  bool Summarisable() const;
  struct Uniformity {
    bool uniform;
    glm::vec4 color;
  };
  Uniformity ScanUniform(const TexelBox& box) const;

  // Visible texels (alpha above 0) counted over [0, x) × [0, y), (width + 1) × (height + 1).
  mutable std::vector<std::uint32_t> visibleSums_;
  mutable std::uint64_t summarisedVersion_ = 0;
  mutable std::unordered_map<std::uint64_t, Uniformity> uniformity_;
  mutable std::uint64_t uniformityVersion_ = 0;
};

/// One overlay vertex. Positions are window pixels, origin at the top left, y down.
struct UiVertex {
  glm::vec2 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};  // straight (not premultiplied) RGBA, 0 to 1
};

/// A run of indexed triangles drawn with one texture (none: plain colour) inside a clip
/// rectangle in window pixels (width or height 0: no clipping).
struct UiDrawCommand {
  std::shared_ptr<const UiTexture> texture;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  glm::vec4 clip{0.0f};  // x, y, width, height
};

/// What the overlay draws in one frame, back to front.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

/// Fills the overlay the renderer draws over the 3D view, once per rendered frame, on the
/// main thread. The UI layer implements it; the renderer holds a plain pointer that the owner
/// removes before it goes away.
class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  virtual void FillOverlay(UiDrawList& list, int windowWidth, int windowHeight) = 0;
};

}  // namespace trailhead::render
