/*
 * Builds the widget tree of the driving interface in code and returns a GameplayHud that refers to
 * the widgets the game later fills, shows or hides. BuildGameplayHud creates the canvas and then
 * runs one builder per screen; they share the sprites, the actions that buttons fire and the hud
 * they fill in. Small helpers make the repeated pieces, such as strips, icons and end-card
 * buttons. Creation order decides what covers what, so the sequence of builders matters. Positions
 * are fixed canvas units that depend on each other, so a changed size usually means moving its
 * neighbours.
 */
#include "content/gameplay_hud.h"

#include "content/menu_widgets.h"
#include "content/promo_panels.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/render/palette.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/fill_remainder.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/offer_fit.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"
#include "world/completion_time.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

// Offsets count upwards and to the right from the anchor. A widget anchored at the top therefore
// takes -Margin to move down, and one anchored at the right takes -Margin to move left.
constexpr float Margin = 40.0f;  // canvas units from the screen's edges
constexpr float RowGap = 30.0f;
using widgets::Bottom;
using widgets::Centre;
using widgets::Left;
using widgets::Right;
using widgets::Top;
using widgets::TopLeft;
using widgets::TopRight;

// The map's round frame: a dark band round the disc with a thin orange line on it, each
// drawn as a whole circle (a ring sprite stretched, not sliced).
constexpr float MapFrameBand = 22.0f;  // canvas units

// The menus' shapes and the rings of the HUD's own; each sprite is one texture, shared by
// every widget of the interface that uses it.
struct HudSprites : widgets::Sprites {
  // The base brings the menu shapes, so a HudSprites can be passed to any helper that takes
  // widgets::Sprites. Only the builders that need one of these rings ask for the derived type.
  ui::RoundedSprite mapRing = widgets::MakeRingSprite(64, 9);
  ui::RoundedSprite mapInnerRing = widgets::MakeRingSprite(64, 2);
  ui::RoundedSprite barFrame = widgets::MakeRingSprite(12, 4);
  ui::RoundedSprite gaugeRing = widgets::MakeRingSprite(64, 8);
};

using widgets::Card;
using widgets::CoinIcon;
using widgets::Disc;
using widgets::FittedLabel;
using widgets::Label;
using widgets::LabelOf;
using widgets::LabelStyle;
using widgets::MakeButton;
using widgets::MutedText;
using widgets::Overlay;
using widgets::Place;
using widgets::RectOf;
using widgets::Shape;
using widgets::UseSprite;

// A screen over the view, dimming it, with a titled card in its middle.
struct CardScreen {
  const char* name;
  // Passed on to the overlay: the objective uses 0.35, the pause and end screens 0.6.
  float dim;
  glm::vec2 cardSize;
  const char* title;
  glm::vec4 titleColor;
};

// Builds the screen, hands it out through `screen`, and returns its card.
engine::GameObject& ScreenCard(engine::GameObject& root, const widgets::Sprites& sprites,
                               const CardScreen& look, engine::Ref<engine::GameObject>& screen) {
  engine::GameObject& object = Overlay(look.name, root, look.dim);
  // The caller's handle is the overlay, not the card, so switching the screen on or off takes the
  // dimming along. Content goes on the returned card.
  screen = &object;
  engine::GameObject& card = Card(object, sprites, look.cardSize);
  // The rule under the title takes the title's colour on these cards.
  widgets::CardTitle(card, look.title, look.titleColor, look.titleColor, Margin);
  return card;
}

// The coin and time rows share this size and the same columns. The caption ends at 36 + 320 = 356,
// the coin covers 380 to 452, and the number runs from 476 to 876, just inside the width of 880.
constexpr glm::vec2 CoinRowSize{880.0f, 104.0f};

// A caption, a coin and a number on a strip; returns the number's label.
ui::Text& CoinRow(engine::GameObject& card, const widgets::Sprites& sprites,
                  const std::string& rowName, const std::string& caption,
                  const std::string& valueName, float top, const glm::vec4& valueColor) {
  ui::Image& strip =
      Shape(rowName, card, Top, CoinRowSize, {0.0f, top}, Rgb(Palette::SecondaryButton, 0.7f));
  UseSprite(strip, sprites.button);
  engine::GameObject& row = strip.gameObject();
  FittedLabel("Caption", row, caption, {40.0f, ui::TextAnchor::MiddleLeft, MutedText(), true}, Left,
              {320.0f, 80.0f}, {36.0f, 0.0f});
  CoinIcon(row, sprites, Left, 72.0f, {380.0f, 0.0f});
  return FittedLabel(valueName, row, "0", {64.0f, ui::TextAnchor::MiddleLeft, valueColor, true},
                     Left, {400.0f, 96.0f}, {476.0f, 0.0f});
}

