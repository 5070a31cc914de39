#include "content/main_menu_scene.h"

#include "content/menu_widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/environment_setup.h"
#include "content/level_definition.h"
#include "content/menu_engagement_panels.h"
#include "content/menu_selection_panels.h"
#include "frontend/coins_updater.h"
#include "frontend/main_menu.h"
#include "frontend/rate_us_pannel_handler.h"
#include "frontend/scene_loader.h"
#include "frontend/settings.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/render_settings.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "world/height_and_width_matcher.h"
#include "world/pyramid_builder.h"
#include "world/rotating_ui.h"
#include "world/wait_and_animate.h"

namespace trailhead::content {
namespace {

using engine::GameObject;
using render::Palette;
using render::Rgb;
using namespace widgets;

// ---------------------------------------------------------------------------------------------
// The 3D backdrop: a clearing in the jungle, seen from low down, with the interface on its left.

constexpr int GroundSamples = 33;  // per side
constexpr float GroundCell = 3.0f;
constexpr float GroundExtent = GroundCell * (GroundSamples - 1);
constexpr float ClearingRadius = 16.0f;

// Height of the ground at a point, metres: flat in the clearing, rolling hills beyond it.
float GroundHeight(float x, float z) {
  const float fromCentre = std::sqrt(x * x + z * z);
  const float rise = std::clamp((fromCentre - ClearingRadius) / 30.0f, 0.0f, 1.0f);
  const float hills = 1.6f + std::sin(x * 0.11f) * 1.4f + std::cos(z * 0.09f + x * 0.04f) * 1.8f +
                      std::sin((x + z) * 0.21f) * 0.5f;
  return rise * rise * hills * 2.2f - 0.2f;
}

render::Mesh GroundMesh() {
  std::vector<float> heights;
  heights.reserve(static_cast<std::size_t>(GroundSamples * GroundSamples));
  const float half = GroundExtent * 0.5f;
  for (int row = 0; row < GroundSamples; ++row) {
    for (int column = 0; column < GroundSamples; ++column) {
      heights.push_back(GroundHeight(static_cast<float>(column) * GroundCell - half,
                                     static_cast<float>(row) * GroundCell - half));
    }
  }
  return render::MeshBuilder::Heightfield(
      heights, GroundSamples, GroundSamples, GroundCell,
      [half](const glm::vec3& p, const glm::vec3& normal) {
        const float x = p.x - half;
        const float z = p.z - half;
        // A muddy track crosses the clearing; steeper faces read lighter.
        const float track = std::abs(x * 0.35f - z * 0.2f - 2.0f);
        if (track < 2.2f && std::sqrt(x * x + z * z) < ClearingRadius + 10.0f)
          return Rgb(Palette::MudRoad);
        return normal.y > 0.93f ? Rgb(Palette::JungleGround) : Rgb(Palette::JungleGroundLight);
      });
}

glm::mat4 Placement(const glm::vec3& at, float yawDegrees, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::scale(m, scale);
}

// A tree: a trunk and two stacked cones of foliage, `height` metres tall.
void AppendTree(render::Mesh& into, const glm::vec3& foot, float height, float yaw) {
  using render::MeshBuilder;
  const glm::vec3 scale(height / 6.0f);
  const glm::mat4 base = Placement(foot, yaw, scale);
  MeshBuilder::Append(into, MeshBuilder::Cylinder(0.28f, 2.4f, 6, Rgb(0x6B4A2E)),
                      glm::translate(base, glm::vec3(0.0f, 1.2f, 0.0f)));
  MeshBuilder::Append(into, MeshBuilder::Cone(1.9f, 3.0f, 8, Rgb(Palette::JungleFoliage)),
                      glm::translate(base, glm::vec3(0.0f, 3.1f, 0.0f)));
  MeshBuilder::Append(into, MeshBuilder::Cone(1.4f, 2.4f, 8, Rgb(0x2F6B34)),
                      glm::translate(base, glm::vec3(0.0f, 4.6f, 0.0f)));
}

void AppendRock(render::Mesh& into, const glm::vec3& at, float size, float yaw) {
  using render::MeshBuilder;
  MeshBuilder::Append(into, MeshBuilder::Sphere(1.0f, 6, 4, Rgb(0x8A8F88)),
                      Placement(at, yaw, glm::vec3(size * 1.3f, size * 0.8f, size)));
}

void AppendBush(render::Mesh& into, const glm::vec3& at, float size) {
  using render::MeshBuilder;
  MeshBuilder::Append(into, MeshBuilder::Sphere(1.0f, 7, 4, Rgb(0x3B7F3A)),
                      Placement(at, 0.0f, glm::vec3(size, size * 0.7f, size)));
}

glm::vec3 OnGround(float x, float z) { return {x, GroundHeight(x, z), z}; }

render::Mesh PropsMesh() {
  render::Mesh props;
  struct Tree {
    float x, z, height, yaw;
  };
  // Framing the clearing: a dense edge behind it, a few nearer trees to the sides.
  constexpr std::array<Tree, 22> Trees{{
      {-14, 20, 9, 10}, {-8, 24, 11, 40},  {-2, 27, 10, 80}, {5, 25, 12, 20},   {11, 22, 9, 60},
      {17, 18, 11, 5},  {22, 12, 10, 30},  {25, 4, 12, 70},  {26, -6, 9, 15},   {-19, 14, 10, 50},
      {-23, 6, 12, 25}, {-25, -4, 9, 65},  {20, 27, 13, 35}, {-16, 30, 12, 55}, {30, 18, 14, 45},
      {9, 33, 13, 75},  {-28, 20, 13, 20}, {14, -12, 7, 10}, {-12, -10, 6, 40}, {33, 0, 12, 5},
      {1, 36, 14, 60},  {-33, 10, 14, 30},
  }};
  for (const Tree& tree : Trees) AppendTree(props, OnGround(tree.x, tree.z), tree.height, tree.yaw);
  struct Rock {
    float x, z, size, yaw;
  };
  constexpr std::array<Rock, 9> Rocks{{
      {6, 8, 1.4f, 10},
      {8.5f, 6.5f, 0.8f, 50},
      {-7, 10, 1.1f, 30},
      {19, -3, 1.8f, 70},
      {-11, 2, 0.9f, 20},
      {3, 14, 0.7f, 80},
      {16, 9, 1.2f, 40},
      {-4, -4, 0.6f, 60},
      {10, -5, 0.9f, 15},
  }};
  for (const Rock& rock : Rocks) AppendRock(props, OnGround(rock.x, rock.z), rock.size, rock.yaw);
  constexpr std::array<glm::vec3, 8> Bushes{{
      {-9, 15, 1.6f},
      {0, 18, 1.9f},
      {9, 15, 1.5f},
      {15, 12, 1.7f},
      {-14, 8, 1.4f},
      {20, 1, 1.8f},
      {12, -8, 1.2f},
      {-6, 20, 1.5f},
  }};
  for (const glm::vec3& bush : Bushes) AppendBush(props, OnGround(bush.x, bush.y), bush.z);
  return props;
}

GameObject& AddMeshObject(const std::string& name, GameObject& parent, render::Mesh mesh,
                          const glm::vec3& position) {
  GameObject& object = GameObject::Create(name, &parent);
  object.transform.SetLocalPosition(position);
  object.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                            std::make_shared<render::Material>());
  return object;
}

// Turns the camera slowly about the clearing, so the menu feels alive without distracting.
class BackdropDrift final : public engine::Component {
 public:
  glm::vec3 target{6.0f, 2.5f, 10.0f};
  float radius = 26.0f;
  float height = 5.5f;
  float baseAngleDegrees = -112.0f;
  float swingDegrees = 9.0f;
  float periodSeconds = 40.0f;

