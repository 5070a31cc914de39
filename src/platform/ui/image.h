#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/render/ui_draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::ui {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where filling starts. Horizontal fills use Left or Right (anything else reads as Left),
/// vertical fills Bottom or Top (anything else reads as Bottom), radial fills start from
/// the centre toward that edge.
enum class FillOrigin { Bottom, Right, Top, Left };

/// A coloured rectangle, optionally textured by a sprite (a whole UI texture or a sub-rect
/// of it), optionally 9-sliced, optionally partly filled (progress bars, radial timers).
/// Main thread only.
class Image : public Graphic {
 public:
  std::shared_ptr<const render::UiTexture> sprite;
  /// Texture pixels, top-left origin; empty: the whole texture.
  Rect spriteRect;
  /// 9-slice borders in texture pixels (left, bottom, right, top); zero: stretch it whole.
  /// Only without a fill.
  glm::vec4 border{0.0f};
  /// Texture pixels per canvas unit for the borders (2: borders half as big).
  float pixelsPerUnitMultiplier = 1.0f;
  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Bottom;
  /// 0 (nothing) to 1 (whole).
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  /// Keeps the sprite's proportions, centred in the rect.
  bool preserveAspect = false;

  /// The sprite's size in texture pixels (its sub-rect when set); zero without a sprite.
  glm::vec2 spriteSize() const;
  /// The rect actually covered, local units (the rect, or the aspect-fitted part of it).
  Rect DrawnRect(const Rect& rect) const;
  /// Adds the quad, the nine slices, or the fill's geometry.
  void Draw(DrawContext& context) override;

 private:
  glm::vec2 UvAt(const Rect& rect, glm::vec2 local) const;
  void DrawQuad(DrawContext& context, const Rect& rect, const Rect& part, glm::vec4 tinted) const;
  void DrawSliced(DrawContext& context, const Rect& rect, glm::vec4 tinted) const;
  void DrawRadial(DrawContext& context, const Rect& rect, glm::vec4 tinted) const;
};

/// The points of a radial fill of `rect` (centre first, then the rim in fill order), in the
/// rect's units, y up; empty for nothing filled. Any thread.
std::vector<glm::vec2> RadialFillPolygon(const Rect& rect, float amount, FillOrigin origin,
                                         bool clockwise);

/// Adds a panel: an Image in the UI panel colour (#101820 at 85 %) that takes the pointer,
/// so that nothing below it can be clicked.
Image& AddPanel(engine::GameObject& object);

/// A white rounded-rectangle sprite with 9-slice borders, for buttons and panels. Each call
/// makes a new texture: keep and share it. Main thread.
struct RoundedSprite {
  std::shared_ptr<const render::UiTexture> texture;
  glm::vec4 border{0.0f};
};
RoundedSprite MakeRoundedRectSprite(int radiusPixels);
/// The outline of the same shape, `thicknessPixels` wide (1 to the radius): 9-sliced it frames
/// a rounded rectangle, stretched whole it draws a ring. Each call makes a new texture.
RoundedSprite MakeRoundedOutlineSprite(int radiusPixels, int thicknessPixels);

}  // namespace trailhead::ui
