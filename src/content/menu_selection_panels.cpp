#include "content/menu_selection_panels.h"

#include "content/menu_widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level_definition.h"
#include "content/vehicle_template.h"
#include "frontend/coins_updater.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/render_texture.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "progress/player_prefs_handler.h"
#include "progress/static_objects.h"
#include "world/cam_rotate.h"
#include "world/camera_rotate.h"
#include "world/coins_rotator.h"

namespace trailhead::content {
namespace {

using engine::GameObject;
using render::Palette;
using render::Rgb;
using namespace widgets;

// ---------------------------------------------------------------------------------------------
// Layout in reference units (1920 × 1080); the canvas only grows along the longer side.

// Each sprite is one texture shared by every widget that uses it.
struct Sprites {
  ui::RoundedSprite button = ui::MakeRoundedRectSprite(22);
  ui::RoundedSprite card = ui::MakeRoundedRectSprite(32);
  ui::RoundedSprite pill = ui::MakeRoundedRectSprite(20);
  ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
  // The level states read apart by colour: next to play outlined in orange, passed in green,
  // locked in dark slate.
  ui::RoundedSprite playable =
      widgets::BakedRoundedSprite(28, Rgb(0x22303C), Rgb(Palette::PrimaryButton), 8);
  ui::RoundedSprite completed =
      widgets::BakedRoundedSprite(28, Rgb(0x3C8C40), Rgb(Palette::Success), 8);
  ui::RoundedSprite locked = widgets::BakedRoundedSprite(28, Rgb(0x1A232C), Rgb(0x3A4855), 8);
};

ui::Text& Message(GameObject& parent, const std::string& text, glm::vec2 size, float top) {
  ui::Text& body =
      ui::UiFactory::CreateText("Message", parent, text, 40.0f, ui::TextAnchor::UpperCenter);
  Place(body.gameObject(), Top, size, {0.0f, top});
  body.color = MutedText();
  body.wrap = true;
  body.lineSpacing = 1.15f;
  return body;
}

ui::Button& MakeButton(GameObject& parent, const Sprites& sprites, const ButtonLook& look,
                       std::function<void()> action) {
  return widgets::MakeButton(parent, sprites.button, look, std::move(action));
}

GameObject& Card(const std::string& name, GameObject& parent, const Sprites& sprites,
                 glm::vec2 anchor, glm::vec2 size, glm::vec2 offset,
                 float opacity = Palette::UiPanelOpacity) {
  ui::Image& card = ui::UiFactory::CreateImage(name, parent, size, Rgb(Palette::UiPanel, opacity));
  UseSprite(card, sprites.card);
  Place(card.gameObject(), anchor, size, offset);
  return card.gameObject();
}

void CardTitle(GameObject& card, const std::string& text, const glm::vec4& color) {
  const float width = RectOf(card).sizeDelta.x - 2.0f * Margin;
  FittedLabel("Title", card, text, {64.0f, ui::TextAnchor::MiddleCenter, color, true}, Top,
              {width, 96.0f}, {0.0f, -Margin});
  Shape("Title Rule", card, Top, {140.0f, 6.0f}, {0.0f, -Margin - 104.0f},
        Rgb(Palette::PrimaryButton));
}

// The coin turns about its upright axis, as a coin spun on a table.
void CoinIcon(GameObject& parent, const Sprites& sprites, glm::vec2 anchor, float diameter,
              glm::vec2 offset) {
  GameObject& holder = ui::UiFactory::CreateObject("CoinSpin", parent);
  Place(holder, anchor, glm::vec2(diameter), offset);
  widgets::CoinIcon(holder, sprites.disc, Centre, diameter, {0.0f, 0.0f});
  holder.AddComponent<world::CoinsRotator>();
}

ui::Text& CoinsLabel(GameObject& parent, float fontSize, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 offset, ui::TextAnchor alignment) {
  ui::Text& coins =
      FittedLabel("CoinsText", parent, "0", {fontSize, alignment, Rgb(Palette::CoinGold), true},
                  anchor, size, offset);
  coins.gameObject().AddComponent<frontend::CoinsUpdater>().coinsText = &coins;
  return coins;
}

constexpr glm::vec2 CoinPillSize{340.0f, 110.0f};

void CoinPill(GameObject& parent, const Sprites& sprites, glm::vec2 offset) {
  ui::Image& pill = Shape("CoinsPill", parent, TopRight, CoinPillSize, offset,
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  CoinIcon(pill.gameObject(), sprites, Left, 76.0f, {22.0f, 0.0f});
  CoinsLabel(pill.gameObject(), 56.0f, Left, {200.0f, 90.0f}, {116.0f, 0.0f},
             ui::TextAnchor::MiddleLeft);
}

// ---------------------------------------------------------------------------------------------
// The jeep display: a turntable far below the menu's clearing, filmed by its own camera into
// a texture that the vehicle panel shows. Only that camera draws the display's layer.

constexpr int DisplayLayer = 9;
constexpr glm::vec3 DisplayOrigin{0.0f, -600.0f, 0.0f};
constexpr glm::ivec2 DisplayTexturePixels{960, 640};
constexpr float PlatformRadius = 3.4f;

// Keeps the display (and its camera's work) to the time the vehicle panel is open.
class DisplaySwitch final : public engine::Component {
 public:
  engine::Ref<GameObject> display;

  void OnEnable() override {
    if (display) display->SetActive(true);
  }
  void OnDisable() override {
    if (display) display->SetActive(false);
  }
};

// The display image as the drag area of the orbiting display camera.
class DisplayDragArea final : public engine::Component,
                              public ui::BeginDragHandler,
                              public ui::DragHandler,
                              public ui::EndDragHandler {
 public:
  engine::Ref<world::CameraRotate> orbit;

  void OnBeginDrag(ui::PointerEventData& /*data*/) override {
    if (orbit) orbit->OnBeginDrag();
  }
  // The orbit reads the pointer itself; this only keeps the drag going to this object.
  void OnDrag(ui::PointerEventData& /*data*/) override {}
  void OnEndDrag(ui::PointerEventData& /*data*/) override {
    if (orbit) orbit->OnEndrag();
  }
};

// The jeep starts three-quarters on, nose toward the camera.
constexpr float TurntableStartDegrees = 215.0f;
constexpr float TurntableDegreesPerSecond = 18.0f;
constexpr glm::vec3 DisplayCameraOffset{0.0f, 3.4f, -10.5f};
constexpr glm::vec3 DisplayLookAt{0.0f, 0.9f, 0.0f};

GameObject& DisplayObject(const std::string& name, GameObject& parent) {
  GameObject& object = GameObject::Create(name, &parent);
  object.layer = DisplayLayer;
  return object;
}

void AddMesh(GameObject& object, render::Mesh mesh) {
  object.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                            nullptr);
}

// The jeep's boxes and wheels in one mesh: a model to look at, without bodies or colliders.
render::Mesh DisplayMesh(const VehicleDefinition& definition) {
  using render::MeshBuilder;
  render::Mesh mesh;
  for (const VehiclePart& part : definition.parts)
    MeshBuilder::Append(mesh, PartMesh(part), glm::mat4(1.0f));
  const vehicle::VehicleTuning& t = definition.tuning;
  render::Mesh tyre =
      MeshBuilder::Cylinder(t.wheelRadiusM, definition.wheelWidthM, 12, definition.wheelColor);
  MeshBuilder::Append(tyre,
                      MeshBuilder::Cylinder(t.wheelRadiusM * 0.5f, definition.wheelWidthM + 0.02f,
                                            6, definition.hubColor),
                      glm::mat4(1.0f));
  const float x = t.trackWidthM * 0.5f;
  const float z = t.wheelbaseM * 0.5f;
  for (const glm::vec2 corner :
       {glm::vec2(-x, z), glm::vec2(x, z), glm::vec2(-x, -z), glm::vec2(x, -z)}) {
    glm::mat4 at = glm::translate(glm::mat4(1.0f), {corner.x, t.axleHeightM, corner.y});
    // The cylinder stands along +Y; the axle runs along X.
    at = glm::rotate(at, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    MeshBuilder::Append(mesh, tyre, at);
  }
  return mesh;
}

GameObject& BuildDisplay(const std::vector<VehicleDefinition>& definitions,
                         const std::shared_ptr<render::RenderTexture>& texture,
                         std::vector<engine::Ref<GameObject>>& models,
                         engine::Ref<world::CameraRotate>& orbitOut) {
  GameObject& root = GameObject::Create("VehicleDisplay");
  root.layer = DisplayLayer;
  root.transform.SetPosition(DisplayOrigin);
  root.SetActive(false);

  GameObject& view = DisplayObject("VehicleDisplayCamera", root);
  auto& camera = view.AddComponent<render::Camera>();
  camera.targetTexture = texture;
  camera.clearFlags = render::CameraClearFlags::SolidColor;
  camera.backgroundColor = Rgb(0x1E2A35);
  camera.cullingMask = 1u << DisplayLayer;
  camera.fieldOfView = 34.0f;
  camera.nearClipPlane = 0.5f;
  camera.farClipPlane = 40.0f;
  camera.fog = false;
  camera.depth = -1.0f;
  view.transform.SetLocalPosition(DisplayCameraOffset);
  view.transform.LookAt(DisplayOrigin + DisplayLookAt);
  GameObject& focus = DisplayObject("Cam Target", root);
  focus.transform.SetLocalPosition(DisplayLookAt);
  auto& orbit = view.AddComponent<world::CameraRotate>();
  orbit.targetObject = &focus;
  orbit.averageDistance = glm::length(DisplayCameraOffset - DisplayLookAt);
  orbit.minDistance = 6.0f;
  orbit.maxDistance = 16.0f;
  // Pitch from about the authored view's (never under the platform) up to the steepest view
  // that still frames the whole platform.
  orbit.yMinLimit = 12;
  orbit.yMaxLimit = 26;
  orbitOut = &orbit;

  GameObject& platform = DisplayObject("Platform", root);
  render::Mesh disc = render::MeshBuilder::Cylinder(PlatformRadius, 0.3f, 40, Rgb(0x3A4855));
  render::MeshBuilder::Append(
      disc,
      render::MeshBuilder::Cylinder(PlatformRadius + 0.18f, 0.22f, 40, Rgb(Palette::PrimaryButton)),
      glm::translate(glm::mat4(1.0f), {0.0f, -0.06f, 0.0f}));
  AddMesh(platform, std::move(disc));
  platform.transform.SetLocalPosition({0.0f, -0.15f, 0.0f});

  GameObject& spinner = DisplayObject("Turntable", root);
  spinner.transform.SetLocalRotation(engine::EulerToQuat({0.0f, TurntableStartDegrees, 0.0f}));
  auto& turntable = spinner.AddComponent<world::CamRotate>();
  turntable.target = &spinner;
  turntable.speed = TurntableDegreesPerSecond;
  for (const VehicleDefinition& definition : definitions) {
    GameObject& model = DisplayObject("Display " + definition.name, spinner);
    AddMesh(model, DisplayMesh(definition));
    // Wheels resting on the platform, the jeep centred on it.
    const vehicle::VehicleTuning& t = definition.tuning;
    model.transform.SetLocalPosition({0.0f, t.wheelRadiusM - t.axleHeightM, 0.0f});
    model.SetActive(false);
    models.emplace_back(&model);
  }
  return root;
}

// The vehicles in the order the gameplay scene creates them. A file that fails to load ends
// the list there, so that every index still names the same jeep in both scenes.
std::vector<VehicleDefinition> LoadVehicles(const std::filesystem::path& contentDir) {
  std::vector<VehicleDefinition> definitions;
  std::string error;
  for (const std::string& name : LoadVehicleList(contentDir, &error)) {
    std::optional<VehicleDefinition> definition =
        VehicleDefinition::Load(contentDir / "JeepsPlayers" / (name + ".json"), &error);
    if (!definition) break;
    definitions.push_back(std::move(*definition));
  }
  if (!error.empty()) engine::Log::Error("vehicle selection: " + error);
  return definitions;
}

// ---------------------------------------------------------------------------------------------
// Vehicle selection.

constexpr glm::vec2 DisplayFrameSize{1100.0f, 740.0f};
constexpr glm::vec2 InfoCardSize{700.0f, 740.0f};
constexpr float ContentDrop = -50.0f;  // below the header row
constexpr glm::vec2 StatBarSize{340.0f, 40.0f};

using VehicleAction = void (frontend::VehicleSelection::*)();

std::function<void()> OnVehicles(engine::Ref<frontend::VehicleSelection> selection,
                                 VehicleAction operation) {
  return [selection, operation] {
    if (frontend::VehicleSelection* target = selection.get()) (target->*operation)();
  };
}

ui::Image& StatBar(GameObject& card, const Sprites& sprites, const char* caption,
                   const char* fillName, float top) {
  GameObject& row = ui::UiFactory::CreateObject(std::string(caption) + " Stat", card);
  Place(row, Top, {InfoCardSize.x - 2.0f * Margin, 80.0f}, {0.0f, top});
  FittedLabel("Caption", row, caption, {34.0f, ui::TextAnchor::MiddleLeft, MutedText(), true}, Left,
              {220.0f, 60.0f}, {0.0f, 0.0f});
  ui::Image& track = Shape("Track", row, Right, StatBarSize, {0.0f, 0.0f}, Rgb(0x0B1117));
  UseSprite(track, sprites.pill);
  ui::Image& fill = Shape(fillName, track.gameObject(), Centre, StatBarSize, {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton));
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.fillOrigin = ui::FillOrigin::Left;
  fill.fillAmount = 0.0f;
  return fill;
}

void FillInfoCard(GameObject& card, const Sprites& sprites, frontend::VehicleSelection& selection,
                  const std::vector<VehicleDefinition>& definitions) {
  ui::Text& name =
      FittedLabel("VehicleName", card, definitions.empty() ? "" : definitions[0].displayName,
                  {68.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top,
                  {InfoCardSize.x - 2.0f * Margin, 96.0f}, {0.0f, -Margin});
  Shape("Title Rule", card, Top, {140.0f, 6.0f}, {0.0f, -Margin - 104.0f},
        Rgb(Palette::PrimaryButton));
  selection.raceFillBar = &StatBar(card, sprites, "RACE", "RaceFillBar", -220.0f);
  selection.brakeFillBar = &StatBar(card, sprites, "BRAKE", "BrakeFillBar", -320.0f);
  selection.handlingFillBar = &StatBar(card, sprites, "HANDLING", "HandlingFillBar", -420.0f);

  const engine::Ref<frontend::VehicleSelection> ref = &selection;
  const glm::vec2 actionSize{InfoCardSize.x - 2.0f * Margin, 150.0f};
  ui::Button& buy = MakeButton(card, sprites,
                               {"BuyButton",
                                progress::StaticObjects::BuyText,
                                ui::ButtonStyle::Primary,
                                Bottom,
                                actionSize,
                                {0.0f, Margin}},
                               OnVehicles(ref, &frontend::VehicleSelection::BuyVehicle));
  ui::Text& price = LabelOf(buy);
  price.gameObject().name = "PriceText";
  price.fontSize = 56.0f;
  buy.gameObject().SetActive(false);
  ui::Button& select = MakeButton(
      card, sprites,
      {"SelectButton", "SELECT", ui::ButtonStyle::Success, Bottom, actionSize, {0.0f, Margin}},
      OnVehicles(ref, &frontend::VehicleSelection::Continue));
  LabelOf(select).fontSize = 56.0f;
  selection.buyButton = &buy.gameObject();
  selection.selectButton = &select.gameObject();
  selection.priceText = &price;

  // The name follows the jeep on display; the selection itself only knows the models.
  struct NameFollower final : engine::Component {
    engine::Ref<frontend::VehicleSelection> selection;
    engine::Ref<ui::Text> label;
    std::vector<std::string> names;
    void LateUpdate() override {
      if (!selection || !label) return;
      const int i = selection->currentVehicle;
      if (i >= 0 && i < static_cast<int>(names.size())) label->text = names[static_cast<size_t>(i)];
    }
  };
  auto& follower = name.gameObject().AddComponent<NameFollower>();
  follower.selection = ref;
  follower.label = &name;
  for (const VehicleDefinition& definition : definitions)
    follower.names.push_back(definition.displayName);
}

void FillDisplayFrame(GameObject& frame, const Sprites& sprites,
                      frontend::VehicleSelection& selection,
                      const std::shared_ptr<render::RenderTexture>& texture, int vehicleCount,
                      engine::Ref<world::CameraRotate> orbit) {
  ui::Image& view =
      Shape("VehicleDisplayView", frame, Centre, DisplayFrameSize, {0.0f, 0.0f}, White());
  RectOf(view.gameObject()).FillParent(16.0f);
  view.sprite = texture->uiTexture();
  view.preserveAspect = false;
  // The display is the orbit's drag area, so unlike a decoration it takes the pointer.
  view.raycastTarget = true;
  view.gameObject().AddComponent<DisplayDragArea>().orbit = orbit;

  const engine::Ref<frontend::VehicleSelection> ref = &selection;
  const glm::vec2 arrowSize{130.0f, 200.0f};
  ui::Button& prev = MakeButton(frame, sprites,
                                {"VehiclePrevButton",
                                 "\u25C0",
                                 ui::ButtonStyle::Secondary,
                                 Left,
                                 arrowSize,
                                 {Gap + 8.0f, 0.0f}},
                                OnVehicles(ref, &frontend::VehicleSelection::Previous));
  ui::Button& next = MakeButton(frame, sprites,
                                {"VehicleNextButton",
                                 "\u25B6",
                                 ui::ButtonStyle::Secondary,
                                 Right,
                                 arrowSize,
                                 {-Gap - 8.0f, 0.0f}},
                                OnVehicles(ref, &frontend::VehicleSelection::Next));
  for (ui::Button* arrow : {&prev, &next}) LabelOf(*arrow).fontSize = 72.0f;
  prev.gameObject().SetActive(false);
  selection.prevButton = &prev.gameObject();
  selection.nextButton = &next.gameObject();
  next.gameObject().SetActive(vehicleCount > 1);
}

GameObject& BuildVehiclePanel(GameObject& root, const Sprites& sprites,
                              const std::vector<VehicleDefinition>& definitions,
                              SelectionPanels& panels) {
  GameObject& panel = Overlay("VehicleSelectionPanel", root, 0.55f);
  auto& selection = panel.AddComponent<frontend::VehicleSelection>();
  panels.vehicleSelection = &selection;
  const engine::Ref<frontend::VehicleSelection> ref = &selection;
  for (const VehicleDefinition& definition : definitions) {
    selection.prices.push_back(definition.price);
    selection.race.push_back(definition.race);
    selection.brake.push_back(definition.brake);
    selection.handling.push_back(definition.handling);
  }
  auto texture =
      std::make_shared<render::RenderTexture>(DisplayTexturePixels.x, DisplayTexturePixels.y);
  engine::Ref<world::CameraRotate> orbit;
  GameObject& display = BuildDisplay(definitions, texture, selection.vehicles, orbit);
  panel.AddComponent<DisplaySwitch>().display = &display;

  MakeButton(panel, sprites,
             {"VehicleBackButton",
              "\u25C0  BACK",
              ui::ButtonStyle::Secondary,
              TopLeft,
              {280.0f, ButtonHeight},
              {Margin, -Margin}},
             OnVehicles(ref, &frontend::VehicleSelection::Back));
  FittedLabel("Title", panel, "CHOOSE YOUR JEEP",
              {64.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top, {900.0f, ButtonHeight},
              {0.0f, -Margin});
  MakeButton(panel, sprites,
             {"VehicleStoreButton",
              "+",
              ui::ButtonStyle::Success,
              TopRight,
              {ButtonHeight, CoinPillSize.y},
              {-Margin, -Margin}},
             OnVehicles(ref, &frontend::VehicleSelection::OpenStore));
  CoinPill(panel, sprites, {-Margin - ButtonHeight - Gap, -Margin});

  // The display and the card stay together in the middle; wider screens add room at the sides.
  const float groupWidth = DisplayFrameSize.x + Gap + InfoCardSize.x;
  GameObject& frame = Card("DisplayFrame", panel, sprites, Centre, DisplayFrameSize,
                           {(DisplayFrameSize.x - groupWidth) * 0.5f, ContentDrop});
  FillDisplayFrame(frame, sprites, selection, texture, static_cast<int>(definitions.size()), orbit);
  GameObject& info = Card("InfoCard", panel, sprites, Centre, InfoCardSize,
                          {(groupWidth - InfoCardSize.x) * 0.5f, ContentDrop});
  FillInfoCard(info, sprites, selection, definitions);
  return panel;
}

// ---------------------------------------------------------------------------------------------
// Overlays over the vehicle selection: the not-enough-cash notice and the coin store. Their
// cards are nearly opaque, so the busy display below does not show through the text.

constexpr float OverlayCardOpacity = 0.97f;

GameObject& BuildNotEnoughCashPanel(GameObject& root, const Sprites& sprites,
                                    engine::Ref<frontend::VehicleSelection> selection) {
  GameObject& panel = Overlay("NotEnoughCashPanel", root, 0.7f);
  const glm::vec2 size{940.0f, 580.0f};
  GameObject& card = Card("Card", panel, sprites, Centre, size, {0.0f, 0.0f}, OverlayCardOpacity);
  CardTitle(card, "NOT ENOUGH COINS", Rgb(Palette::Danger));
  Message(card, "You need more coins for this jeep. Finish missions or visit the store.",
          {size.x - 2.0f * Margin - 40.0f, 140.0f}, -190.0f);
  const glm::vec2 buttonSize{380.0f, ButtonHeight};
  const float side = (buttonSize.x + Gap) * 0.5f;
  MakeButton(card, sprites,
             {"CloseNotEnoughCashButton",
              "CLOSE",
              ui::ButtonStyle::Secondary,
              Bottom,
              buttonSize,
              {-side, Margin}},
             OnVehicles(selection, &frontend::VehicleSelection::CloseNotEnoughCashPanel));
  MakeButton(card, sprites,
             {"NotEnoughCashStoreButton",
              "GET COINS",
              ui::ButtonStyle::Primary,
              Bottom,
              buttonSize,
              {side, Margin}},
             [selection] {
               if (frontend::VehicleSelection* target = selection.get()) {
                 target->CloseNotEnoughCashPanel();
                 target->OpenStore();
               }
             });
  return panel;
}

GameObject& BuildStorePanel(GameObject& root, const Sprites& sprites, SelectionPanels& panels) {
  GameObject& panel = Overlay("StorePanel", root, 0.75f);
  auto& store = panel.AddComponent<frontend::Store>();
  store.storePanel = &panel;
  panels.store = &store;
  const glm::vec2 size{1000.0f, 780.0f};
  GameObject& card = Card("Card", panel, sprites, Centre, size, {0.0f, 0.0f}, OverlayCardOpacity);
  CardTitle(card, "COIN STORE", White());

  GameObject& balance = ui::UiFactory::CreateObject("Balance", card);
  Place(balance, Top, {460.0f, 110.0f}, {0.0f, -200.0f});
  CoinIcon(balance, sprites, Left, 96.0f, {0.0f, 0.0f});
  CoinsLabel(balance, 80.0f, Left, {340.0f, 110.0f}, {120.0f, 0.0f}, ui::TextAnchor::MiddleLeft);

  // Paid through a rewarded video; shown once ads can be played.
  ui::Button& pack = MakeButton(card, sprites,
                                {"CoinPackButton",
                                 "WATCH VIDEO  +1000",
                                 ui::ButtonStyle::Success,
                                 Top,
                                 {640.0f, 130.0f},
                                 {0.0f, -340.0f}},
                                {});
  pack.gameObject().SetActive(false);
  Message(card, "Every finished mission pays coins.", {size.x - 2.0f * Margin, 60.0f}, -500.0f);

  const engine::Ref<frontend::Store> ref = &store;
  MakeButton(card, sprites,
             {"CloseStoreButton",
              "CLOSE",
              ui::ButtonStyle::Secondary,
              Bottom,
              {380.0f, ButtonHeight},
              {0.0f, Margin}},
             [ref] {
               if (ref) ref->CloseStore();
             });
  return panel;
}

// ---------------------------------------------------------------------------------------------
// Level selection: one grid, built for the longest mode; the controller hides the buttons a
// shorter mode does not use.

constexpr std::array<const char*, LevelLists::ModeCount> ModeTitles{"JUNGLE", "DESERT", "SNOW"};
constexpr glm::vec2 GridArea{1600.0f, 640.0f};
constexpr float GridSpacing = 40.0f;
constexpr int MaxGridColumns = 5;

// Writes the chosen mode's name over the grid each time the panel opens.
class ModeTitle final : public engine::Component {
 public:
  engine::Ref<ui::Text> title;

  void OnEnable() override {
    const int mode = progress::PlayerPrefsHandler::CurrentMode();
    if (title && mode >= 0 && mode < static_cast<int>(ModeTitles.size()))
      title->text = ModeTitles[static_cast<size_t>(mode)];
  }
};

struct GridShape {
  int columns = 1;
  glm::vec2 cell{0.0f};
};

GridShape ShapeGrid(int buttons) {
  GridShape shape;
  shape.columns = std::clamp(buttons, 1, MaxGridColumns);
  const int rows = (std::max(buttons, 1) + shape.columns - 1) / shape.columns;
  const auto fit = [](float area, int count, float most, float least) {
    const float share =
        (area - GridSpacing * static_cast<float>(count - 1)) / static_cast<float>(count);
    return std::clamp(share, least, most);
  };
  shape.cell = {fit(GridArea.x, shape.columns, 420.0f, 240.0f),
                fit(GridArea.y, rows, 300.0f, 130.0f)};
  return shape;
}

ui::Button& LevelButton(GameObject& grid, const Sprites& sprites, int index, glm::vec2 cell,
                        engine::Ref<frontend::LevelSelection> selection) {
  ui::Button& button = ui::UiFactory::CreateButton("LevelButton" + std::to_string(index), grid,
                                                   progress::StaticObjects::LockedStr,
                                                   ui::ButtonStyle::Secondary, cell);
  auto& background = *button.gameObject().GetComponent<ui::Image>();
  UseSprite(background, sprites.locked);
  background.color = White();
  // The state label stays the first child; the number sits above it.
  ui::Text& state = LabelOf(button);
  Place(state.gameObject(), Bottom, {cell.x - 32.0f, cell.y * 0.3f}, {0.0f, cell.y * 0.08f});
  state.fontSize = std::min(36.0f, cell.y * 0.2f);
  state.color = White();
  FittedLabel("Number", button.gameObject(), std::to_string(index + 1),
              {std::min(110.0f, cell.y * 0.5f), ui::TextAnchor::MiddleCenter, White(), true}, Top,
              {cell.x - 32.0f, cell.y * 0.55f}, {0.0f, -cell.y * 0.06f});
  button.onClick.AddListener([selection, index] {
    if (selection) selection->SelectLevel(index);
  });
  return button;
}

GameObject& BuildLevelPanel(GameObject& root, const Sprites& sprites,
                            const std::filesystem::path& contentDir, SelectionPanels& panels) {
  GameObject& panel = Overlay("LevelSelectionPanel", root, 0.65f);
  auto& selection = panel.AddComponent<frontend::LevelSelection>();
  panels.levelSelection = &selection;
  const engine::Ref<frontend::LevelSelection> ref = &selection;
  selection.playable = sprites.playable.texture;
  selection.completed = sprites.completed.texture;
  selection.locked = sprites.locked.texture;

  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &error);
  if (!lists) engine::Log::Error("level selection: " + error);
  int longest = 0;
  if (lists)
    for (const std::vector<std::string>& mode : lists->modes) {
      selection.levelCounts.push_back(static_cast<int>(mode.size()));
      longest = std::max(longest, static_cast<int>(mode.size()));
    }

  MakeButton(panel, sprites,
             {"LevelBackButton",
              "\u25C0  BACK",
              ui::ButtonStyle::Secondary,
              TopLeft,
              {280.0f, ButtonHeight},
              {Margin, -Margin}},
             [ref] {
               if (ref) ref->Back();
             });
  ui::Text& title = FittedLabel("Title", panel, ModeTitles[0],
                                {80.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top,
                                {900.0f, ButtonHeight}, {0.0f, -Margin});
  panel.AddComponent<ModeTitle>().title = &title;
  FittedLabel("Subtitle", panel, "SELECT A LEVEL",
              {40.0f, ui::TextAnchor::MiddleCenter, MutedText(), true}, Top, {900.0f, 60.0f},
              {0.0f, -Margin - ButtonHeight - 8.0f});

  const GridShape shape = ShapeGrid(longest);
  GameObject& grid = ui::UiFactory::CreateObject("LevelGrid", panel);
  Place(grid, Centre, GridArea, {0.0f, -70.0f});
  auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
  layout.cellSize = shape.cell;
  layout.spacing = glm::vec2(GridSpacing);
  layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = shape.columns;
  layout.childAlignment = ui::TextAnchor::MiddleCenter;
  for (int i = 0; i < longest; ++i)
    selection.levelButtons.emplace_back(&LevelButton(grid, sprites, i, shape.cell, ref));
  return panel;
}

}  // namespace

SelectionPanels BuildSelectionPanels(GameObject& canvasRoot,
                                     const std::filesystem::path& contentDir) {
  const Sprites sprites;
  SelectionPanels panels;
  const std::vector<VehicleDefinition> definitions = LoadVehicles(contentDir);
  // Creation order is draw order: the overlays above the panels they cover.
  GameObject& vehicles = BuildVehiclePanel(canvasRoot, sprites, definitions, panels);
  GameObject& levels = BuildLevelPanel(canvasRoot, sprites, contentDir, panels);
  GameObject& notice = BuildNotEnoughCashPanel(canvasRoot, sprites, panels.vehicleSelection);
  GameObject& store = BuildStorePanel(canvasRoot, sprites, panels);

  panels.vehicleSelectionPanel = &vehicles;
  panels.levelSelectionPanel = &levels;
  panels.notEnoughCashPanel = &notice;
  panels.storePanel = &store;
  panels.vehicleSelection->levelSelectionPanel = &levels;
  panels.vehicleSelection->notEnoughCashPanel = &notice;
  panels.vehicleSelection->storePanel = &store;
  panels.levelSelection->vehicleSelectionPanel = &vehicles;
  return panels;
}

}  // namespace trailhead::content