  void Start() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place() {
    const float phase = 6.2831853f * engine::Time::unscaledTime() / periodSeconds;
    const float angle = glm::radians(baseAngleDegrees + swingDegrees * std::sin(phase));
    const glm::vec3 at =
        target + glm::vec3(std::cos(angle) * radius, height, std::sin(angle) * radius);
    transform().SetPosition(at);
    transform().LookAt(target);
  }
};

// A stepped pyramid of sandstone blocks at the clearing's right edge, in the camera's view; M
// raises it again block by block, N builds a fresh one from the hidden sample block.
constexpr glm::vec3 PyramidCorner{9.0f, 0.05f, 8.0f};
// The builder raises a fresh pyramid at the world origin, so the backdrop is laid out in a
// frame of its own and moved to put an open patch of the clearing, to the right of the
// authored pyramid, on the origin.
constexpr glm::vec3 BackdropOrigin{-12.0f, 0.0f, -2.0f};
constexpr int PyramidLayers = 5;

GameObject& SampleBlock(GameObject& parent) {
  GameObject& sample = GameObject::Create("Sample Block", &parent);
  sample.AddComponent<render::MeshRenderer>(
      std::make_shared<const render::Mesh>(
          render::MeshBuilder::Box(glm::vec3(1.0f), Rgb(0xC9A66B))),
      std::make_shared<render::Material>());
  sample.AddComponent<physics::BoxCollider>().SetSize(glm::vec3(1.0f));
  sample.SetActive(false);
  return sample;
}

// The same layout as the builder's own, so that a reveal and a fresh build look alike.
GameObject& AuthoredPyramid(GameObject& parent, const GameObject& sample) {
  GameObject& pyramid = GameObject::Create("Pyramid Blocks", &parent);
  pyramid.transform.SetLocalPosition(PyramidCorner);
  const auto* look = sample.GetComponent<render::MeshRenderer>();
  for (int layer = 0; layer < PyramidLayers; ++layer) {
    const int side = PyramidLayers - layer;
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        GameObject& block =
            GameObject::Create(world::PyramidBuilder::BlockName(static_cast<float>(row + 1),
                                                                static_cast<float>(layer + 1),
                                                                static_cast<float>(column + 1)),
                               &pyramid);
        auto material = std::make_shared<render::Material>();
        material->color = world::PyramidBuilder::GetRandomColor();
        block.AddComponent<render::MeshRenderer>(look->mesh, std::move(material));
        const float inset = static_cast<float>(layer) * 0.5f;
        block.transform.SetLocalPosition({inset + static_cast<float>(column),
                                          static_cast<float>(layer) * 0.5f,
                                          inset + static_cast<float>(row)});
        block.transform.SetLocalScale(world::PyramidBuilder::GetRandomScale());
      }
    }
  }
  return pyramid;
}

