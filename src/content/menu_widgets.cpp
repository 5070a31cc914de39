/*
 * Supplies the parts from which the menu's screens are put together: rounded textures computed in
 * memory, and shapes, labels, buttons, cards and full-screen overlays laid out by anchor, size and
 * offset. Larger helpers rest on smaller ones: Shape makes an image that ignores the pointer, Disc
 * and the coin icons stack such shapes, and the button helpers all end in one MakeButton that
 * wires the click. Objects are created under the parent passed in, and the references returned
 * point at components on them, so they are good only while those objects exist.
 */
#include "content/menu_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "frontend/coins_updater.h"
#include "frontend/main_menu.h"
#include "platform/ui/canvas.h"
#include "world/coins_rotator.h"
#include "world/rotating_ui.h"

namespace trailhead::content::widgets {

glm::vec4 White() { return Rgb(0xFFFFFF); }
glm::vec4 MutedText() { return Rgb(0xC9D3DC); }

// Computes each pixel from its distance to an inner square, which gives round corners and straight
// edges with one formula. Fill and outline are baked into the texture.
ui::RoundedSprite BakedRoundedSprite(int radius, const glm::vec4& fill, const glm::vec4& outline,
                                     int outlineThickness) {
  // The radius on both sides and a core of two pixels: 42 for a radius of 20. The border returned
  // below is then 21, so the borders of opposite edges meet in the middle and no corner is
  // stretched.
  const int side = radius * 2 + 2;
  auto texture = std::make_shared<render::UiTexture>();
  texture->image.width = side;
  texture->image.height = side;
  texture->image.rgba.resize(static_cast<std::size_t>(side * side * 4));
  const float outer = static_cast<float>(radius);
  const float inner = static_cast<float>(radius - outlineThickness);
  const glm::vec2 lo(outer);
  const glm::vec2 hi(static_cast<float>(side) - outer);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Clamping finds the nearest point of the inner square, which spans 20 to 22 for a radius of
      // 20. Beside a straight edge this measures straight across; in a corner it measures from the
      // corner's centre.
      const float distance = glm::length(p - glm::clamp(p, lo, hi));
      // A ramp one pixel wide around the radius smooths the edge: for a radius of 20, a distance
      // of 19.5 gives 1, 20 gives 0.5 and 20.5 gives 0.
      const float coverage = std::clamp(outer - distance + 0.5f, 0.0f, 1.0f);
      const float inside = std::clamp(inner - distance + 0.5f, 0.0f, 1.0f);
      // Inside is 1 within the fill and falls to 0 over the outline. With a radius of 20 and a
      // thickness of 3, the change lies around a distance of 17.
      const glm::vec4 colour = glm::mix(outline, fill, inside);
      const auto at = static_cast<std::size_t>((y * side + x) * 4);
      // The colours must lie between 0 and 1. A channel of 1.1 would give 281, which does not fit
      // a byte and would wrap to 25.
      for (int c = 0; c < 3; ++c)
        texture->image.rgba[at + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround(colour[c] * 255.0f));
      // Coverage goes into alpha alone and the colour is left unmultiplied, so the soft edge fades
      // out without turning darker.
      texture->image.rgba[at + 3] =
          static_cast<std::uint8_t>(std::lround(coverage * colour.a * 255.0f));
    }
  }
  return {texture, glm::vec4(static_cast<float>(radius + 1))};
}

ui::RoundedSprite MakeRingSprite(int radius, int thickness) {
  // The clear fill is still white, so the ring's inner edge changes in alpha only. A clear black
  // would mix grey into those edge pixels.
  return BakedRoundedSprite(radius, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), glm::vec4(1.0f), thickness);
}

// The result is dereferenced unchecked, so the object must already have a RectTransform. Plain
// scene objects must not be passed here or to Place.
ui::RectTransform& RectOf(GameObject& object) { return *object.GetComponent<ui::RectTransform>(); }

void Place(GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  RectOf(object).Place(anchor, size, offset);
}

void UseSprite(ui::Image& image, const ui::RoundedSprite& sprite, bool sliced) {
  image.sprite = sprite.texture;
  // A zero border scales the picture as a whole. Setting it in both cases also keeps an image from
  // holding on to the border of an earlier sprite.
  image.border = sliced ? sprite.border : glm::vec4(0.0f);
}

ui::Image& Shape(const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                 glm::vec2 offset, const glm::vec4& color) {
  ui::Image& image = ui::UiFactory::CreateImage(name, parent, size, color);
  Place(image.gameObject(), anchor, size, offset);
  // Decorations must not catch clicks or drags meant for what lies under them. A caller that wants
  // the pointer turns this back on.
  image.raycastTarget = false;
  return image;
}

