#include "content/gameplay_hud.h"

#include "content/menu_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/time.h"
#include "platform/render/palette.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

constexpr float Margin = 40.0f;  // canvas units from the screen's edges
constexpr float RowGap = 30.0f;
using widgets::Bottom;
using widgets::Centre;
using widgets::Left;
using widgets::Top;
using widgets::TopLeft;
using widgets::TopRight;

// Each sprite is one texture, shared by every widget of the interface that uses it.
struct Sprites {
  ui::RoundedSprite button = ui::MakeRoundedRectSprite(22);
  ui::RoundedSprite card = ui::MakeRoundedRectSprite(32);
  ui::RoundedSprite pill = ui::MakeRoundedRectSprite(52);
  ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
  ui::RoundedSprite mapRing;
  ui::RoundedSprite mapInnerRing;
  ui::RoundedSprite barFrame;
};

// Keeps a second image over the unfilled part of a bar, so that the bar's track disappears
// with the bar's own object (the game shows and hides only the fill's object).
class FillRemainder final : public engine::Component {
 public:
  engine::Ref<ui::Image> fill;
  engine::Ref<ui::Image> remainder;

  void OnEnable() override { Sync(); }
  void LateUpdate() override { Sync(); }

 private:
  void Sync() {
    if (fill && remainder) remainder->fillAmount = 1.0f - std::clamp(fill->fillAmount, 0.0f, 1.0f);
  }
};

using widgets::FittedLabel;
using widgets::Label;
using widgets::LabelOf;
using widgets::LabelStyle;
using widgets::MutedText;
using widgets::Place;
using widgets::RectOf;
using widgets::Shape;
using widgets::UseSprite;

ui::Image& Disc(const std::string& name, engine::GameObject& parent, const Sprites& sprites,
                glm::vec2 anchor, float diameter, glm::vec2 offset, const glm::vec4& color) {
  return widgets::Disc(name, parent, sprites.disc, anchor, diameter, offset, color);
}

ui::Button& MakeButton(const std::string& name, engine::GameObject& parent,
                       const std::string& label, ui::ButtonStyle style, const Sprites& sprites,
                       glm::vec2 anchor, glm::vec2 size, glm::vec2 offset,
                       std::function<void()> action) {
  return widgets::MakeButton(parent, sprites.button, {name, label, style, anchor, size, offset},
                             std::move(action));
}

engine::GameObject& Screen(const std::string& name, engine::GameObject& root, float dim) {
  return widgets::Overlay(name, root, dim);
}

engine::GameObject& Card(engine::GameObject& screen, const Sprites& sprites, glm::vec2 size) {
  return widgets::Card(screen, sprites.card, size, Palette::UiPanelOpacity);
}

// The rule under the title takes the title's colour on these cards.
void CardTitle(engine::GameObject& card, const std::string& text, const glm::vec4& color) {
  widgets::CardTitle(card, text, color, color, Margin);
}

void CoinIcon(engine::GameObject& parent, const Sprites& sprites, glm::vec2 anchor, float diameter,
              glm::vec2 offset) {
  widgets::CoinIcon(parent, sprites.disc, anchor, diameter, offset);
}

constexpr glm::vec2 CoinRowSize{880.0f, 104.0f};

