#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content::widgets {

// Anchors and spacing of the menu screens, in reference pixels (1920 × 1080).
inline constexpr glm::vec2 Centre{0.5f, 0.5f};
inline constexpr glm::vec2 Top{0.5f, 1.0f};
inline constexpr glm::vec2 Bottom{0.5f, 0.0f};
inline constexpr glm::vec2 Left{0.0f, 0.5f};
inline constexpr glm::vec2 Right{1.0f, 0.5f};
inline constexpr glm::vec2 TopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 TopRight{1.0f, 1.0f};
inline constexpr float Margin = 48.0f;
inline constexpr float Gap = 24.0f;
inline constexpr float ButtonHeight = 120.0f;

glm::vec4 White();
glm::vec4 MutedText();

/// A white rounded-rectangle outline (transparent inside) for 9-slicing: `thickness` pixels
/// wide, following a corner of `radius` pixels on its outer edge.
ui::RoundedSprite MakeRingSprite(int radius, int thickness);

ui::RectTransform& RectOf(engine::GameObject& object);
void Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset);
void UseSprite(ui::Image& image, const ui::RoundedSprite& sprite, bool sliced = true);
/// A decoration: drawn, never in the pointer's way.
ui::Image& Shape(const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                 glm::vec2 size, glm::vec2 offset, const glm::vec4& color);
ui::Image& Disc(const std::string& name, engine::GameObject& parent, const ui::RoundedSprite& disc,
                glm::vec2 anchor, float diameter, glm::vec2 offset, const glm::vec4& color);
/// The coin drawn as three discs, gold with a darker rim.
void CoinIcon(engine::GameObject& parent, const ui::RoundedSprite& disc, glm::vec2 anchor,
              float diameter, glm::vec2 offset);

struct LabelStyle {
  float fontSize = 40.0f;
  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
  glm::vec4 color{1.0f};
  bool bold = false;
};
ui::Text& Label(const std::string& name, engine::GameObject& parent, const std::string& text,
                const LabelStyle& style, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset);
/// A one-line label that shrinks rather than runs out of its rect.
ui::Text& FittedLabel(const std::string& name, engine::GameObject& parent, const std::string& text,
                      const LabelStyle& style, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset);
ui::Text& LabelOf(ui::Button& button);

struct ButtonLook {
  std::string name;
  std::string caption;
  ui::ButtonStyle style = ui::ButtonStyle::Secondary;
  glm::vec2 anchor = Centre;
  glm::vec2 size{360.0f, ButtonHeight};
  glm::vec2 offset{0.0f};
};
/// A rounded button whose click calls `action` (an empty one does nothing).
ui::Button& MakeButton(engine::GameObject& parent, const ui::RoundedSprite& sprite,
                       const ButtonLook& look, std::function<void()> action);

/// A ring of dots whose brightness runs around clockwise; real time, so that it turns even
/// while the game is paused.
class LoadingSpinner final : public engine::Component {
 public:
  std::vector<engine::Ref<ui::Image>> dots;
  float dotsPerSecond = 10.0f;

  /// Engine hook: moves the bright dot on.
  void Update() override;
};
/// Eight dots in a ring, 150 reference pixels across, driven by a LoadingSpinner.
LoadingSpinner& Spinner(engine::GameObject& parent, const ui::RoundedSprite& disc,
                        glm::vec2 offset);

/// A screen over the whole canvas, dimming what lies below and taking the pointer; inactive.
engine::GameObject& Overlay(const std::string& name, engine::GameObject& root, float dim);

}  // namespace trailhead::content::widgets