void AddPyramid(GameObject& env) {
  GameObject& holder = GameObject::Create("PyramidBuilder", &env);
  GameObject& sample = SampleBlock(holder);
  auto& builder = holder.AddComponent<world::PyramidBuilder>();
  builder.sampleBlock = &sample;
  builder.pyramid = &AuthoredPyramid(env, sample);
  builder.pyramidSize = PyramidLayers;
}

GameObject& BuildBackdrop() {
  AddSkyAndSun(render::Environment::Jungle, 0.95f, glm::vec3(-0.35f, -0.75f, 0.55f));
  GameObject& env = GameObject::Create("Environment");
  env.transform.SetPosition(BackdropOrigin);
  const float half = GroundExtent * 0.5f;
  AddMeshObject("Ground", env, GroundMesh(), {-half, 0.0f, -half});
  AddMeshObject("Props", env, PropsMesh(), {0.0f, 0.0f, 0.0f});
  AddPyramid(env);

  GameObject& view = GameObject::Create("Main Camera");
  view.tag = "MainCamera";
  auto& camera = view.AddComponent<render::Camera>();
  camera.fieldOfView = 50.0f;
  camera.farClipPlane = 400.0f;
  view.AddComponent<BackdropDrift>().target += BackdropOrigin;
  return env;
}

// ---------------------------------------------------------------------------------------------
// Interface helpers, in the look of the gameplay screens.

// Each sprite is one texture shared by every widget that uses it.
struct Sprites {
  ui::RoundedSprite button = ui::MakeRoundedRectSprite(22);
  ui::RoundedSprite card = ui::MakeRoundedRectSprite(32);
  ui::RoundedSprite pill = ui::MakeRoundedRectSprite(52);
  ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
  ui::RoundedSprite ring;
};

ui::Image& Disc(const std::string& name, GameObject& parent, const Sprites& sprites,
                glm::vec2 anchor, float diameter, glm::vec2 offset, const glm::vec4& color) {
  return widgets::Disc(name, parent, sprites.disc, anchor, diameter, offset, color);
}

ui::Button& MakeButton(GameObject& parent, const Sprites& sprites, const ButtonLook& look,
                       std::function<void()> action) {
  return widgets::MakeButton(parent, sprites.button, look, std::move(action));
}

GameObject& Card(GameObject& screen, const Sprites& sprites, glm::vec2 size,
                 float opacity = Palette::UiPanelOpacity) {
  return widgets::Card(screen, sprites.card, size, opacity);
}

void CardTitle(GameObject& card, const std::string& text, const glm::vec4& color) {
  widgets::CardTitle(card, text, color, Rgb(Palette::PrimaryButton));
}

ui::Text& BodyText(GameObject& card, const std::string& text, float top, float height) {
  const float width = RectOf(card).sizeDelta.x - 2.0f * Margin - 40.0f;
  ui::Text& body = Label("Message", card, text, {40.0f, ui::TextAnchor::UpperCenter, MutedText()},
                         Top, {width, height}, {0.0f, top});
  body.wrap = true;
  body.lineSpacing = 1.15f;
  return body;
}

void CoinIcon(GameObject& parent, const Sprites& sprites, glm::vec2 anchor, float diameter,
              glm::vec2 offset) {
  widgets::CoinIcon(parent, sprites.disc, anchor, diameter, offset);
}

// ---------------------------------------------------------------------------------------------
// What the buttons reach, filled in once every panel exists.

struct Wiring {
  engine::Ref<frontend::MainMenu> menu;
  engine::Ref<frontend::Settings> settings;
  engine::Ref<frontend::RateUsPannelHandler> rateUs;
  engine::Ref<GameObject> achievementsPanel;
};
using SharedWiring = std::shared_ptr<Wiring>;

// A button action that calls the menu controller, once it exists.
std::function<void()> OnMenu(const SharedWiring& wiring, void (frontend::MainMenu::*operation)()) {
  return [wiring, operation] {
    if (frontend::MainMenu* menu = wiring->menu.get()) (menu->*operation)();
  };
}

std::function<void()> OnSettings(const SharedWiring& wiring,
                                 void (frontend::Settings::*operation)()) {
  return [wiring, operation] {
    if (frontend::Settings* settings = wiring->settings.get()) (settings->*operation)();
  };
}

std::function<void()> OnRateUs(const SharedWiring& wiring,
                               void (frontend::RateUsPannelHandler::*operation)()) {
  return [wiring, operation] {
    if (frontend::RateUsPannelHandler* rateUs = wiring->rateUs.get()) (rateUs->*operation)();
  };
}

// ---------------------------------------------------------------------------------------------
// Main panel: the title, PLAY and the other entries on a card at the left, coins at the top
// right; the clearing shows through on the right.

constexpr glm::vec2 MenuCardSize{900.0f, 900.0f};

void CoinPill(GameObject& panel, const Sprites& sprites) {
  ui::Image& pill = Shape("CoinsPill", panel, TopRight, {340.0f, 110.0f}, {-Margin, -Margin},
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  CoinIcon(pill.gameObject(), sprites, Left, 76.0f, {22.0f, 0.0f});
  ui::Text& coins = FittedLabel("CoinsText", pill.gameObject(), "0",
                                {56.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::CoinGold), true},
                                Left, {210.0f, 90.0f}, {116.0f, 0.0f});
  coins.gameObject().AddComponent<frontend::CoinsUpdater>().coinsText = &coins;
}

