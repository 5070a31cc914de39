/*
 * Assembles the jeep selection screen and wires it to one VehicleSelection component on the panel.
 * The per-jeep lists on that component are filled first, in definition order, and the 3D display
 * then appends its models in the same order, so one index means the same jeep in all of them. The
 * frame and the card come last, because they copy stats into their labels and hand their buttons,
 * bars and texts back to the selection. Clicks reach the selection through OnVehicles, which looks
 * the component up again each time.
 */
#include "content/menu_vehicle_panel.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "content/menu_vehicle_display.h"
#include "frontend/display_switch.h"
#include "frontend/vehicle_lock_badge.h"
#include "frontend/vehicle_name_follower.h"
#include "platform/render/palette.h"
#include "platform/render/render_texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "progress/static_objects.h"
#include "world/camera_rotate.h"
#include "world/display_drag_area.h"

namespace trailhead::content {
namespace {

using namespace widgets;

constexpr glm::vec2 CoinPillSize{340.0f, 110.0f};

// The corners outside a rounded rectangle: opaque where the rounded shape is clear.
ui::RoundedSprite CornerCover(int radius) {
  ui::RoundedSprite shape = ui::MakeRoundedRectSprite(radius);
  // Inverts a copy, so the texture that the rounded shape came with keeps its own pixels.
  auto texture = std::make_shared<render::UiTexture>(*shape.texture);
  // Starting at 3 and stepping by 4 touches the alpha bytes alone. Opaque 255 becomes 0, clear 0
  // becomes 255, and a soft edge value of 64 becomes 191, so the cover fades in exactly where the
  // rounded shape fades out.
  for (std::size_t i = 3; i < texture->image.rgba.size(); i += 4)
    texture->image.rgba[i] = static_cast<std::uint8_t>(255 - texture->image.rgba[i]);
  // The border is kept from the source shape, so the inverted corners are sliced at the same
  // places and keep their radius when the image is stretched.
  return {texture, shape.border};
}

// The panel's pills (the coins, the stat tracks) are tighter than the main menu's.
struct PanelSprites {
  // Held by reference: the caller's sprites must outlive this struct, which itself lives just for
  // the length of the build.
  const Sprites& shared;
  ui::RoundedSprite pill = ui::MakeRoundedRectSprite(20);
  ui::RoundedSprite viewCorners = CornerCover(20);
  ui::RoundedSprite shackle = ui::MakeRoundedOutlineSprite(64, 22);
};

void CoinPill(GameObject& parent, const PanelSprites& sprites, glm::vec2 offset) {
  ui::Image& pill = Shape("CoinsPill", parent, TopRight, CoinPillSize, offset,
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  // Across the pill's 340 units the coin takes 22 to 98 and the number 116 to 316. A larger coin
  // or number has to be fitted into the same row.
  SpinningCoinIcon(pill.gameObject(), sprites.shared, Left, 76.0f, {22.0f, 0.0f});
  CoinsLabel(pill.gameObject(), 56.0f, Left, {200.0f, 90.0f}, {116.0f, 0.0f});
}

constexpr glm::vec2 DisplayFrameSize{1100.0f, 740.0f};
constexpr glm::vec2 InfoCardSize{700.0f, 740.0f};
constexpr float ContentDrop = -50.0f;  // below the header row
constexpr glm::vec2 StatBarSize{250.0f, 40.0f};

constexpr float StatValueWidth = 84.0f;

// A stat's bar with its name and its value out of 100 for each jeep, following the display.
ui::Image& StatBar(GameObject& card, const PanelSprites& sprites,
                   frontend::VehicleSelection& selection, const char* caption, const char* fillName,
                   float top, const std::vector<float>& values) {
  GameObject& row = ui::UiFactory::CreateObject(std::string(caption) + " Stat", card);
  // The card's margin is taken off on both sides, so the caption starts and the value ends in line
  // with the title and the action button.
  Place(row, Top, {InfoCardSize.x - 2.0f * Margin, 80.0f}, {0.0f, top});
  FittedLabel("Caption", row, caption, {34.0f, ui::TextAnchor::MiddleLeft, MutedText(), true}, Left,
              {210.0f, 60.0f}, {0.0f, 0.0f});
  ui::Text& value =
      FittedLabel("Value", row, "", {38.0f, ui::TextAnchor::MiddleRight, White(), true}, Right,
                  {StatValueWidth, 60.0f}, {0.0f, 0.0f});
  auto& follower = value.gameObject().AddComponent<frontend::VehicleNameFollower>();
  follower.selection = &selection;
  follower.label = &value;
  // One string per jeep, in list order, since the follower picks its text by the selection. The
  // value is rounded and not cut off: 0.876 shows as 88, where a bare cast would give 87.
  for (const float stat : values)
    follower.names.push_back(std::to_string(static_cast<int>(std::lround(stat * 100.0f))));
  // The offset leaves the value's 84 units and a gap of 16 free, so the track ends 100 units short
  // of the row's right edge.
  ui::Image& track =
      Shape("Track", row, Right, StatBarSize, {-StatValueWidth - 16.0f, 0.0f}, Rgb(0x0B1117));
  UseSprite(track, sprites.pill);
  // Same size and centre as the track, so at a fill amount of 1 it covers the track completely. It
  // starts empty and is returned for the selection to hold.
  ui::Image& fill = Shape(fillName, track.gameObject(), Centre, StatBarSize, {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton));
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.fillOrigin = ui::FillOrigin::Left;
  fill.fillAmount = 0.0f;
  return fill;
}

void FillInfoCard(GameObject& card, const PanelSprites& sprites,
                  frontend::VehicleSelection& selection,
                  const std::vector<VehicleDefinition>& definitions) {
  // The first definition is read only if there is one, so an empty list gives an empty name
  // instead of an access past the end.
  ui::Text& name =
      FittedLabel("VehicleName", card, definitions.empty() ? "" : definitions[0].displayName,
                  {68.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top,
                  {InfoCardSize.x - 2.0f * Margin, 96.0f}, {0.0f, -Margin});
  Shape("Title Rule", card, Top, {140.0f, 6.0f}, {0.0f, -Margin - 104.0f},
        Rgb(Palette::PrimaryButton));
  // StatBar turns the values into text at once, so race, brake and handling must be filled before
  // this point. The rows are 80 high and 100 apart, which leaves 20 between them.
  selection.raceFillBar =
      &StatBar(card, sprites, selection, "TOP SPEED", "RaceFillBar", -220.0f, selection.race);
  selection.brakeFillBar =
      &StatBar(card, sprites, selection, "BRAKING", "BrakeFillBar", -320.0f, selection.brake);
  selection.handlingFillBar = &StatBar(card, sprites, selection, "HANDLING", "HandlingFillBar",
                                       -420.0f, selection.handling);

  const engine::Ref<frontend::VehicleSelection> ref = &selection;
  const glm::vec2 actionSize{InfoCardSize.x - 2.0f * Margin, 150.0f};
  // Buy and select share the same anchor, size and offset at the foot of the card, so the two must
  // not be active together. Buy therefore starts hidden, and both objects go to the selection.
  ui::Button& buy = MakeButton(card, sprites.shared,
                               {"BuyButton",
                                progress::StaticObjects::BuyText,
                                ui::ButtonStyle::Primary,
                                Bottom,
                                actionSize,
                                {0.0f, Margin}},
                               OnVehicles(ref, &frontend::VehicleSelection::BuyVehicle));
  // The button's own caption serves as the price label. It is renamed after the button is made, so
  // code that looks it up by name must use the new one.
  ui::Text& price = LabelOf(buy);
  price.gameObject().name = "PriceText";
  price.fontSize = 56.0f;
  // The coin says what the price is paid in; the caption stays centred beside it.
  CoinIcon(buy.gameObject(), sprites.shared, Left, 76.0f, {44.0f, 0.0f});
  buy.gameObject().SetActive(false);
  ui::Button& select = MakeButton(
      card, sprites.shared,
      {"SelectButton", "SELECT", ui::ButtonStyle::Success, Bottom, actionSize, {0.0f, Margin}},
      OnVehicles(ref, &frontend::VehicleSelection::Continue));
  LabelOf(select).fontSize = 56.0f;
  selection.buyButton = &buy.gameObject();
  selection.selectButton = &select.gameObject();
  selection.priceText = &price;

  // The name follows the jeep on display; the selection itself only knows the models.
  auto& follower = name.gameObject().AddComponent<frontend::VehicleNameFollower>();
  // The names are appended in definition order, the same order as the models, so the name and the
  // jeep shown stay in step.
  follower.selection = ref;
  follower.label = &name;
  for (const VehicleDefinition& definition : definitions)
    follower.names.push_back(definition.displayName);
}

// A padlock and the price, over a jeep the player does not own yet.
void LockBadge(GameObject& view, const PanelSprites& sprites,
               frontend::VehicleSelection& selection) {
  // Inside the 330 units the lock takes 26 to 76, the coin 96 to 152 and the price 162 to 322. The
  // price is the part with the least room to grow.
  ui::Image& badge = Shape("LockBadge", view, TopLeft, {330.0f, 96.0f}, {24.0f, -24.0f},
                           Rgb(Palette::UiPanel, 0.92f));
  UseSprite(badge, sprites.pill);
  GameObject& object = badge.gameObject();
  GameObject& lock = ui::UiFactory::CreateObject("Lock", object);
  Place(lock, Left, {50.0f, 64.0f}, {26.0f, 0.0f});
  // The shackle (44) and the body (38) add up to 82 in a lock 64 high, so they overlap by 18. The
  // body is made second and hides the shackle's lower ends.
  ui::Image& shackle = Shape("Shackle", lock, Top, {38.0f, 44.0f}, {0.0f, 0.0f}, Rgb(0xC9D3DD));
  UseSprite(shackle, sprites.shackle, false);
  ui::Image& body =
      Shape("Body", lock, Bottom, {50.0f, 38.0f}, {0.0f, 0.0f}, Rgb(Palette::PrimaryButton));
  UseSprite(body, sprites.shared.button);
  Shape("Keyhole", body.gameObject(), Centre, {8.0f, 16.0f}, {0.0f, 0.0f}, Rgb(Palette::UiPanel));
  CoinIcon(object, sprites.shared, Left, 56.0f, {96.0f, 0.0f});
  ui::Text& price = FittedLabel("LockPriceText", object, "",
                                {46.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::CoinGold), true},
                                Left, {160.0f, 70.0f}, {162.0f, 0.0f});
  // This component sits on the view and not on the badge it controls: the badge is switched off
  // below, and a component on it would go inactive with it.
  auto& follow = view.AddComponent<frontend::VehicleLockBadge>();
  follow.selection = &selection;
  follow.badge = &object;
  follow.priceLabel = &price;
  object.SetActive(false);
}

void FillDisplayFrame(GameObject& frame, const PanelSprites& sprites,
                      frontend::VehicleSelection& selection,
                      const std::shared_ptr<render::RenderTexture>& texture, int vehicleCount,
                      engine::Ref<world::CameraRotate> orbit) {
  ui::Image& view =
      Shape("VehicleDisplayView", frame, Centre, DisplayFrameSize, {0.0f, 0.0f}, White());
  // Replaces the size given above: the view follows the frame, and the inset of 16 leaves a strip
  // of the card visible around the picture.
  RectOf(view.gameObject()).FillParent(16.0f);
  view.sprite = texture->uiTexture();
  // The picture is 960 by 640, a ratio of 1.5, and the inset view is 1068 by 708, about 1.51.
  // Filling the view thus stretches the jeep by less than one percent; resizing either one alone
  // would distort it.
  view.preserveAspect = false;
  // The display is the orbit's drag area, so unlike a decoration it takes the pointer.
  view.raycastTarget = true;
  view.gameObject().AddComponent<world::DisplayDragArea>().orbit = orbit;
  // The picture is square-cornered; the card's colour over its corners rounds it like the card.
  ui::Image& corners = Shape("ViewCorners", view.gameObject(), Centre, DisplayFrameSize,
                             {0.0f, 0.0f}, Rgb(Palette::UiPanel));
  // The cover spans the whole view, yet drags still reach the view beneath, because Shape leaves
  // its images out of pointer hits.
  RectOf(corners.gameObject()).FillParent();
  corners.sprite = sprites.viewCorners.texture;
  corners.border = sprites.viewCorners.border;
  LockBadge(view.gameObject(), sprites, selection);

  const engine::Ref<frontend::VehicleSelection> ref = &selection;
  struct Arrow {
    const char* name;
    const char* glyph;
    glm::vec2 anchor;
    float x;
    VehicleAction operation;
  };
  // The order matters: entry 0 is the previous arrow and entry 1 the next one, and the lines after
  // the loop rely on these positions.
  const std::array<Arrow, 2> arrows{{
      {"VehiclePrevButton", "\u25C0", Left, Gap + 8.0f, &frontend::VehicleSelection::Previous},
      {"VehicleNextButton", "\u25B6", Right, -Gap - 8.0f, &frontend::VehicleSelection::Next},
  }};
  std::array<GameObject*, 2> made{};
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    const Arrow& arrow = arrows[i];
    // The arrows are children of the frame, made after the view, so they lie over the picture
    // instead of being part of the drag area.
    ui::Button& button = MakeButton(frame, sprites.shared,
                                    {arrow.name,
                                     arrow.glyph,
                                     ui::ButtonStyle::Secondary,
                                     arrow.anchor,
                                     {130.0f, 200.0f},
                                     {arrow.x, 0.0f}},
                                    OnVehicles(ref, arrow.operation));
    LabelOf(button).fontSize = 72.0f;
    made[i] = &button.gameObject();
  }
  // The first jeep is on display: there is nothing before it.
  made[0]->SetActive(false);
  selection.prevButton = made[0];
  selection.nextButton = made[1];
  // With one jeep or none there is nothing to step to, so both arrows start hidden.
  made[1]->SetActive(vehicleCount > 1);
}

}  // namespace

using VehicleAction = void (frontend::VehicleSelection::*)();

std::function<void()> OnVehicles(engine::Ref<frontend::VehicleSelection> selection,
                                 VehicleAction operation) {
  // The Ref is captured by value and resolved at each click, so a click after the selection is
  // gone does nothing. The operation is not checked and must not be null.
  return [selection, operation] {
    if (frontend::VehicleSelection* target = selection.get()) (target->*operation)();
  };
}

GameObject& BuildVehiclePanel(GameObject& root, const Sprites& shared,
                              const std::vector<VehicleDefinition>& definitions,
                              engine::Ref<frontend::VehicleSelection>& selectionOut) {
  // Only the shared sprites are passed in; the other members come from their default initialisers,
  // so the panel's own textures are made here, once per panel.
  const PanelSprites sprites{shared};
  GameObject& panel = Overlay("VehicleSelectionPanel", root, 0.55f);
  auto& selection = panel.AddComponent<frontend::VehicleSelection>();
  selectionOut = &selection;
  const engine::Ref<frontend::VehicleSelection> ref = &selection;
  // These lists must be complete before FillInfoCard reads them, and nothing clears them, so this
  // relies on the component being new.
  for (const VehicleDefinition& definition : definitions) {
    selection.prices.push_back(definition.price);
    selection.race.push_back(definition.race);
    selection.brake.push_back(definition.brake);
    selection.handling.push_back(definition.handling);
  }
  const VehicleDisplay display = BuildVehicleDisplay(definitions, selection.vehicles);
  // The display's root has no parent, so the panel's active state does not carry over to it. This
  // component holds the link between the two.
  panel.AddComponent<frontend::DisplaySwitch>().display = display.root;

  BackButton(panel, shared, "VehicleBackButton", 280.0f,
             OnVehicles(ref, &frontend::VehicleSelection::Back));
  FittedLabel("Title", panel, "CHOOSE YOUR JEEP",
              {64.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top, {900.0f, ButtonHeight},
              {0.0f, -Margin});
  MakeButton(panel, shared,
             {"VehicleStoreButton",
              "+",
              ui::ButtonStyle::Success,
              TopRight,
              {ButtonHeight, CoinPillSize.y},
              {-Margin, -Margin}},
             OnVehicles(ref, &frontend::VehicleSelection::OpenStore));
  // The store button is ButtonHeight wide and sits in the corner, so the pill moves left by that
  // width and one gap to stand beside it.
  CoinPill(panel, sprites, {-Margin - ButtonHeight - Gap, -Margin});

  // The display and the card stay together in the middle; wider screens add room at the sides.
  const float groupWidth = DisplayFrameSize.x + Gap + InfoCardSize.x;
  GameObject& frame = PlacedCard("DisplayFrame", panel, shared, Centre, DisplayFrameSize,
                                 {(DisplayFrameSize.x - groupWidth) * 0.5f, ContentDrop});
  FillDisplayFrame(frame, sprites, selection, display.texture, static_cast<int>(definitions.size()),
                   display.orbit);
  GameObject& info = PlacedCard("InfoCard", panel, shared, Centre, InfoCardSize,
                                {(groupWidth - InfoCardSize.x) * 0.5f, ContentDrop});
  FillInfoCard(info, sprites, selection, definitions);
  return panel;
}

}  // namespace trailhead::content
