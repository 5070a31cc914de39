#pragma once

#include <memory>
#include <span>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/render/ui_draw_list.h"
#include "platform/ui/rect_transform.h"

namespace trailhead::ui {

class Canvas;
class FontAtlas;
class FontLibrary;
class Graphic;
struct UiNode;

/// What a graphic draws into: the node being drawn (its rect, scales, clip and group alpha)
/// and the overlay's draw list. Consecutive geometry with one texture and one clip shares a
/// draw command; untextured quads join a font atlas's command through its white texels.
/// Made by the UI system for one overlay fill; main thread only.
class DrawContext {
 public:
  /// Appends to `list`; both must outlive the context.
  DrawContext(render::UiDrawList& list, FontLibrary& fonts);

  /// Moves to a node of a laid-out canvas; the graphics drawn next belong to it.
  void BeginNode(const UiNode& node, const Canvas& canvas);
  /// Whether the node lies wholly outside its masks (its graphics then draw nothing).
  bool clippedAway() const { return clippedAway_; }

  /// The node's rect in its local units (canvas units when nothing above is scaled).
  const Rect& localRect() const { return local_; }
  /// Window pixels per local unit along x and y.
  glm::vec2 pixelsPerUnit() const { return pixelsPerUnit_; }
  /// A local point (y up) to window pixels (y down).
  glm::vec2 LocalToWindow(glm::vec2 local) const;
  /// A local rect to window pixels.
  Rect LocalToWindow(const Rect& local) const;
  /// The graphic's colour as drawn: its draw colour with the groups' alpha applied.
  glm::vec4 FinalColor(const Graphic& graphic) const;
  FontLibrary& fonts() { return fonts_; }

  /// One quad, window pixels; `texture` nullptr draws plain colour.
  void AddQuad(const std::shared_ptr<const render::UiTexture>& texture, const Rect& pixels,
               glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);
  /// One plain-colour quad, window pixels.
  void AddSolidQuad(const Rect& pixels, glm::vec4 color);
  /// One glyph quad from a font atlas, window pixels.
  void AddGlyphQuad(const FontAtlas& atlas, const Rect& pixels, glm::vec2 uvMin, glm::vec2 uvMax,
                    glm::vec4 color);
  /// Triangles of window-pixel vertices; `indices` count from the first of `vertices`.
  void AddTriangles(const std::shared_ptr<const render::UiTexture>& texture,
                    std::span<const render::UiVertex> vertices,
                    std::span<const std::uint32_t> indices);

 private:
  render::UiDrawCommand& CommandFor(const render::UiTexture* texture,
                                    const std::shared_ptr<const render::UiTexture>* owner);
  void PushQuad(const Rect& pixels, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);

  render::UiDrawList& list_;
  FontLibrary& fonts_;
  std::unordered_map<const render::UiTexture*, glm::vec2> whiteTexels_;
  Rect local_;
  glm::vec2 origin_{0.0f};         // window pixels of local (0, 0)
  glm::vec2 pixelsPerUnit_{1.0f};  // y positive: flipped when mapping
  glm::vec4 clip_{0.0f};
  UiSpin spin_;
  bool spun_ = false;
  float alpha_ = 1.0f;
  bool clippedAway_ = false;
};

}  // namespace trailhead::ui
