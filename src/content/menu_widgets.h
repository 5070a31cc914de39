#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/scene_loader.h"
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

/// A rounded rectangle with its colours baked in, for 9-slicing: `fill` inside an outline
/// `outlineThickness` pixels wide that follows a corner of `radius` pixels on its outer edge.
/// Tinting it white keeps the colours.
ui::RoundedSprite BakedRoundedSprite(int radius, const glm::vec4& fill, const glm::vec4& outline,
                                     int outlineThickness);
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

/// A card: a rounded panel of `size` at the centre of `screen`, named "Card".
engine::GameObject& Card(engine::GameObject& screen, const ui::RoundedSprite& sprite,
                         glm::vec2 size, float opacity);
/// A card's title across its top, `inset` in from its edges, with a short rule under it.
void CardTitle(engine::GameObject& card, const std::string& text, const glm::vec4& color,
               const glm::vec4& ruleColor, float inset = Margin);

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

/// The loading screen of every scene change, over the whole of `parent`: the title, the
/// turning spinner, the bar and its value line, and the SceneLoader that drives them (it
/// starts once the screen is shown and goes on to the scene when done). Built inactive, so
/// that it cannot start a load while being built: the caller names the scene and shows it.
frontend::SceneLoader& LoadingScreen(engine::GameObject& parent, const ui::RoundedSprite& disc);

/// A screen over the whole canvas, dimming what lies below and taking the pointer; inactive.
engine::GameObject& Overlay(const std::string& name, engine::GameObject& root, float dim);

}  // namespace trailhead::content::widgets