ui::Image& Disc(const std::string& name, GameObject& parent, const ui::RoundedSprite& disc,
                glm::vec2 anchor, float diameter, glm::vec2 offset, const glm::vec4& color) {
  ui::Image& image = Shape(name, parent, anchor, glm::vec2(diameter), offset, color);
  // Unsliced, so the whole disc scales to the diameter. With its border kept, the corners would
  // hold their own size and small discs would lose their shape.
  UseSprite(image, disc, false);
  return image;
}

void CoinIcon(GameObject& parent, const ui::RoundedSprite& disc, glm::vec2 anchor, float diameter,
              glm::vec2 offset) {
  // Three stacked discs make the coin. At a diameter of 100 the darker one is 74 and the gold one
  // on it 62, which leaves a dark ring 6 wide inside a gold edge. The inner two are children of
  // the first and move with it.
  ui::Image& coin = Disc("Coin", parent, disc, anchor, diameter, offset, Rgb(Palette::CoinGold));
  Disc("Rim", coin.gameObject(), disc, Centre, diameter * 0.74f, {0.0f, 0.0f}, Rgb(0xD99A1E));
  Disc("Face", coin.gameObject(), disc, Centre, diameter * 0.62f, {0.0f, 0.0f},
       Rgb(Palette::CoinGold));
}

ui::Image& Disc(const std::string& name, GameObject& parent, const Sprites& sprites,
                glm::vec2 anchor, float diameter, glm::vec2 offset, const glm::vec4& color) {
  return Disc(name, parent, sprites.disc, anchor, diameter, offset, color);
}

void CoinIcon(GameObject& parent, const Sprites& sprites, glm::vec2 anchor, float diameter,
              glm::vec2 offset) {
  CoinIcon(parent, sprites.disc, anchor, diameter, offset);
}

void SpinningCoinIcon(GameObject& parent, const Sprites& sprites, glm::vec2 anchor, float diameter,
                      glm::vec2 offset) {
  // The rotator goes on a holder with the coin centred in it, so the coin's layers turn together
  // about their own middle, wherever the anchor puts the holder.
  GameObject& holder = ui::UiFactory::CreateObject("CoinSpin", parent);
  Place(holder, anchor, glm::vec2(diameter), offset);
  CoinIcon(holder, sprites.disc, Centre, diameter, {0.0f, 0.0f});
  holder.AddComponent<world::CoinsRotator>();
}

ui::Text& Label(const std::string& name, GameObject& parent, const std::string& text,
                const LabelStyle& style, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  ui::Text& label = ui::UiFactory::CreateText(name, parent, text, style.fontSize, style.alignment);
  Place(label.gameObject(), anchor, size, offset);
  label.color = style.color;
  label.fontStyle = style.bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  return label;
}

ui::Text& FittedLabel(const std::string& name, GameObject& parent, const std::string& text,
                      const LabelStyle& style, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  ui::Text& label = Label(name, parent, text, style, anchor, size, offset);
  label.wrap = false;
  label.bestFit = true;
  // The lower limit must not exceed the wanted size: a style of 40 may shrink to 22, while a style
  // of 18 stays at 18.
  label.minFontSize = std::min(style.fontSize, 22.0f);
  return label;
}

ui::Text& LabelOf(ui::Button& button) {
  // Takes the first text found and dereferences it unchecked, so the button must have one. Extra
  // texts added to a button could be found in its place.
  return *button.gameObject().GetComponentInChildren<ui::Text>(true);
}

ui::Text& BodyText(GameObject& card, const std::string& text, float top, float height,
                   float sideInset) {
  // Reads sizeDelta as the card's width, which holds for cards made with a fixed size as in this
  // code, not for one stretched to its parent. A width of 1000 and an inset of 40 leave 920.
  const float width = RectOf(card).sizeDelta.x - 2.0f * sideInset;
  ui::Text& body = Label("Message", card, text, {40.0f, ui::TextAnchor::UpperCenter, MutedText()},
                         Top, {width, height}, {0.0f, top});
  body.wrap = true;
  body.lineSpacing = 1.15f;
  return body;
}

ui::Text& CoinsLabel(GameObject& parent, float fontSize, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 offset) {
  ui::Text& coins = FittedLabel(
      "CoinsText", parent, "0",
      {fontSize, ui::TextAnchor::MiddleLeft, Rgb(Palette::CoinGold), true}, anchor, size, offset);
  // The updater sits on the label's own object and writes to that label, so every coin label made
  // here needs no further wiring by its screen.
  coins.gameObject().AddComponent<frontend::CoinsUpdater>().coinsText = &coins;
  return coins;
}