// A square tile with a symbol at the left end of a button; the caption moves into the rest.
// The tile is authored as a sliver the button's height and squared by the matcher, so it
// stays square whatever height a screen gives the button.
void IconTile(ui::Button& button, const Sprites& sprites, const char* glyph) {
  constexpr float Inset = 12.0f;
  const float side = RectOf(button.gameObject()).sizeDelta.y;
  ui::Text& caption = LabelOf(button);
  ui::Image& tile = Shape("IconTile", button.gameObject(), Left, {Inset, side - 2.0f * Inset},
                          {0.0f, 0.0f}, Rgb(0x000000, 0.22f));
  RectOf(tile.gameObject()).pivot = {0.0f, 0.5f};
  UseSprite(tile, sprites.button, false);
  tile.gameObject().AddComponent<world::HeightAndWidthMatcher>()._image = &tile;
  // The regular face: the bold one lacks most of these symbols.
  Label("Icon", tile.gameObject(), glyph, {60.0f, ui::TextAnchor::MiddleCenter, White()}, Centre,
        {side, side}, {});

  ui::RectTransform& rect = RectOf(caption.gameObject());
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // From the tile's drawn edge to a little short of the button's right edge.
  constexpr float RightPad = 8.0f;
  rect.sizeDelta = {-(side - Inset + RightPad), -2.0f * Inset};
  rect.anchoredPosition = {(side - Inset - RightPad) * 0.5f, 0.0f};
  // One size for the whole grid (the longest caption's), so the entries read as a set.
  caption.fontSize = 28.0f;
  caption.minFontSize = 20.0f;
}

