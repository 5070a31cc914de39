#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/loading_spinner.h"
#include "frontend/scene_loader.h"
#include "platform/engine/game_object.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content::widgets {

// The kit is used with these throughout; `using namespace widgets` brings them along.
using engine::GameObject;
using render::Palette;
using render::Rgb;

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

/// The rounded shapes most widgets are drawn with. Each sprite is one texture, shared by every
/// widget that uses it; a screen adds the shapes of its own.
struct Sprites {
  ui::RoundedSprite button = ui::MakeRoundedRectSprite(22);
  ui::RoundedSprite card = ui::MakeRoundedRectSprite(32);
  ui::RoundedSprite pill = ui::MakeRoundedRectSprite(52);
  ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
};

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
ui::Image& Disc(const std::string& name, engine::GameObject& parent, const Sprites& sprites,
                glm::vec2 anchor, float diameter, glm::vec2 offset, const glm::vec4& color);
/// The coin drawn as three discs, gold with a darker rim.
void CoinIcon(engine::GameObject& parent, const ui::RoundedSprite& disc, glm::vec2 anchor,
              float diameter, glm::vec2 offset);
void CoinIcon(engine::GameObject& parent, const Sprites& sprites, glm::vec2 anchor, float diameter,
              glm::vec2 offset);
/// The coin turning about its upright axis, as a coin spun on a table.
void SpinningCoinIcon(engine::GameObject& parent, const Sprites& sprites, glm::vec2 anchor,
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
/// A paragraph named "Message" across the top part of `card`, `sideInset` in from its sides.
ui::Text& BodyText(engine::GameObject& card, const std::string& text, float top, float height,
                   float sideInset = Margin + 20.0f);
/// The wallet's coins in gold, kept up to date, left-aligned in its rect.
ui::Text& CoinsLabel(engine::GameObject& parent, float fontSize, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 offset);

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
ui::Button& MakeButton(engine::GameObject& parent, const Sprites& sprites, const ButtonLook& look,
                       std::function<void()> action);
/// The "BACK" button at the top left corner of a screen, `width` wide.
ui::Button& BackButton(engine::GameObject& screen, const Sprites& sprites, const std::string& name,
                       float width, std::function<void()> action);

/// The CLOSE button along the bottom of an engagement screen's card, `offset` from its middle:
/// the menu's click, then `close`.
ui::Button& EngagementCloseButton(engine::GameObject& card, const Sprites& sprites,
                                  const std::string& name, glm::vec2 offset,
                                  std::function<void()> close);

/// One of a dialog's answers: its button, `x` from the card's middle.
struct DialogButton {
  std::string name;
  std::string caption;
  ui::ButtonStyle style = ui::ButtonStyle::Secondary;
  float x = 0.0f;
  std::function<void()> action;
};
/// A dialog's answers in a row along the bottom of `card`, each `size`, made in the given
/// order; returns them in that order.
std::vector<ui::Button*> DialogButtons(engine::GameObject& card, const Sprites& sprites,
                                       glm::vec2 size, const std::vector<DialogButton>& buttons);

/// A card: a rounded panel of `size` at the centre of `screen`, named "Card".
engine::GameObject& Card(engine::GameObject& screen, const ui::RoundedSprite& sprite,
                         glm::vec2 size, float opacity);
engine::GameObject& Card(engine::GameObject& screen, const Sprites& sprites, glm::vec2 size,
                         float opacity = render::Palette::UiPanelOpacity);
/// A card named `name`, placed in `parent`.
engine::GameObject& PlacedCard(const std::string& name, engine::GameObject& parent,
                               const Sprites& sprites, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 offset, float opacity = render::Palette::UiPanelOpacity);
/// How a card's title sits: `inset` in from the card's edges, `height` high, the rule
/// `ruleGap` under it.
struct TitleLook {
  float inset = Margin;
  float fontSize = 72.0f;
  float height = 100.0f;
  float ruleGap = 8.0f;
};
/// The selection screens' titles are a little smaller than the menu's own; the engagement
/// screens' sit higher in their cards.
inline constexpr TitleLook SelectionTitle{Margin, 64.0f, 96.0f};
inline constexpr TitleLook EngagementTitle{36.0f, 72.0f, 100.0f, 6.0f};
/// The engagement screens' buttons are a little taller than the others.
inline constexpr float EngagementButtonHeight = 130.0f;
/// Dialogs over busy screens are nearly opaque, so that what lies below does not show
/// through their text.
inline constexpr float SolidCardOpacity = 0.97f;
/// A card's title across its top, with a short rule under it.
void CardTitle(engine::GameObject& card, const std::string& text, const glm::vec4& color,
               const glm::vec4& ruleColor, const TitleLook& look);
void CardTitle(engine::GameObject& card, const std::string& text, const glm::vec4& color,
               const glm::vec4& ruleColor, float inset = Margin);
/// The same in the menu's own look, the rule in the buttons' orange.
void CardTitle(engine::GameObject& card, const std::string& text, const glm::vec4& color);

/// Eight dots in a ring, 150 reference pixels across, driven by a LoadingSpinner.
frontend::LoadingSpinner& Spinner(engine::GameObject& parent, const ui::RoundedSprite& disc,
                                  glm::vec2 offset);

/// The loading screen of every scene change, over the whole of `parent`: the title, the
/// turning spinner, the bar and its value line, and the SceneLoader that drives them (it
/// starts once the screen is shown and goes on to the scene when done). Built inactive, so
/// that it cannot start a load while being built: the caller names the scene and shows it.
frontend::SceneLoader& LoadingScreen(engine::GameObject& parent, const ui::RoundedSprite& disc);

/// A screen over the whole canvas, dimming what lies below and taking the pointer.
engine::GameObject& DimmedScreen(const std::string& name, engine::GameObject& root, float dim);
/// The same, built inactive.
engine::GameObject& Overlay(const std::string& name, engine::GameObject& root, float dim);

}  // namespace trailhead::content::widgets