// A caption, a coin and a number on a strip; returns the number's label.
ui::Text& CoinRow(engine::GameObject& card, const Sprites& sprites, const std::string& rowName,
                  const std::string& caption, const std::string& valueName, float top,
                  const glm::vec4& valueColor) {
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

// --- Driving screen ---

ui::Button& PauseButton(engine::GameObject& panel, const Sprites& sprites,
                        const GameplayHudActions& actions) {
  ui::Button& button = MakeButton("PauseButton", panel, "", ui::ButtonStyle::Secondary, sprites,
                                  TopLeft, {130.0f, 130.0f}, {Margin, -Margin}, actions.pause);
  for (const float x : {-17.0f, 17.0f})
    Shape("Bar", button.gameObject(), Centre, {20.0f, 58.0f}, {x, 0.0f}, Rgb(0xFFFFFF));
  return button;
}

ui::Text& Timer(engine::GameObject& panel, const Sprites& sprites) {
  ui::Image& pill = Shape("TimerPill", panel, Top, {380.0f, 116.0f}, {0.0f, -Margin},
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  return FittedLabel("TimerText", pill.gameObject(), "0 : 00",
                     {76.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Centre,
                     {320.0f, 100.0f}, {0.0f, 0.0f});
}

// The parking bar under the timer. The fill's own object carries the track, the frame and
// the caption, so that the game shows and hides all of it through the fill.
ui::Image& ParkingBar(engine::GameObject& panel, const Sprites& sprites) {
  const glm::vec2 size{620.0f, 40.0f};
  ui::Image& fill =
      Shape("ParkingFillBar", panel, Top, size, {0.0f, -250.0f}, Rgb(Palette::Success));
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.fillOrigin = ui::FillOrigin::Left;
  fill.fillAmount = 0.0f;
  engine::GameObject& bar = fill.gameObject();
  ui::Image& track = Shape("Track", bar, Centre, size, {0.0f, 0.0f}, Rgb(Palette::UiPanel, 0.75f));
  RectOf(track.gameObject()).FillParent();
  track.fillMethod = ui::FillMethod::Horizontal;
  track.fillOrigin = ui::FillOrigin::Right;
  auto& remainder = bar.AddComponent<FillRemainder>();
  remainder.fill = &fill;
  remainder.remainder = &track;
  ui::Image& frame = Shape("Frame", bar, Centre, size, {0.0f, 0.0f}, Rgb(0xFFFFFF));
  RectOf(frame.gameObject()).FillParent(-6.0f);
  UseSprite(frame, sprites.barFrame);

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
constexpr int MapRingRadius = 44;
constexpr int MapRingThickness = 14;  // hides the square map's corners behind the rounding

ui::Image& MiniMap(engine::GameObject& panel, const Sprites& sprites,
                   const std::shared_ptr<render::RenderTexture>& texture) {
  engine::GameObject& frame = ui::UiFactory::CreateObject("MiniMapFrame", panel);
  Place(frame, TopRight, MiniMapFrameSize, {-Margin, -Margin});
  ui::Image& map = Shape("MiniMap", frame, Centre, MiniMapFrameSize, {0.0f, 0.0f}, glm::vec4(1.0f));
  RectOf(map.gameObject()).FillParent(static_cast<float>(MapRingThickness));
  map.sprite = texture->uiTexture();
  ui::Image& ring =
      Shape("Ring", frame, Centre, MiniMapFrameSize, {0.0f, 0.0f}, Rgb(Palette::UiPanel));
  RectOf(ring.gameObject()).FillParent();
  UseSprite(ring, sprites.mapRing);
  ui::Image& edge = Shape("Edge", frame, Centre, MiniMapFrameSize, {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton, 0.9f));
  RectOf(edge.gameObject()).FillParent(static_cast<float>(MapRingThickness - 4));
  UseSprite(edge, sprites.mapInnerRing);
  // The minimap camera keeps the jeep in the middle of the map.
  ui::Image& marker =
      Disc("JeepMarker", frame, sprites, Centre, 38.0f, {0.0f, 0.0f}, Rgb(0xFFFFFF));
  Disc("Dot", marker.gameObject(), sprites, Centre, 24.0f, {0.0f, 0.0f}, Rgb(Palette::Danger));
  return map;
}

constexpr glm::vec2 ResetButtonSize{180.0f, 150.0f};
// Below the minimap, well above the pedals.
constexpr float ResetButtonTop = -(Margin + MiniMapFrameSize.y + RowGap);

ui::Button& ResetButton(const std::string& name, engine::GameObject& panel, const Sprites& sprites,
                        const std::string& caption, float right, std::function<void()> action) {
  ui::Button& button =
      MakeButton(name, panel, caption, ui::ButtonStyle::Secondary, sprites, TopRight,
                 ResetButtonSize, {right, ResetButtonTop}, std::move(action));
  ui::Text& label = LabelOf(button);
  Place(label.gameObject(), Bottom, {ResetButtonSize.x - 16.0f, 40.0f}, {0.0f, 10.0f});
  label.fontSize = 26.0f;
  label.minFontSize = 16.0f;
  return button;
}

void FlipIcon(ui::Button& button) {
  Label("Icon", button.gameObject(), "\u21BB",
        {84.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF), true}, Top, {ResetButtonSize.x, 96.0f},
        {0.0f, -4.0f});
}

// A flag on a pole: the respawn point.
void FlagIcon(ui::Button& button) {
  engine::GameObject& icon = ui::UiFactory::CreateObject("Icon", button.gameObject());
  Place(icon, Top, {70.0f, 76.0f}, {0.0f, -14.0f});
  Shape("Pole", icon, {0.0f, 0.0f}, {8.0f, 76.0f}, {14.0f, 0.0f}, Rgb(0xFFFFFF));
  Shape("Flag", icon, {0.0f, 1.0f}, {44.0f, 32.0f}, {22.0f, 0.0f}, Rgb(Palette::PrimaryButton));
  Shape("Base", icon, {0.0f, 0.0f}, {36.0f, 6.0f}, {0.0f, 0.0f}, Rgb(0xFFFFFF));
}

void BuildDriving(engine::GameObject& root, const Sprites& sprites,
                  const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& panel = ui::UiFactory::CreateObject("GameplayPanel", root);
  panel.SetActive(false);
  RectOf(panel).FillParent();
  hud.gameplayPanel = &panel;
  // First, so that it lies under everything else on this screen.
  engine::GameObject& controls = ui::UiFactory::CreateObject("TouchControls", panel);
  hud.touchControls = &controls.AddComponent<vehicle::TouchControls>();

  hud.pauseButton = &PauseButton(panel, sprites, actions);
  hud.timerText = &Timer(panel, sprites);
  hud.parkingFillBar = &ParkingBar(panel, sprites);
  hud.miniMapTexture =
      std::make_shared<render::RenderTexture>(MiniMapTexturePixels, MiniMapTexturePixels);
  hud.miniMap = &MiniMap(panel, sprites, hud.miniMapTexture);
  ui::Button& flip =
      ResetButton("ResetCarButton", panel, sprites, "FLIP", -Margin, actions.resetCar);
  FlipIcon(flip);
  hud.resetCarButton = &flip;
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
  text.wrap = false;
  text.bestFit = true;
  text.minFontSize = 48.0f;
  text.color = Rgb(0xFFFFFF);
  for (const float edge : {0.0f, 1.0f}) {
    ui::Image& stripe = Shape(edge > 0.0f ? "Top Stripe" : "Bottom Stripe", object, {0.5f, edge},
                              {0.0f, 8.0f}, {0.0f, 0.0f}, Rgb(Palette::Danger));
    ui::RectTransform& stripeRect = RectOf(stripe.gameObject());
    stripeRect.anchorMin = {0.0f, edge};
    stripeRect.anchorMax = {1.0f, edge};
  }
  return text;
}

// --- Screens over the view ---

void BuildObjective(engine::GameObject& root, const Sprites& sprites,
                    const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& screen = Screen("ObjectivePanel", root, 0.35f);
  hud.objectivePanel = &screen;
  engine::GameObject& card = Card(screen, sprites, {1160.0f, 640.0f});
  CardTitle(card, "OBJECTIVE", Rgb(Palette::PrimaryButton));
  // Left-aligned from the top, so that typed lines stay put as characters arrive.
  ui::Text& text = Label("WriteText", card, "", {46.0f, ui::TextAnchor::UpperLeft, Rgb(0xFFFFFF)},
                         Top, {1040.0f, 260.0f}, {0.0f, -180.0f});
  text.wrap = true;
  hud.writeText = &text;
  hud.startButton = &MakeButton("StartButton", card, "START", ui::ButtonStyle::Primary, sprites,
                                Bottom, {420.0f, 130.0f}, {0.0f, 50.0f}, actions.start);
}

void BuildPause(engine::GameObject& root, const Sprites& sprites, const GameplayHudActions& actions,
                GameplayHud& hud) {
  engine::GameObject& screen = Screen("PausePanel", root, 0.6f);
  hud.pausePanel = &screen;
  engine::GameObject& card = Card(screen, sprites, {720.0f, 690.0f});
  CardTitle(card, "PAUSED", Rgb(0xFFFFFF));
  const glm::vec2 size{480.0f, 130.0f};
  hud.resumeButton = &MakeButton("ResumeButton", card, "RESUME", ui::ButtonStyle::Primary, sprites,
                                 Top, size, {0.0f, -190.0f}, actions.resume);
  hud.pauseRestartButton =
      &MakeButton("PauseRestartButton", card, "RESTART", ui::ButtonStyle::Secondary, sprites, Top,
                  size, {0.0f, -350.0f}, actions.restart);
  hud.pauseHomeButton = &MakeButton("PauseHomeButton", card, "HOME", ui::ButtonStyle::Secondary,
                                    sprites, Top, size, {0.0f, -510.0f}, actions.home);
}

constexpr glm::vec2 OfferButtonSize{600.0f, 120.0f};
constexpr float EndButtonHeight = 130.0f;
// How much shorter an end card is while its video offer is hidden.
constexpr float OfferBand = OfferButtonSize.y + 10.0f;

// Keeps an end card free of an empty band: while its video offer is hidden (no rewarded video
// to offer), the card is shorter by the offer's band. The card's content hangs from its top
// and its buttons stand on its bottom, so both ends stay in place on the card. It sits on the
// offer, so the card changes in the same moment as the offer shows or hides.
class OfferFit final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> card;
  float fullHeight = 0.0f;

  void OnEnable() override { Fit(true); }
  void OnDisable() override { Fit(false); }

 private:
  void Fit(bool offered) {
    if (card) RectOf(*card).sizeDelta.y = offered ? fullHeight : fullHeight - OfferBand;
  }
};

void FitToOffer(engine::GameObject& card, engine::GameObject& offer) {
  auto& fit = offer.AddComponent<OfferFit>();
  fit.card = &card;
  fit.fullHeight = RectOf(card).sizeDelta.y;
  RectOf(card).sizeDelta.y = fit.fullHeight - OfferBand;  // the offer starts hidden
}

void BuildComplete(engine::GameObject& root, const Sprites& sprites,
                   const GameplayHudActions& actions, GameplayHud& hud) {
  engine::GameObject& screen = Screen("MissionCompletePanel", root, 0.6f);
  hud.missionCompletePanel = &screen;
  engine::GameObject& card = Card(screen, sprites, {1100.0f, 800.0f});
  CardTitle(card, "MISSION COMPLETE", Rgb(Palette::Success));
  hud.levelCompleteRewardText =
      &CoinRow(card, sprites, "RewardRow", "REWARD", "LevelCompleteRewardText", -180.0f,
               Rgb(Palette::CoinGold));
  hud.coinsTextGameComplete = &CoinRow(card, sprites, "BalanceRow", "COINS",
                                       "CoinsTextGameComplete", -304.0f, Rgb(0xFFFFFF));
  ui::Button& triple =
      MakeButton("TripleRewardButton", card, "\u25B6  \u00D73 REWARD", ui::ButtonStyle::Success,
                 sprites, Top, OfferButtonSize, {0.0f, -448.0f}, actions.tripleReward);
  LabelOf(triple).color = Rgb(0xFFFFFF);
  triple.gameObject().SetActive(false);
  hud.tripleRewardButton = &triple;
  FitToOffer(card, triple.gameObject());

  hud.completeHomeButton =
      &MakeButton("CompleteHomeButton", card, "HOME", ui::ButtonStyle::Secondary, sprites, Bottom,
                  {260.0f, EndButtonHeight}, {-360.0f, 50.0f}, actions.home);
  hud.completeRestartButton =
      &MakeButton("CompleteRestartButton", card, "RESTART", ui::ButtonStyle::Secondary, sprites,
                  Bottom, {260.0f, EndButtonHeight}, {-70.0f, 50.0f}, actions.restart);
  hud.nextButton = &MakeButton("NextButton", card, "NEXT", ui::ButtonStyle::Primary, sprites,
                               Bottom, {400.0f, EndButtonHeight}, {290.0f, 50.0f}, actions.next);
}

void BuildFail(engine::GameObject& root, const Sprites& sprites, const GameplayHudActions& actions,
               GameplayHud& hud) {
  engine::GameObject& screen = Screen("MissionFailPanel", root, 0.6f);
  hud.missionFailPanel = &screen;
  engine::GameObject& card = Card(screen, sprites, {1100.0f, 760.0f});
  CardTitle(card, "MISSION FAILED", Rgb(Palette::Danger));
  hud.failReasonText =
      &FittedLabel("FailReasonText", card, "Level Failed",
                   {60.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::Danger), true}, Top,
                   {900.0f, 90.0f}, {0.0f, -172.0f});
  hud.coinsTextGameover =
      &CoinRow(card, sprites, "BalanceRow", "COINS", "CoinsTextGameover", -290.0f, Rgb(0xFFFFFF));
  ui::Button& skip =
      MakeButton("SkipLevelButton", card, "\u25B6  SKIP LEVEL", ui::ButtonStyle::Success, sprites,
                 Top, OfferButtonSize, {0.0f, -430.0f}, actions.skipLevel);
  LabelOf(skip).color = Rgb(0xFFFFFF);
  skip.gameObject().SetActive(false);
  hud.skipLevelButton = &skip;
  FitToOffer(card, skip.gameObject());

  hud.failHomeButton =
      &MakeButton("FailHomeButton", card, "HOME", ui::ButtonStyle::Secondary, sprites, Bottom,
                  {300.0f, EndButtonHeight}, {-230.0f, 50.0f}, actions.home);
  hud.failRestartButton =
      &MakeButton("FailRestartButton", card, "RESTART", ui::ButtonStyle::Primary, sprites, Bottom,
                  {420.0f, EndButtonHeight}, {190.0f, 50.0f}, actions.restart);
}

engine::GameObject& BlackScreen(engine::GameObject& root) {
  ui::Image& cover = ui::UiFactory::CreatePanel("BlackScreen", root);
  cover.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  cover.gameObject().SetActive(false);
  return cover.gameObject();
}

void BuildLoading(engine::GameObject& root, const Sprites& sprites, GameplayHud& hud) {
  frontend::SceneLoader& loader = widgets::LoadingScreen(root, sprites.disc);
  hud.loadingPanel = &loader.gameObject();
  hud.loadingBar = loader.loadingBar_I;
  hud.loadingValueText = loader.loadingValue_T;
  // The controller only sets the target and shows the panel; the load goes on from there.
  hud.sceneLoader = &loader;
}

}  // namespace

GameplayHud BuildGameplayHud(const GameplayHudActions& actions) {
  Sprites sprites;
  sprites.mapRing = widgets::MakeRingSprite(MapRingRadius, MapRingThickness);
  sprites.mapInnerRing = widgets::MakeRingSprite(MapRingRadius - (MapRingThickness - 4), 4);
  sprites.barFrame = widgets::MakeRingSprite(12, 4);

  GameplayHud hud;
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("GameplayCanvas");
  hud.canvas = &canvas;
  engine::GameObject& root = canvas.gameObject();
  // Creation order is draw order: the driving screen at the bottom, the loading screen on top.
  BuildDriving(root, sprites, actions, hud);
  hud.failText = &FailMessage(root);
  BuildObjective(root, sprites, actions, hud);
  BuildPause(root, sprites, actions, hud);
  BuildComplete(root, sprites, actions, hud);
  BuildFail(root, sprites, actions, hud);
  hud.blackScreen = &BlackScreen(root);
  BuildLoading(root, sprites, hud);
  return hud;
}

}  // namespace trailhead::content