GameObject& BuildMainPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring) {
  GameObject& panel = ui::UiFactory::CreateObject("MainPanel", root);
  RectOf(panel).FillParent();

  ui::Image& cardImage = ui::UiFactory::CreateImage("MenuCard", panel, MenuCardSize,
                                                    Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(cardImage, sprites.card);
  GameObject& card = cardImage.gameObject();
  Place(card, Left, MenuCardSize, {Margin, 0.0f});

  FittedLabel("Title", card, "<color=#F29E1F>TRAIL</color>HEAD",
              {132.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top, {780.0f, 160.0f},
              {0.0f, -44.0f});
  FittedLabel("Subtitle", card, "OFF-ROAD MISSIONS",
              {38.0f, ui::TextAnchor::MiddleCenter, MutedText(), true}, Top, {780.0f, 56.0f},
              {0.0f, -196.0f});

  const float width = MenuCardSize.x - 2.0f * Margin - 20.0f;
  ui::Button& play = MakeButton(card, sprites,
                                {"PlayButton",
                                 "\u25B6  PLAY",
                                 ui::ButtonStyle::Primary,
                                 Top,
                                 {width, 150.0f},
                                 {0.0f, -284.0f}},
                                OnMenu(wiring, &frontend::MainMenu::Play));
  LabelOf(play).fontSize = 64.0f;
  // A pulse now and then draws the eye to the way into the game.
  auto& pulse = play.gameObject().AddComponent<engine::Animator>(
      engine::AnimatorController::Attention(0.6f, 0.08f));
  auto& beats = play.gameObject().AddComponent<world::WaitAndAnimate>();
  beats._animator = &pulse;
  beats.waitTime = 2.0f;
  beats.repeateTime = 4.0f;

  struct Entry {
    const char* name;
    const char* caption;
    const char* glyph;
    ui::ButtonStyle style;
    std::function<void()> action;
  };
  const std::array<Entry, 6> entries{{
      {"SettingsButton", "SETTINGS", "\u2699", ui::ButtonStyle::Secondary,
       OnMenu(wiring, &frontend::MainMenu::OpenSettings)},
      {"DailyRewardButton", "DAILY REWARD", "\u2600", ui::ButtonStyle::Secondary,
       OnMenu(wiring, &frontend::MainMenu::OpenDailyReward)},
      {"AchievementsButton", "ACHIEVEMENTS", "\u265B", ui::ButtonStyle::Secondary,
       [wiring] {
         if (wiring->achievementsPanel) wiring->achievementsPanel->SetActive(true);
         frontend::PlayButtonClick();
       }},
      {"RateButton", "RATE US", "\u2605", ui::ButtonStyle::Secondary,
       [wiring] {
         if (wiring->rateUs) wiring->rateUs->gameObject().SetActive(true);
         frontend::PlayButtonClick();
       }},
      {"MoreGamesButton", "MORE GAMES", "\u271A", ui::ButtonStyle::Secondary,
       OnMenu(wiring, &frontend::MainMenu::MoreGame)},
      {"QuitButton", "QUIT", "\u2716", ui::ButtonStyle::Danger,
       OnMenu(wiring, &frontend::MainMenu::Quit)},
  }};
  const float cellWidth = (width - Gap) * 0.5f;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const float column = static_cast<float>(i % 2);
    const float row = static_cast<float>(i / 2);
    const glm::vec2 offset{(column - 0.5f) * (cellWidth + Gap),
                           -480.0f - row * (ButtonHeight + Gap)};
    ui::Button& button = MakeButton(card, sprites,
                                    {entries[i].name,
                                     entries[i].caption,
                                     entries[i].style,
                                     Top,
                                     {cellWidth, ButtonHeight},
                                     offset},
                                    entries[i].action);
    IconTile(button, sprites, entries[i].glyph);
  }
  CoinPill(panel, sprites);
  return panel;
}

// ---------------------------------------------------------------------------------------------
// Mode selection: three large cards in their environment's colours.

struct ModeLook {
  const char* caption;
  std::uint32_t skyTop;
  std::uint32_t skyBottom;
  std::uint32_t ground;
  std::uint32_t groundLight;
  std::uint32_t accent;  // the hills' far colour
  std::uint32_t band;    // the caption's band
  std::uint32_t captionColor;
};

constexpr std::array<ModeLook, 3> ModeLooks{{
    {"JUNGLE", Palette::JungleSkyTop, Palette::JungleSkyBottom, Palette::JungleGround,
     Palette::JungleGroundLight, Palette::JungleFoliage, Palette::JungleGround, 0xFFFFFF},
    {"DESERT", Palette::DesertSkyTop, Palette::DesertSkyBottom, Palette::Sand, Palette::SandDark,
     Palette::DesertRock, Palette::SandDark, 0xFFFFFF},
    {"SNOW", Palette::SnowSkyTop, Palette::SnowSkyBottom, Palette::Snow, Palette::SnowShade,
     Palette::IceRock, Palette::IceRock, 0xFFFFFF},
}};

constexpr glm::vec2 ModeCardSize{520.0f, 660.0f};
constexpr glm::vec2 ModeArtSize{472.0f, 420.0f};

// A little landscape of the mode: sky, sun, far hills and the near ground, drawn with discs.
void ModeArt(GameObject& card, const Sprites& sprites, const ModeLook& look) {
  ui::Image& sky = Shape("Art", card, Top, ModeArtSize, {0.0f, -24.0f}, Rgb(look.skyTop));
  UseSprite(sky, sprites.button);
  GameObject& art = sky.gameObject();
  art.AddComponent<ui::RectMask>();
  Shape("Haze", art, Bottom, {ModeArtSize.x, 200.0f}, {0.0f, 0.0f}, Rgb(look.skyBottom, 0.9f));
  Disc("Sun", art, sprites, TopRight, 96.0f, {-56.0f, -44.0f}, Rgb(0xFFF3C4));
  // Each hill is a disc sunk below the art's lower edge: x, the height of its top, diameter.
  const std::array<glm::vec3, 3> far{{{-150, 230, 340}, {40, 200, 380}, {200, 240, 320}}};
  for (const glm::vec3& hill : far)
    Disc("Hill", art, sprites, Bottom, hill.z, {hill.x, hill.y - hill.z}, Rgb(look.accent, 0.9f));
  const std::array<glm::vec3, 3> near{{{-180, 130, 360}, {150, 120, 420}, {-10, 90, 380}}};
  for (const glm::vec3& hill : near)
    Disc("Ground", art, sprites, Bottom, hill.z, {hill.x, hill.y - hill.z}, Rgb(look.groundLight));
  Shape("Floor", art, Bottom, {ModeArtSize.x, 50.0f}, {0.0f, 0.0f}, Rgb(look.ground));
}

std::string LevelCountText(const std::optional<LevelLists>& lists, int mode) {
  if (!lists) return "";
  const std::size_t count = lists->modes[static_cast<std::size_t>(mode)].size();
  return std::to_string(count) + (count == 1 ? " MISSION" : " MISSIONS");
}

GameObject& BuildModePanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring,
                           const std::filesystem::path& contentDir) {
  GameObject& panel = Overlay("ModePanel", root, 0.55f);
  FittedLabel("Title", panel, "SELECT MODE", {84.0f, ui::TextAnchor::MiddleCenter, White(), true},
              Top, {900.0f, 120.0f}, {0.0f, -Margin});
  MakeButton(panel, sprites,
             {"ModeBackButton",
              "\u25C0  BACK",
              ui::ButtonStyle::Secondary,
              TopLeft,
              {260.0f, ButtonHeight},
              {Margin, -Margin}},
             OnMenu(wiring, &frontend::MainMenu::BackFromModeSelection));

  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &error);
  for (int mode = 0; mode < 3; ++mode) {
    const ModeLook& look = ModeLooks[static_cast<std::size_t>(mode)];
    const float x = (static_cast<float>(mode) - 1.0f) * (ModeCardSize.x + 50.0f);
    ui::Button& card = MakeButton(panel, sprites,
                                  {"ModeButton" + std::to_string(mode),
                                   look.caption,
                                   ui::ButtonStyle::Secondary,
                                   Centre,
                                   ModeCardSize,
                                   {x, -50.0f}},
                                  [wiring, mode] {
                                    if (wiring->menu) wiring->menu->SelectMode(mode);
                                  });
    auto* background = card.gameObject().GetComponent<ui::Image>();
    background->color = Rgb(look.band);
    UseSprite(*background, sprites.card);
    ModeArt(card.gameObject(), sprites, look);
    ui::Text& caption = LabelOf(card);
    Place(caption.gameObject(), Bottom, {ModeCardSize.x - 40.0f, 110.0f}, {0.0f, 90.0f});
    caption.fontSize = 80.0f;
    caption.color = Rgb(look.captionColor);
    FittedLabel("Missions", card.gameObject(), LevelCountText(lists, mode),
                {34.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF, 0.85f), true}, Bottom,
                {ModeCardSize.x - 40.0f, 50.0f}, {0.0f, 36.0f});
  }
  return panel;
}