// How long the mission took, on a strip like the coin rows', with a stopwatch for the coin.
ui::Text& TimeRow(engine::GameObject& card, const widgets::Sprites& sprites, float top) {
  ui::Image& strip =
      Shape("TimeRow", card, Top, CoinRowSize, {0.0f, top}, Rgb(Palette::SecondaryButton, 0.7f));
  UseSprite(strip, sprites.button);
  engine::GameObject& row = strip.gameObject();
  FittedLabel("Caption", row, "TIME", {40.0f, ui::TextAnchor::MiddleLeft, MutedText(), true}, Left,
              {320.0f, 80.0f}, {36.0f, 0.0f});
  // The watch is centred at 384 + 32 = 416, like the coin at 380 + 36, so the icons line up in a
  // column. It sits 4 units low because the crown rises 8 above the disc: together they reach from
  // -36 to 36, the coin's height of 72.
  ui::Image& watch = Disc("Watch", row, sprites, Left, 64.0f, {384.0f, -4.0f}, Rgb(0xFFFFFF));
  Disc("Face", watch.gameObject(), sprites, Centre, 48.0f, {0.0f, 0.0f}, Rgb(Palette::UiPanel));
  // Raised by 8, the hand runs from 2 below the centre to 18 above it, within the face's radius of
  // 24.
  Shape("Hand", watch.gameObject(), Centre, {6.0f, 20.0f}, {0.0f, 8.0f}, Rgb(0xFFFFFF));
  Shape("Crown", watch.gameObject(), Top, {14.0f, 10.0f}, {0.0f, 8.0f}, Rgb(0xFFFFFF));
  return FittedLabel("CompletionTimeText", row, "0 : 00",
                     {64.0f, ui::TextAnchor::MiddleLeft, Rgb(0xFFFFFF), true}, Left,
                     {400.0f, 96.0f}, {476.0f, 0.0f});
}

// --- Driving screen ---

ui::Button& PauseButton(engine::GameObject& panel, const widgets::Sprites& sprites,
                        const GameplayHudActions& actions) {
  ui::Button& button = MakeButton(
      panel, sprites,
      {"PauseButton", "", ui::ButtonStyle::Secondary, TopLeft, {130.0f, 130.0f}, {Margin, -Margin}},
      actions.pause);
  // The caption is empty; these two bars are the pause sign. Each is 20 wide and centred 17 from
  // the middle, which leaves a gap of 14 between them.
  for (const float x : {-17.0f, 17.0f})
    Shape("Bar", button.gameObject(), Centre, {20.0f, 58.0f}, {x, 0.0f}, Rgb(0xFFFFFF));
  return button;
}