ui::Button& MakeButton(GameObject& parent, const ui::RoundedSprite& sprite, const ButtonLook& look,
                       std::function<void()> action) {
  ui::Button& button =
      ui::UiFactory::CreateButton(look.name, parent, look.caption, look.style, look.size);
  Place(button.gameObject(), look.anchor, look.size, look.offset);
  // A button without an image on its own object is accepted and simply keeps its look.
  if (auto* background = button.gameObject().GetComponent<ui::Image>())
    UseSprite(*background, sprite);
  // Leave the label some room from the rounded edges.
  ui::Text& label = LabelOf(button);
  RectOf(label.gameObject()).FillParent(12.0f);
  label.wrap = false;
  // Calling an empty std::function throws, so the action is tested at each click. Callers may pass
  // {} and attach the behaviour as a component instead.
  button.onClick.AddListener([action = std::move(action)] {
    if (action) action();
  });
  return button;
}

ui::Button& MakeButton(GameObject& parent, const Sprites& sprites, const ButtonLook& look,
                       std::function<void()> action) {
  return MakeButton(parent, sprites.button, look, std::move(action));
}

ui::Button& BackButton(GameObject& screen, const Sprites& sprites, const std::string& name,
                       float width, std::function<void()> action) {
  return MakeButton(screen, sprites,
                    {name,
                     "\u25C0  BACK",
                     ui::ButtonStyle::Secondary,
                     TopLeft,
                     {width, ButtonHeight},
                     {Margin, -Margin}},
                    std::move(action));
}

ui::Button& EngagementCloseButton(GameObject& card, const Sprites& sprites, const std::string& name,
                                  glm::vec2 offset, std::function<void()> close) {
  return MakeButton(
      card, sprites,
      {name, "CLOSE", ui::ButtonStyle::Secondary, Bottom, {360.0f, EngagementButtonHeight}, offset},
      [close = std::move(close)] {
        // Runs before the close action and also when that action is empty. The other button
        // helpers here do not make this call.
        frontend::PlayButtonClick();
        if (close) close();
      });
}

std::vector<ui::Button*> DialogButtons(GameObject& card, const Sprites& sprites, glm::vec2 size,
                                       const std::vector<DialogButton>& buttons) {
  // The pointers come back in the order of the input, so a caller can match them to its list by
  // index. The list is const, so each action is copied into its button.
  std::vector<ui::Button*> made;
  for (const DialogButton& button : buttons) {
    made.push_back(
        &MakeButton(card, sprites,
                    {button.name, button.caption, button.style, Bottom, size, {button.x, Margin}},
                    button.action));
  }
  return made;
}

GameObject& Card(GameObject& screen, const ui::RoundedSprite& sprite, glm::vec2 size,
                 float opacity) {
  // Unlike PlacedCard, this sets no anchor or offset, so the card stays where the factory puts it.
  ui::Image& card =
      ui::UiFactory::CreateImage("Card", screen, size, Rgb(Palette::UiPanel, opacity));
  UseSprite(card, sprite);
  return card.gameObject();
}

GameObject& Card(GameObject& screen, const Sprites& sprites, glm::vec2 size, float opacity) {
  return Card(screen, sprites.card, size, opacity);
}

GameObject& PlacedCard(const std::string& name, GameObject& parent, const Sprites& sprites,
                       glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, float opacity) {
  ui::Image& card = ui::UiFactory::CreateImage(name, parent, size, Rgb(Palette::UiPanel, opacity));
  UseSprite(card, sprites.card);
  Place(card.gameObject(), anchor, size, offset);
  return card.gameObject();
}

void CardTitle(GameObject& card, const std::string& text, const glm::vec4& color,
               const glm::vec4& ruleColor, const TitleLook& look) {
  const float width = RectOf(card).sizeDelta.x - 2.0f * look.inset;
  FittedLabel("Title", card, text, {look.fontSize, ui::TextAnchor::MiddleCenter, color, true}, Top,
              {width, look.height}, {0.0f, -look.inset});
  // The rule hangs below the title by the sum of the three values: an inset of 40, a height of 80
  // and a gap of 8 put it at -128.
  Shape("Title Rule", card, Top, {140.0f, 6.0f}, {0.0f, -look.inset - look.height - look.ruleGap},
        ruleColor);
}

void CardTitle(GameObject& card, const std::string& text, const glm::vec4& color,
               const glm::vec4& ruleColor, float inset) {
  CardTitle(card, text, color, ruleColor, TitleLook{inset});
}