// ---------------------------------------------------------------------------------------------
// Settings: quality, steering and volume; the highlight rings show the current choices.

constexpr glm::vec2 SettingsCardSize{1560.0f, 860.0f};
constexpr float SettingsCaptionWidth = 300.0f;
constexpr float SettingsRowStart = 400.0f;  // from the card's left edge

GameObject& Highlight(const std::string& name, ui::Button& button, const Sprites& sprites) {
  ui::Image& ring = Shape(name, button.gameObject(), Centre, {0.0f, 0.0f}, {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton));
  RectOf(ring.gameObject()).FillParent(-8.0f);
  UseSprite(ring, sprites.ring);
  Shape("Mark", ring.gameObject(), Bottom, {60.0f, 8.0f}, {0.0f, 18.0f},
        Rgb(Palette::PrimaryButton));
  ring.gameObject().SetActive(false);
  return ring.gameObject();
}

void RowCaption(GameObject& card, const std::string& text, float y) {
  FittedLabel(text + " Caption", card, text, {44.0f, ui::TextAnchor::MiddleLeft, MutedText(), true},
              TopLeft, {SettingsCaptionWidth, ButtonHeight}, {70.0f, y + ButtonHeight * 0.5f});
}

struct Choice {
  const char* name;
  const char* caption;
  const char* hover;
  void (frontend::Settings::*operation)();
};

// A row of choices starting `start` units from the card's left; returns the highlights.
std::vector<GameObject*> ChoiceRow(GameObject& card, const Sprites& sprites,
                                   const SharedWiring& wiring, const std::vector<Choice>& choices,
                                   float start, float width, float y) {
  std::vector<GameObject*> hovers;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const float x = start + static_cast<float>(i) * (width + 20.0f);
    ui::Button& button = MakeButton(card, sprites,
                                    {choices[i].name,
                                     choices[i].caption,
                                     ui::ButtonStyle::Secondary,
                                     TopLeft,
                                     {width, ButtonHeight},
                                     {x, y + ButtonHeight * 0.5f}},
                                    OnSettings(wiring, choices[i].operation));
    hovers.push_back(&Highlight(choices[i].hover, button, sprites));
  }
  return hovers;
}

ui::Slider& VolumeSlider(GameObject& card, const Sprites& sprites, float y) {
  const glm::vec2 size{SettingsCardSize.x - SettingsRowStart - 70.0f, ButtonHeight};
  ui::Slider& slider = ui::UiFactory::CreateSlider("SoundSlider", card, size);
  Place(slider.gameObject(), TopLeft, size, {SettingsRowStart, y + ButtonHeight * 0.5f});
  GameObject& object = slider.gameObject();
  if (GameObject* background = object.children().front().get()) {
    auto* image = background->GetComponent<ui::Image>();
    image->color = Rgb(Palette::SecondaryButton);
    UseSprite(*image, sprites.pill);
    RectOf(*background).SetAnchors({0.0f, 0.36f}, {1.0f, 0.64f});
  }
  if (slider.fillRect) {
    UseSprite(*slider.fillRect->gameObject().GetComponent<ui::Image>(), sprites.pill);
    RectOf(*slider.fillRect->gameObject().parent()).SetAnchors({0.0f, 0.36f}, {1.0f, 0.64f});
  }
  if (slider.handleRect) {
    auto* handle = slider.handleRect->gameObject().GetComponent<ui::Image>();
    UseSprite(*handle, sprites.disc, false);
    slider.handleRect->sizeDelta = {ButtonHeight * 0.8f, -ButtonHeight * 0.2f};
  }
  slider.minValue = 0.0f;
  slider.maxValue = 1.0f;
  return slider;
}