ui::Text& Timer(engine::GameObject& panel, const widgets::Sprites& sprites) {
  ui::Image& pill = Shape("TimerPill", panel, Top, {380.0f, 116.0f}, {0.0f, -Margin},
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  // The text only holds the place until the game writes the time. The caller gets this label and
  // not the pill, which stays as built.
  return FittedLabel("TimerText", pill.gameObject(), "0 : 00",
                     {76.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Centre,
                     {320.0f, 100.0f}, {0.0f, 0.0f});
}

// The parking bar under the timer. The fill's own object carries the track, the frame and
// the caption, so that the game shows and hides all of it through the fill.
ui::Image& ParkingBar(engine::GameObject& panel, const HudSprites& sprites) {
  const glm::vec2 size{620.0f, 40.0f};
  ui::Image& fill =
      Shape("ParkingFillBar", panel, Top, size, {0.0f, -250.0f}, Rgb(Palette::Success));
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.fillOrigin = ui::FillOrigin::Left;
  fill.fillAmount = 0.0f;
  engine::GameObject& bar = fill.gameObject();
  ui::Image& track = Shape("Track", bar, Centre, size, {0.0f, 0.0f}, Rgb(Palette::UiPanel, 0.75f));
  RectOf(track.gameObject()).FillParent();
  // The track is a child of the fill and so draws over it; at full width it would hide the green.
  // It therefore fills from the opposite end, and FillRemainder receives both images to keep them
  // complementary: a fill of 0.3 leaves the right-hand 0.7 to the track.
  track.fillMethod = ui::FillMethod::Horizontal;
  track.fillOrigin = ui::FillOrigin::Right;
  auto& remainder = bar.AddComponent<ui::FillRemainder>();
  remainder.fill = &fill;
  remainder.remainder = &track;
  ui::Image& frame = Shape("Frame", bar, Centre, size, {0.0f, 0.0f}, Rgb(0xFFFFFF));
  // A negative inset grows the frame 6 units beyond the bar on each side, to 632 by 52, so that
  // its line surrounds the fill.
  RectOf(frame.gameObject()).FillParent(-6.0f);
  UseSprite(frame, sprites.barFrame);

  // The tag sits above the bar, between 12 and 66 units over its top edge. With the bar at -250
  // its top is at -184, which is 28 below the timer pill's bottom at -40 - 116 = -156.
  ui::Image& tag = Shape("Caption Back", bar, Top, {240.0f, 54.0f}, {0.0f, 66.0f},
                         Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(tag, sprites.button);
  FittedLabel("Caption", tag.gameObject(), "PARKING",
              {34.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Centre, {220.0f, 50.0f},
              {0.0f, 0.0f});
  bar.SetActive(false);
  return fill;
}

constexpr glm::vec2 MiniMapFrameSize{340.0f, 340.0f};

world::MiniMapView& MiniMap(engine::GameObject& panel, const HudSprites& sprites) {
  engine::GameObject& frame = ui::UiFactory::CreateObject("MiniMapFrame", panel);
  Place(frame, TopRight, MiniMapFrameSize, {-Margin, -Margin});
  engine::GameObject& map = ui::UiFactory::CreateObject("MiniMap", frame);
  // Under the band's inner half, so that the disc's rim never shows inside it.
  RectOf(map).FillParent(MapFrameBand * 0.5f);
  auto& view = map.AddComponent<world::MiniMapView>();
  // The map is display only and must not catch touches meant for the driving controls.
  view.raycastTarget = false;
  // Created after the map, so the band covers the rim of the map's disc. The size given here is
  // replaced at once by FillParent, which ties the ring to the frame.
  ui::Image& ring =
      Shape("Ring", frame, Centre, MiniMapFrameSize, {0.0f, 0.0f}, Rgb(Palette::UiPanel));
  RectOf(ring.gameObject()).FillParent();
  UseSprite(ring, sprites.mapRing, false);
  ui::Image& edge = Shape("Edge", frame, Centre, MiniMapFrameSize, {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton, 0.95f));
  // The inset is 22 - 6 = 16 units, which makes the orange circle 308 across and keeps it on the
  // inner part of the dark band. It is created after the ring so that it shows on top.
  RectOf(edge.gameObject()).FillParent(MapFrameBand - 6.0f);
  UseSprite(edge, sprites.mapInnerRing, false);
  return view;
}

// The distance along the route, on a pill beside the map, with the destination's flag.
ui::Text& DistancePill(engine::GameObject& panel, const widgets::Sprites& sprites) {
  const glm::vec2 size{250.0f, 84.0f};
  // The x offset is -40 - 340 - 30 = -410, which puts the pill's right edge one RowGap to the left
  // of the map. It follows the map's size, but the pill itself hangs 16 units lower than the map's
  // top.
  ui::Image& pill = Shape("DistancePill", panel, TopRight, size,
                          {-Margin - MiniMapFrameSize.x - RowGap, -Margin - 16.0f},
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  engine::GameObject& flag = ui::UiFactory::CreateObject("Flag", pill.gameObject());
  // The flag starts at 26, and its pole of 6 and cloth of 30 end at 62. The text box starts at 250
  // - 18 - 170 = 62 as well, so a wider cloth or text box would make them overlap.
  Place(flag, Left, {40.0f, 52.0f}, {26.0f, 0.0f});
  Shape("Pole", flag, {0.0f, 0.5f}, {6.0f, 52.0f}, {0.0f, 0.0f}, Rgb(0xFFFFFF));
  Shape("Cloth", flag, {0.0f, 1.0f}, {30.0f, 22.0f}, {6.0f, 0.0f}, Rgb(Palette::Danger));
  return FittedLabel("DistanceText", pill.gameObject(), "",
                     {44.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Right,
                     {170.0f, 70.0f}, {-18.0f, 0.0f});
}

// The speed: a number in a dark disc ringed by a fill that grows with it.
void Speedometer(engine::GameObject& panel, const HudSprites& sprites, world::DriveGauges& gauges) {
  const float side = 210.0f;
  ui::Image& dial = Disc("Speedometer", panel, sprites, Bottom, side, {0.0f, Margin},
                         Rgb(Palette::UiPanel, 0.9f));
  engine::GameObject& object = dial.gameObject();
  // Track and fill are the same ring at the same size, so the track shows wherever the fill has
  // not reached. The fill is a later sibling and draws on top, so no remainder component is needed
  // as in the parking bar.
  ui::Image& track = Shape("Dial Track", object, Centre, glm::vec2(side - 16.0f), {0.0f, 0.0f},
                           Rgb(Palette::SecondaryButton));
  UseSprite(track, sprites.gaugeRing, false);
  ui::Image& ring = Shape("Fill", object, Centre, glm::vec2(side - 16.0f), {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton));
  UseSprite(ring, sprites.gaugeRing, false);
  ring.fillMethod = ui::FillMethod::Radial360;
  ring.fillOrigin = ui::FillOrigin::Bottom;
  ring.fillAmount = 0.0f;
  // The gauges component holds the ring and the number itself; the hud exposes only the component,
  // so these widgets are reached through it.
  gauges.speedRing = &ring;
  // Number and unit share the disc without overlapping: the number's box reaches down to 14 - 40 =
  // -26 from the centre, and the unit's box begins at -46 + 20 = -26.
  gauges.speedText = &FittedLabel("SpeedText", object, "0",
                                  {74.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true},
                                  Centre, {150.0f, 80.0f}, {0.0f, 14.0f});
  Label("Unit", object, "km/h", {30.0f, ui::TextAnchor::MiddleCenter, MutedText(), true}, Centre,
        {150.0f, 40.0f}, {0.0f, -46.0f});
}

// How much cargo rides on the jeep: a crate and a count, under the pause button.
void CargoBadge(engine::GameObject& panel, const widgets::Sprites& sprites,
                world::DriveGauges& gauges) {
  // The y offset is -40 - 130 - 30 = -200. The 130 is the pause button's height written out, so
  // resizing that button means changing it here too.
  ui::Image& badge =
      Shape("CargoBadge", panel, TopLeft, {220.0f, 90.0f}, {Margin, -Margin - 130.0f - RowGap},
            Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(badge, sprites.pill);
  engine::GameObject& object = badge.gameObject();
  ui::Image& crate = Shape("Crate", object, Left, {56.0f, 50.0f}, {28.0f, 0.0f}, Rgb(0xB07A3C));
  UseSprite(crate, sprites.button);
  Shape("Plank", crate.gameObject(), Centre, {56.0f, 8.0f}, {0.0f, 0.0f}, Rgb(0x7A5224));
  Shape("Board", crate.gameObject(), Centre, {8.0f, 50.0f}, {0.0f, 0.0f}, Rgb(0x7A5224));
  gauges.cargoText = &FittedLabel("CargoText", object, "",
                                  {44.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Right,
                                  {120.0f, 70.0f}, {-14.0f, 0.0f});
  // The gauges get the whole badge as well as its text, so that crate, pill and count can be
  // switched together. It starts hidden.
  gauges.cargoBadge = &object;
  object.SetActive(false);
}

constexpr glm::vec2 ResetButtonSize{180.0f, 150.0f};
// Below the minimap, well above the pedals.
constexpr float ResetButtonTop = -(Margin + MiniMapFrameSize.y + RowGap);

// `right` is the offset from the frame's right edge and so is negative. The shared height works
// out at -(40 + 340 + 30) = -410, one RowGap below the map, and moves with the map's size.
ui::Button& ResetButton(const std::string& name, engine::GameObject& panel,
                        const widgets::Sprites& sprites, const std::string& caption, float right,
                        std::function<void()> action) {
  ui::Button& button = MakeButton(panel, sprites,
                                  {name,
                                   caption,
                                   ui::ButtonStyle::Secondary,
                                   TopRight,
                                   ResetButtonSize,
                                   {right, ResetButtonTop}},
                                  std::move(action));
  ui::Text& label = LabelOf(button);
  // Moves the caption into a strip from 10 to 50 units above the button's bottom edge, leaving the
  // upper 100 units for the icon that the caller adds. The smaller font lets a long word such as
  // CHECKPOINT fit the width of 164.
  Place(label.gameObject(), Bottom, {ResetButtonSize.x - 16.0f, 40.0f}, {0.0f, 10.0f});
  label.fontSize = 26.0f;
  label.minFontSize = 16.0f;
  return button;
}

void FlipIcon(ui::Button& button) {
  // The icon is a character, so the interface's font must contain U+21BB. Its box reaches 4 + 96 =
  // 100 units down, exactly to the top of the caption strip.
  Label("Icon", button.gameObject(), "\u21BB",
        {84.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Top, {ResetButtonSize.x, 96.0f},
        {0.0f, -4.0f});
}

// A flag on a pole: the respawn point.
void FlagIcon(ui::Button& button) {
  engine::GameObject& icon = ui::UiFactory::CreateObject("Icon", button.gameObject());
  Place(icon, Top, {70.0f, 76.0f}, {0.0f, -14.0f});
  // The pole covers 14 to 22 across, the cloth starts at 22, and the base of 36 has its middle at
  // 18, right under the pole. The icon ends 90 units down, 10 above the caption.
  Shape("Pole", icon, {0.0f, 0.0f}, {8.0f, 76.0f}, {14.0f, 0.0f}, Rgb(0xFFFFFF));
  Shape("Flag", icon, {0.0f, 1.0f}, {44.0f, 32.0f}, {22.0f, 0.0f}, Rgb(Palette::PrimaryButton));
  Shape("Base", icon, {0.0f, 0.0f}, {36.0f, 6.0f}, {0.0f, 0.0f}, Rgb(0xFFFFFF));
}

void BuildDriving(engine::GameObject& root, const HudSprites& sprites,
                  const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& screen = ui::UiFactory::CreateObject("GameplayPanel", root);
  // Built hidden; the game shows it through hud.gameplayPanel.
  screen.SetActive(false);
  RectOf(screen).FillParent();
  hud.gameplayPanel = &screen;
  auto& safe = screen.AddComponent<ui::SafeArea>();
  // Without a current engine there are no settings to read, and the safe area keeps its defaults.
  if (engine::Engine* engine = engine::Engine::Current())
    safe.settings = ui::SafeAreaSettings::FromSettings(engine->settings());
  hud.safeArea = &safe;
  // Everything of the driving screen lies on this frame, which the safe area keeps clear of
  // the screen's cut-outs and rounded corners.
  engine::GameObject& panel = ui::UiFactory::CreateObject("SafeFrame", screen);
  // First, so that it lies under everything else on this screen.
  engine::GameObject& controls = ui::UiFactory::CreateObject("TouchControls", panel);
  hud.touchControls = &controls.AddComponent<vehicle::TouchControls>();

  hud.pauseButton = &PauseButton(panel, sprites, actions);
  hud.timerText = &Timer(panel, sprites);
  hud.parkingFillBar = &ParkingBar(panel, sprites);
  hud.miniMap = &MiniMap(panel, sprites);
  hud.distanceText = &DistancePill(panel, sprites);
  // The map is given the pill's label for the distance, so this line has to follow the creation of
  // both.
  hud.miniMap->distanceText = hud.distanceText;
  // Must exist before the speedometer and the cargo badge, which store their widgets in it.
  auto& gauges = panel.AddComponent<world::DriveGauges>();
  hud.gauges = &gauges;
  Speedometer(panel, sprites, gauges);
  CargoBadge(panel, sprites, gauges);
  // The two names are easily confused: ResetCarButton is captioned FLIP and fires resetCar, while
  // ResetJeepButton is captioned CHECKPOINT and fires resetJeep.
  ui::Button& flip =
      ResetButton("ResetCarButton", panel, sprites, "FLIP", -Margin, actions.resetCar);
  FlipIcon(flip);
  hud.resetCarButton = &flip;
  // The offset is -40 - 180 - 30 = -250, one RowGap to the left of the flip button.
  ui::Button& respawn = ResetButton("ResetJeepButton", panel, sprites, "CHECKPOINT",
                                    -Margin - ResetButtonSize.x - RowGap, actions.resetJeep);
  FlagIcon(respawn);
  hud.resetJeepButton = &respawn;
}

// A large message across the middle of the view, on a dark band so that it reads over any
// scenery. Band and text share one object, so showing the label shows the band.
ui::Text& FailMessage(engine::GameObject& root) {
  engine::GameObject& object = ui::UiFactory::CreateObject("FailText", root);
  object.SetActive(false);
  ui::RectTransform& rect = RectOf(object);
  // The anchors span the parent's full width, so a sizeDelta of 0 in x means exactly that width on
  // every screen shape. The height stays at 220, centred 60 units above the middle.
  rect.anchorMin = {0.0f, 0.5f};
  rect.anchorMax = {1.0f, 0.5f};
  rect.sizeDelta = {0.0f, 220.0f};
  rect.anchoredPosition = {0.0f, 60.0f};
  auto& band = object.AddComponent<ui::Image>();
  band.color = Rgb(Palette::UiPanel, 0.82f);
  band.raycastTarget = false;
  auto& text = object.AddComponent<ui::Text>();
  text.text = "Your Jeep Fell Down!";
  text.fontSize = 100.0f;
  text.fontStyle = ui::FontStyle::Bold;
  text.alignment = ui::TextAnchor::MiddleCenter;
  // One line only: best fit shrinks a long message from 100 down to 48 instead of breaking it into
  // two lines.
  text.wrap = false;
  text.bestFit = true;
  text.minFontSize = 48.0f;
  text.color = Rgb(0xFFFFFF);
  for (const float edge : {0.0f, 1.0f}) {
    // Shape anchors the stripe to a single point, where a width of 0 would show nothing. Spreading
    // the anchors below turns that 0 into the full width of the band.
    ui::Image& stripe = Shape(edge > 0.0f ? "Top Stripe" : "Bottom Stripe", object, {0.5f, edge},
                              {0.0f, 8.0f}, {0.0f, 0.0f}, Rgb(Palette::Danger));
    ui::RectTransform& stripeRect = RectOf(stripe.gameObject());
    stripeRect.anchorMin = {0.0f, edge};
    stripeRect.anchorMax = {1.0f, edge};
  }
  return text;
}

// --- Screens over the view ---

void BuildObjective(engine::GameObject& root, const widgets::Sprites& sprites,
                    const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& card = ScreenCard(
      root, sprites,
      {"ObjectivePanel", 0.35f, {1160.0f, 640.0f}, "OBJECTIVE", Rgb(Palette::PrimaryButton)},
      hud.objectivePanel);
  // Left-aligned from the top, so that typed lines stay put as characters arrive.
  ui::Text& text = Label("WriteText", card, "", {46.0f, ui::TextAnchor::UpperLeft, Rgb(0xFFFFFF)},
                         Top, {1040.0f, 260.0f}, {0.0f, -180.0f});
  text.wrap = true;
  hud.writeText = &text;
  hud.startButton = &MakeButton(
      card, sprites,
      {"StartButton", "START", ui::ButtonStyle::Primary, Bottom, {420.0f, 130.0f}, {0.0f, 50.0f}},
      actions.start);
}

void BuildPause(engine::GameObject& root, const widgets::Sprites& sprites,
                const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& card =
      ScreenCard(root, sprites, {"PausePanel", 0.6f, {720.0f, 690.0f}, "PAUSED", Rgb(0xFFFFFF)},
                 hud.pausePanel);
  // The buttons step by 160, their height of 130 plus a gap of 30. The last one ends 510 + 130 =
  // 640 units down, leaving 50 of the card's 690, so a fourth needs a taller card.
  const glm::vec2 size{480.0f, 130.0f};
  hud.resumeButton =
      &MakeButton(card, sprites,
                  {"ResumeButton", "RESUME", ui::ButtonStyle::Primary, Top, size, {0.0f, -190.0f}},
                  actions.resume);
  hud.pauseRestartButton = &MakeButton(
      card, sprites,
      {"PauseRestartButton", "RESTART", ui::ButtonStyle::Secondary, Top, size, {0.0f, -350.0f}},
      actions.restart);
  hud.pauseHomeButton = &MakeButton(
      card, sprites,
      {"PauseHomeButton", "HOME", ui::ButtonStyle::Secondary, Top, size, {0.0f, -510.0f}},
      actions.home);
  // Takes the overlay rather than the card, and reads it from the hud, so it must come after
  // ScreenCard has set pausePanel.
  BuildPausePromo(*hud.pausePanel, sprites);
}

// The height also sets OfferBand, 120 + 10 = 130, by which both end cards shrink while they have
// no offer to show.
constexpr glm::vec2 OfferButtonSize{600.0f, 120.0f};
constexpr float EndButtonHeight = 130.0f;
// How much shorter an end card is while its video offer is hidden.
constexpr float OfferBand = OfferButtonSize.y + 10.0f;
// Two offers and their gap take 480 * 2 + 30 = 990 units, which fits the completion card's width
// of 1100.
constexpr float CompleteOfferWidth = 480.0f;
constexpr float CompleteOfferGap = 30.0f;

// Call once per card, with the offer already hidden and the card at full height. The height read
// here is kept as the full one, so a second call would take the shortened card for the full one.
// The fail card, for example, goes from 760 to 630.
void FitToOffer(engine::GameObject& card, engine::GameObject& offer) {
  auto& fit = offer.AddComponent<ui::OfferFit>();
  fit.card = &card;
  fit.fullHeight = RectOf(card).sizeDelta.y;
  fit.offerBand = OfferBand;
  RectOf(card).sizeDelta.y = fit.fullHeight - OfferBand;  // the offer starts hidden
}

// An end card's rewarded-video offer, `top` down the card; hidden until the game offers it.
ui::Button& OfferButton(engine::GameObject& card, const widgets::Sprites& sprites,
                        const std::string& name, const std::string& caption, float top,
                        std::function<void()> action) {
  ui::Button& offer = MakeButton(
      card, sprites, {name, caption, ui::ButtonStyle::Success, Top, OfferButtonSize, {0.0f, top}},
      std::move(action));
  LabelOf(offer).color = Rgb(0xFFFFFF);
  // Has to be hidden before FitToOffer, which shortens the card on the assumption that no offer is
  // showing.
  offer.gameObject().SetActive(false);
  FitToOffer(card, offer.gameObject());
  return offer;
}

// One of the buttons along an end card's bottom, `width` wide, `x` from the card's middle.
ui::Button& EndButton(engine::GameObject& card, const widgets::Sprites& sprites,
                      const std::string& name, const std::string& caption, ui::ButtonStyle style,
                      float width, float x, std::function<void()> action) {
  // Anchored to the card's bottom edge, the buttons move with it when the card changes height for
  // an offer. The offers above hang from the top instead, so the band between the two opens and
  // closes.
  return MakeButton(card, sprites,
                    {name, caption, style, Bottom, {width, EndButtonHeight}, {x, 50.0f}},
                    std::move(action));
}

// The completion card's offers side by side in one band: the triple reward, and the skip where
// the next level is still locked. The row lays out only the offers shown, centred.
void CompleteOffers(engine::GameObject& card, const widgets::Sprites& sprites,
                    const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& row = ui::UiFactory::CreateObject("CompleteOffers", card);
  // The balance row ends 408 + 104 = 512 units down, 40 above this row. The row ends at 672, and
  // on the full card of 910 the bottom buttons begin at 730.
  Place(row, Top, {CompleteOfferWidth * 2.0f + CompleteOfferGap, OfferButtonSize.y},
        {0.0f, -552.0f});
  // The group positions the buttons, so their own offsets stay at zero. With one offer hidden, the
  // other moves to the middle.
  auto& layout = row.AddComponent<ui::HorizontalLayoutGroup>();
  layout.spacing = CompleteOfferGap;
  layout.childAlignment = ui::TextAnchor::MiddleCenter;
  const glm::vec2 size{CompleteOfferWidth, OfferButtonSize.y};
  hud.tripleRewardButton = &MakeButton(row, sprites,
                                       {"TripleRewardButton",
                                        "\u25B6  \u00D73 REWARD",
                                        ui::ButtonStyle::Success,
                                        Centre,
                                        size,
                                        {0.0f, 0.0f}},
                                       actions.tripleReward);
  hud.completeSkipLevelButton = &MakeButton(row, sprites,
                                            {"CompleteSkipLevelButton",
                                             "\u25B6  SKIP TO NEXT",
                                             ui::ButtonStyle::Success,
                                             Centre,
                                             size,
                                             {0.0f, 0.0f}},
                                            actions.skipLevel);
  for (ui::Button* offer : {hud.tripleRewardButton.get(), hud.completeSkipLevelButton.get()}) {
    LabelOf(*offer).color = Rgb(0xFFFFFF);
  }
  // Two switches are at work: the row hides both offers, and the skip has its own state on top.
  // Showing the row alone brings up just the triple reward; the skip must be activated as well.
  hud.completeSkipLevelButton->gameObject().SetActive(false);
  row.SetActive(false);
  // The row is fitted, not a button, because one or two offers take up the same single band.
  FitToOffer(card, row);
  hud.completeOffers = &row;
}

void BuildComplete(engine::GameObject& root, const widgets::Sprites& sprites,
                   const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& card = ScreenCard(
      root, sprites,
      {"MissionCompletePanel", 0.6f, {1100.0f, 910.0f}, "MISSION COMPLETE", Rgb(Palette::Success)},
      hud.missionCompletePanel);
  // The three strips step by 114 units, their height of 104 plus a gap of 10: -180, -294, -408.
  hud.completionTimeText = &TimeRow(card, sprites, -180.0f);
  // The component sits on the overlay, the card's parent, and so belongs to the screen as a whole.
  // It needs the label, so the time row is built first.
  card.parent()->AddComponent<world::CompletionTime>().label = hud.completionTimeText;
  hud.levelCompleteRewardText =
      &CoinRow(card, sprites, "RewardRow", "REWARD", "LevelCompleteRewardText", -294.0f,
               Rgb(Palette::CoinGold));
  hud.coinsTextGameComplete = &CoinRow(card, sprites, "BalanceRow", "COINS",
                                       "CoinsTextGameComplete", -408.0f, Rgb(0xFFFFFF));
  CompleteOffers(card, sprites, actions, hud);

  // The buttons cover -490 to -230, -200 to 60 and 90 to 490 around the card's middle: gaps of 30
  // and equal margins on both sides. A new width means working out all three positions again.
  hud.completeHomeButton = &EndButton(card, sprites, "CompleteHomeButton", "HOME",
                                      ui::ButtonStyle::Secondary, 260.0f, -360.0f, actions.home);
  hud.completeRestartButton =
      &EndButton(card, sprites, "CompleteRestartButton", "RESTART", ui::ButtonStyle::Secondary,
                 260.0f, -70.0f, actions.restart);
  hud.nextButton = &EndButton(card, sprites, "NextButton", "NEXT", ui::ButtonStyle::Primary, 400.0f,
                              290.0f, actions.next);
}

void BuildFail(engine::GameObject& root, const widgets::Sprites& sprites,
               const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& card = ScreenCard(
      root, sprites,
      {"MissionFailPanel", 0.6f, {1100.0f, 760.0f}, "MISSION FAILED", Rgb(Palette::Danger)},
      hud.missionFailPanel);
  // The wording is a default; the game can put the actual reason in through this label.
  hud.failReasonText =
      &FittedLabel("FailReasonText", card, "Level Failed",
                   {60.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::Danger), true}, Top,
                   {900.0f, 90.0f}, {0.0f, -172.0f});
  hud.coinsTextGameover =
      &CoinRow(card, sprites, "BalanceRow", "COINS", "CoinsTextGameover", -290.0f, Rgb(0xFFFFFF));
  // The offer covers 430 to 550 units down, between the balance row's end at 394 and the buttons
  // at 580. While it is hidden the shorter card brings those buttons up to 450.
  hud.skipLevelButton = &OfferButton(card, sprites, "SkipLevelButton", "\u25B6  SKIP LEVEL",
                                     -430.0f, actions.skipLevel);

  hud.failHomeButton = &EndButton(card, sprites, "FailHomeButton", "HOME",
                                  ui::ButtonStyle::Secondary, 300.0f, -230.0f, actions.home);
  hud.failRestartButton = &EndButton(card, sprites, "FailRestartButton", "RESTART",
                                     ui::ButtonStyle::Primary, 420.0f, 190.0f, actions.restart);
}

engine::GameObject& BlackScreen(engine::GameObject& root) {
  ui::Image& cover = ui::UiFactory::CreatePanel("BlackScreen", root);
  cover.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  // Fully opaque, so while active it covers every screen created before it.
  cover.gameObject().SetActive(false);
  return cover.gameObject();
}

void BuildLoading(engine::GameObject& root, const widgets::Sprites& sprites, GameplayHud& hud) {
  frontend::SceneLoader& loader = widgets::LoadingScreen(root, sprites.disc);
  // The hud repeats the loader's own references to its bar and number, so both lead to the same
  // widgets.
  hud.loadingPanel = &loader.gameObject();
  hud.loadingBar = loader.loadingBar_I;
  hud.loadingValueText = loader.loadingValue_T;
  // The controller only sets the target and shows the panel; the load goes on from there.
  hud.sceneLoader = &loader;
}

}  // namespace

GameplayHud BuildGameplayHud(const GameplayHudActions& actions) {
  HudSprites sprites;

  GameplayHud hud;
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("GameplayCanvas");
  // Controls stay clear of cut-outs and of the ad banners at the top.
  canvas.keepInSafeArea = true;
  hud.canvas = &canvas;
  engine::GameObject& root = canvas.gameObject();
  // Creation order is draw order: the driving screen at the bottom, the loading screen on top.
  BuildDriving(root, sprites, actions, hud);
  // A child of the root and not of the driving screen, so the message can show whether or not that
  // screen is active.
  hud.failText = &FailMessage(root);
  BuildObjective(root, sprites, actions, hud);
  BuildPause(root, sprites, actions, hud);
  BuildComplete(root, sprites, actions, hud);
  BuildFail(root, sprites, actions, hud);
  hud.blackScreen = &BlackScreen(root);
  BuildLoading(root, sprites, hud);
  // The hud only refers to the widgets; they live in the canvas's tree, so copying or dropping the
  // returned value leaves the interface in place.
  return hud;
}

}  // namespace trailhead::content