void CardTitle(GameObject& card, const std::string& text, const glm::vec4& color) {
  CardTitle(card, text, color, Rgb(Palette::PrimaryButton));
}

frontend::LoadingSpinner& Spinner(GameObject& parent, const ui::RoundedSprite& disc,
                                  glm::vec2 offset) {
  GameObject& spinner = ui::UiFactory::CreateObject("Spinner", parent);
  Place(spinner, Centre, {150.0f, 150.0f}, offset);
  auto& turning = spinner.AddComponent<frontend::LoadingSpinner>();
  constexpr int Dots = 8;
  constexpr float Radius = 58.0f;
  for (int i = 0; i < Dots; ++i) {
    // Sine for x and cosine for y start the circle at the top and run clockwise: dot 0 is at (0,
    // 58), dot 2 at (58, 0). The dots are stored in this order, so changing it would change the
    // order of the chase.
    const float angle = 6.2831853f * static_cast<float>(i) / Dots;
    turning.dots.emplace_back(&Disc("Dot", spinner, disc, Centre, 26.0f,
                                    {Radius * std::sin(angle), Radius * std::cos(angle)},
                                    Rgb(Palette::PrimaryButton)));
  }
  // The ring also turns slowly against the chase, clockwise on screen.
  spinner.AddComponent<world::RotatingUI>().rotationSpeed = -1.5f;
  return turning;
}

frontend::SceneLoader& LoadingScreen(GameObject& parent, const ui::RoundedSprite& disc) {
  GameObject& panel = ui::UiFactory::CreateObject("LoadingPanel", parent);
  // Switched off before the loader is added, because the loader is set to run at its start and
  // gets its bar and label only further down.
  panel.SetActive(false);
  RectOf(panel).FillParent();
  panel.AddComponent<ui::Image>().color = Rgb(Palette::UiPanel);

  Label("Title", panel, "<color=#F29E1F>TRAIL</color>HEAD",
        {150.0f, ui::TextAnchor::MiddleCenter, White(), true}, Centre, {1400.0f, 190.0f},
        {0.0f, 190.0f});
  Label("Subtitle", panel, "Off-road missions", {44.0f, ui::TextAnchor::MiddleCenter, MutedText()},
        Centre, {1000.0f, 60.0f}, {0.0f, 70.0f});
  Spinner(panel, disc, {0.0f, -70.0f});

  const glm::vec2 barSize{900.0f, 36.0f};
  const glm::vec2 barAt{0.0f, -210.0f};
  Shape("LoadingBarTrack", panel, Centre, barSize, barAt, Rgb(Palette::SecondaryButton));
  // The bar has the track's size and place and is made after it, so it covers the track from the
  // left as its fill amount grows from 0.
  ui::Image& bar = Shape("LoadingBar", panel, Centre, barSize, barAt, Rgb(Palette::PrimaryButton));
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.fillOrigin = ui::FillOrigin::Left;
  bar.fillAmount = 0.0f;
  ui::Text& value = FittedLabel("LoadingValueText", panel, "LOADING...     0%",
                                {40.0f, ui::TextAnchor::MiddleCenter, White(), true}, Centre,
                                {barSize.x, 60.0f}, {0.0f, barAt.y - 70.0f});

  auto& loader = panel.AddComponent<frontend::SceneLoader>();
  // The loader must be given both widgets before the panel is activated.
  loader.loadingBar_I = &bar;
  loader.loadingValue_T = &value;
  loader.executeInStart = true;
  loader.autoLoadNextSceneOnComplete = true;
  return loader;
}

GameObject& DimmedScreen(const std::string& name, GameObject& root, float dim) {
  // The screen keeps to its canvas's safe area; its dim reaches the window's edges, and takes
  // the pointer there too.
  GameObject& screen = ui::UiFactory::CreateObject(name, root);
  RectOf(screen).FillParent();
  // The dim is made first, so whatever a caller adds to the screen afterwards lies on top of it
  // and can still be clicked.
  ui::Image& backdrop = ui::UiFactory::CreatePanel("Dim", screen);
  backdrop.color = Rgb(Palette::UiPanel, dim);
  backdrop.gameObject().AddComponent<ui::FullWindow>();
  return screen;
}

GameObject& Overlay(const std::string& name, GameObject& root, float dim) {
  GameObject& object = DimmedScreen(name, root, dim);
  // Callers fill the overlay while it is inactive; it shows only once something activates the
  // returned object.
  object.SetActive(false);
  return object;
}

}  // namespace trailhead::content::widgets