GameObject& BuildSettingsPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring,
                               frontend::Settings& settings) {
  GameObject& panel = Overlay("SettingsPanel", root, 0.6f);
  GameObject& card = Card(panel, sprites, SettingsCardSize, 0.95f);
  CardTitle(card, "SETTINGS", White());

  const float graphicsY = -250.0f;
  const float controlsY = -420.0f;
  const float volumeY = -590.0f;
  RowCaption(card, "GRAPHICS", graphicsY);
  RowCaption(card, "CONTROLS", controlsY);
  RowCaption(card, "VOLUME", volumeY);

  const float stepper = ButtonHeight;
  const float rowWidth = SettingsCardSize.x - SettingsRowStart - 70.0f;
  MakeButton(card, sprites,
             {"QualityDownButton",
              "\u25C0",
              ui::ButtonStyle::Primary,
              TopLeft,
              {stepper, ButtonHeight},
              {SettingsRowStart, graphicsY + ButtonHeight * 0.5f}},
             OnSettings(wiring, &frontend::Settings::DecreaseQuality));
  const float qualityWidth = (rowWidth - 2.0f * stepper - 4.0f * 20.0f) / 3.0f;
  const std::vector<GameObject*> quality = ChoiceRow(
      card, sprites, wiring,
      {{"LowQualityButton", "LOW", "LowQualityHover", &frontend::Settings::SetLowQuality},
       {"MediumQualityButton", "MEDIUM", "MediumQualityHover",
        &frontend::Settings::SetMediumQuality},
       {"HighQualityButton", "HIGH", "HighQualityHover", &frontend::Settings::SetHighQuality}},
      SettingsRowStart + stepper + 20.0f, qualityWidth, graphicsY);
  MakeButton(card, sprites,
             {"QualityUpButton",
              "\u25B6",
              ui::ButtonStyle::Primary,
              TopLeft,
              {stepper, ButtonHeight},
              {SettingsRowStart + rowWidth - stepper, graphicsY + ButtonHeight * 0.5f}},
             OnSettings(wiring, &frontend::Settings::IncreaseQuality));

  const float controlWidth = (rowWidth - 2.0f * 20.0f) / 3.0f;
  const std::vector<GameObject*> controls = ChoiceRow(
      card, sprites, wiring,
      {{"ButtonsControlButton", "BUTTONS", "ButtonsHover", &frontend::Settings::SetButtonsControl},
       {"TiltControlButton", "TILT", "TiltHover", &frontend::Settings::SetTiltControl},
       {"SteeringControlButton", "WHEEL", "SteeringHover",
        &frontend::Settings::SetSteeringnsControl}},
      SettingsRowStart, controlWidth, controlsY);

  ui::Slider& slider = VolumeSlider(card, sprites, volumeY);
  MakeButton(card, sprites,
             {"SettingsBackButton",
              "DONE",
              ui::ButtonStyle::Primary,
              Bottom,
              {400.0f, ButtonHeight},
              {0.0f, Margin}},
             OnMenu(wiring, &frontend::MainMenu::CloseSettings));

  settings.settingsPanel = &panel;
  settings.lowQualityHover = quality[0];
  settings.mediumQualityHover = quality[1];
  settings.highQualityHover = quality[2];
  settings.buttonsHover = controls[0];
  settings.tiltHover = controls[1];
  settings.steeringHover = controls[2];
  settings.soundSlider = &slider;
  return panel;
}

// ---------------------------------------------------------------------------------------------
// Quit confirmation, privacy notice and the rate-us popup.

GameObject& BuildQuitPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring) {
  GameObject& panel = Overlay("QuitPanel", root, 0.6f);
  GameObject& card = Card(panel, sprites, {960.0f, 560.0f}, 0.95f);
  CardTitle(card, "QUIT GAME?", White());
  BodyText(card, "Your progress is saved. Leave the trail for now?", -190.0f, 120.0f);
  MakeButton(card, sprites,
             {"QuitNoButton",
              "NO",
              ui::ButtonStyle::Secondary,
              Bottom,
              {360.0f, ButtonHeight},
              {-200.0f, Margin}},
             OnMenu(wiring, &frontend::MainMenu::QuitNo));
  MakeButton(card, sprites,
             {"QuitYesButton",
              "YES, QUIT",
              ui::ButtonStyle::Danger,
              Bottom,
              {360.0f, ButtonHeight},
              {200.0f, Margin}},
             OnMenu(wiring, &frontend::MainMenu::QuitYes));
  return panel;
}

GameObject& BuildPolicyPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring) {
  GameObject& panel = Overlay("PolicyPanel", root, 0.75f);
  GameObject& card = Card(panel, sprites, {1300.0f, 820.0f}, 0.97f);
  CardTitle(card, "WELCOME TO TRAILHEAD", White());
  BodyText(card,
           "Your progress is kept on this device. Our advertising and analytics partners may "
           "use device data to show ads and to improve the game. Please read our privacy "
           "policy, then accept to start driving.",
           -190.0f, 260.0f);
  MakeButton(card, sprites,
             {"PrivacyPolicyButton",
              "READ THE PRIVACY POLICY",
              ui::ButtonStyle::Secondary,
              Top,
              {720.0f, ButtonHeight},
              {0.0f, -470.0f}},
             OnMenu(wiring, &frontend::MainMenu::OpenPrivacyPolicy));
  MakeButton(card, sprites,
             {"DeclinePolicyButton",
              "DECLINE",
              ui::ButtonStyle::Danger,
              Bottom,
              {400.0f, ButtonHeight},
              {-250.0f, Margin}},
             OnMenu(wiring, &frontend::MainMenu::DeclinePolicy));
  ui::Button& accept = MakeButton(card, sprites,
                                  {"AcceptPolicyButton",
                                   "ACCEPT",
                                   ui::ButtonStyle::Success,
                                   Bottom,
                                   {400.0f, ButtonHeight},
                                   {250.0f, Margin}},
                                  OnMenu(wiring, &frontend::MainMenu::AcceptPolicy));
  LabelOf(accept).color = White();
  return panel;
}

constexpr glm::vec2 RateCardSize{1100.0f, 720.0f};
constexpr float StarSize = 150.0f;
constexpr std::uint32_t EmptyStar = 0x4A5866;

GameObject& ThanksWindow(GameObject& card, const Sprites& sprites) {
  ui::Image& cover =
      ui::UiFactory::CreateImage("ThanksWindow", card, RateCardSize, Rgb(Palette::UiPanel));
  UseSprite(cover, sprites.card);
  GameObject& window = cover.gameObject();
  RectOf(window).FillParent();
  Label("Heart", window, "\u2605", {200.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::CoinGold)},
        Top, {300.0f, 240.0f}, {0.0f, -70.0f});
  FittedLabel("Title", window, "THANK YOU!",
              {80.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::PrimaryButton), true}, Top,
              {900.0f, 110.0f}, {0.0f, -330.0f});
  BodyText(window, "Your rating helps us build a better trail.", -460.0f, 120.0f);
  window.SetActive(false);
  return window;
}

GameObject& BuildRateUsPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring,
                             frontend::RateUsPannelHandler*& handlerOut) {
  GameObject& panel = Overlay("RateUsPanel", root, 0.6f);
  GameObject& card = Card(panel, sprites, RateCardSize, 0.97f);
  CardTitle(card, "RATE US", White());
  BodyText(card, "Enjoying Trailhead? Tap a star to rate the ride.", -180.0f, 70.0f);

  auto& handler = panel.AddComponent<frontend::RateUsPannelHandler>();
  for (int n = 1; n <= 5; ++n) {
    const float x = (static_cast<float>(n) - 3.0f) * (StarSize + 20.0f);
    ui::Button& star = MakeButton(card, sprites,
                                  {"Star" + std::to_string(n),
                                   "\u2605",
                                   ui::ButtonStyle::Secondary,
                                   Top,
                                   {StarSize, StarSize},
                                   {x, -280.0f}},
                                  [wiring, n] {
                                    if (wiring->rateUs) wiring->rateUs->StarClicked(n);
                                  });
    star.gameObject().GetComponent<ui::Image>()->color = glm::vec4(0.0f);
    ui::Text& outline = LabelOf(star);
    RectOf(outline.gameObject()).FillParent();
    outline.fontSize = 140.0f;
    outline.bestFit = false;
    outline.color = Rgb(EmptyStar);
    ui::Text& filled = Label("Filled", star.gameObject(), "\u2605",
                             {140.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::CoinGold)}, Centre,
                             {StarSize, StarSize}, {0.0f, 0.0f});
    filled.gameObject().SetActive(false);
    handler.stars.emplace_back(&filled.gameObject());
  }
  ui::Button& rate =
      MakeButton(card, sprites,
                 {"RateUsButton",
                  "RATE",
                  ui::ButtonStyle::Primary,
                  Bottom,
                  {400.0f, ButtonHeight},
                  {250.0f, Margin}},
                 OnRateUs(wiring, &frontend::RateUsPannelHandler::RateUsButtonClicked));
  ui::Button& notNow =
      MakeButton(card, sprites,
                 {"NotNowButton",
                  "NOT NOW",
                  ui::ButtonStyle::Secondary,
                  Bottom,
                  {400.0f, ButtonHeight},
                  {-250.0f, Margin}},
                 OnRateUs(wiring, &frontend::RateUsPannelHandler::NotNowButtonClicked));
  handler.rateUsButton = &rate.gameObject();
  handler.notNowButton = &notNow.gameObject();
  handler.thanksToRateUsWindow = &ThanksWindow(card, sprites);
  handlerOut = &handler;
  return panel;
}

// ---------------------------------------------------------------------------------------------
// The loading screen into the missions, in the look of the gameplay scene's.

GameObject& BuildLoadingPanel(GameObject& root, const Sprites& sprites) {
  frontend::SceneLoader& loader = widgets::LoadingScreen(root, sprites.disc);
  loader.sceneName_s = "GamePlay";
  return loader.gameObject();
}

}  // namespace

void BuildMainMenuScene(engine::Scene& /*scene*/, const std::filesystem::path& contentDir) {
  GameObject& env = BuildBackdrop();

  Sprites sprites;
  sprites.ring = MakeRingSprite(30, 6);
  auto wiring = std::make_shared<Wiring>();

  GameObject& controller = GameObject::Create("MainMenu");
  auto& menu = controller.AddComponent<frontend::MainMenu>();
  wiring->menu = &menu;
  menu.env = &env;

  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("MainMenuCanvas");
  GameObject& root = canvas.gameObject();
  // The settings controller sits outside its hidden panel, so that it restores the stored
  // choices (and hands the steering method to the vehicle) at every menu load.
  GameObject& settingsObject = ui::UiFactory::CreateObject("SettingsController", root);
  auto& settings = settingsObject.AddComponent<frontend::Settings>();
  wiring->settings = &settings;

  // Creation order is draw order: the main panel at the bottom, the loading screen on top.
  menu.mainPanel = &BuildMainPanel(root, sprites, wiring);
  menu.modePanel = &BuildModePanel(root, sprites, wiring, contentDir);
  const SelectionPanels selection = BuildSelectionPanels(root, contentDir);
  menu.vehicleSelectionPanel = selection.vehicleSelectionPanel;
  const EngagementPanels engagement = BuildEngagementPanels(root);
  menu.dailyRewardPanel = engagement.dailyRewardPanel;
  wiring->achievementsPanel = engagement.achievementsPanel;
  menu.settingsPanel = &BuildSettingsPanel(root, sprites, wiring, settings);
  menu.quitPanel = &BuildQuitPanel(root, sprites, wiring);
  frontend::RateUsPannelHandler* rateUs = nullptr;
  BuildRateUsPanel(root, sprites, wiring, rateUs);
  wiring->rateUs = rateUs;
  GameObject& policy = BuildPolicyPanel(root, sprites, wiring);
  menu.policyPanel = &policy;
  GameObject& loading = BuildLoadingPanel(root, sprites);
  if (selection.vehicleSelection) selection.vehicleSelection->mainPanel = menu.mainPanel;
  if (selection.levelSelection) selection.levelSelection->loadingPanel = &loading;
}

}  // namespace trailhead::content
