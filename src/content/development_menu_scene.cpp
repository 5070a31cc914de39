/*
 * Builds the development menu in code: atmosphere and camera first, then a canvas with a title,
 * one button per game mode, links to two other scenes, ad tools and quit. The level lists are read
 * once while building, and their sizes decide which mode buttons can be pressed. Listeners run
 * long after the build has returned, so they hold copies or checked references and look shared
 * managers up at the click. A mode button passes its choice to the gameplay scene through
 * PlayerPrefsHandler.
 */
#include "content/development_menu_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ads/show_mediation_debugger.h"
#include "ads/testing_script.h"
#include "content/level_definition.h"
#include "content/menu_widgets.h"
#include "mission/sound_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"

namespace trailhead::content {
namespace {

// Without a sound manager the click is silent and the button's action still runs, so the menu does
// not depend on one being there.
void Click() {
  if (mission::SoundManager* sounds = mission::SoundManager::instance.get())
    sounds->PlayOneShotClip(sounds->buttonClickClip);
}

void Place(engine::GameObject& object, glm::vec2 position) {
  // The object must already have a RectTransform: the pointer is used unchecked.
  object.GetComponent<ui::RectTransform>()->anchoredPosition = position;
}

void AddSceneButton(engine::GameObject& parent, const char* name, const char* label,
                    const char* scene, ui::ButtonStyle style, glm::vec2 position) {
  ui::Button& button =
      ui::UiFactory::CreateButton(name, parent, label, style, glm::vec2(560.0f, 140.0f));
  Place(button.gameObject(), position);
  // An owned copy for the listener, which outlives this call and so must not depend on how long
  // the caller's `scene` pointer stays valid.
  const std::string target = scene;
  button.onClick.AddListener([target] {
    Click();
    engine::Engine::Current()->LoadScene(target);
  });
}

// Plays the furthest unlocked level of a mode with the first jeep, until the real menus exist.
void AddMissionButton(engine::GameObject& parent, int mode, const char* label, int levelCount,
                      glm::vec2 position) {
  // Gives object names such as "PlayJungle" for the label "Jungle".
  const std::string name = std::string("Play") + label;
  ui::Button& button = ui::UiFactory::CreateButton(name, parent, label, ui::ButtonStyle::Primary,
                                                   glm::vec2(250.0f, 130.0f));
  Place(button.gameObject(), position);
  // A mode without levels cannot be clicked. This also protects the clamp in the listener: with a
  // count of 0 its upper bound would be -1, below the lower bound of 0, which std::clamp does not
  // allow.
  button.interactable = levelCount > 0;
  button.onClick.AddListener([mode, levelCount] {
    Click();
    const progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
    // Read at the click rather than when the menu is built, so progress made in between counts.
    // Without a database the first level is played.
    const int unlocked = database != nullptr ? database->GetModeLevelsUnlocked(mode) : 0;
    // Mode, level and vehicle are all set before the load is requested, so that the gameplay scene
    // does not start from an earlier choice.
    progress::PlayerPrefsHandler::CurrentMode(mode);
    // The unlocked value serves as a zero-based level index, held within the list: with 10 levels,
    // 3 stays 3 and 12 becomes 9.
    progress::PlayerPrefsHandler::CurrentLevel(std::clamp(unlocked, 0, levelCount - 1));
    progress::PlayerPrefsHandler::CurrentVehicle(0);
    engine::Engine::Current()->LoadScene("GamePlay");
  });
}

// The ad diagnostics for testers: whether network B has an interstitial up, the facade's
// spacing dropped so that ads can be asked for back to back, and network B's mediation
// debugger. Out of the player's way: only this development scene reaches it.
void AddDiagnostics(engine::GameObject& canvasRoot, engine::GameObject& menu, glm::vec2 at) {
  using namespace widgets;
  const Sprites sprites;
  // The panel hangs from the canvas root, beside the menu panel and not inside it; only the button
  // that opens it belongs to the menu.
  GameObject& panel = Overlay("DiagnosticsPanel", canvasRoot, 0.75f);
  GameObject& card = Card(panel, sprites, {1000.0f, 760.0f}, SolidCardOpacity);
  CardTitle(card, "AD DIAGNOSTICS", White());
  auto& testing = card.AddComponent<ads::TestingScript>();
  const LabelStyle line{40.0f, ui::TextAnchor::MiddleCenter, White()};
  testing.a =
      &FittedLabel("InterstitialState", card, "", line, Top, {880.0f, 70.0f}, {0.0f, -190.0f});
  testing.b = &FittedLabel("B", card, "", line, Top, {880.0f, 50.0f}, {0.0f, -260.0f});
  testing.c = &FittedLabel("C", card, "", line, Top, {880.0f, 50.0f}, {0.0f, -310.0f});
  // The listener keeps a reference it can test, so a click after the script is gone does nothing.
  const engine::Ref<ads::TestingScript> script = &testing;
  MakeButton(card, sprites,
             {"ResetTimersButton",
              "RESET AD TIMERS",
              ui::ButtonStyle::Secondary,
              Top,
              {620.0f, ButtonHeight},
              {0.0f, -300.0f}},
             [script] {
               if (script) script->ResetTimers();
             });
  // Made with an empty handler: the component added below supplies the action.
  ui::Button& debugger = MakeButton(card, sprites,
                                    {"MediationDebuggerButton",
                                     "MEDIATION DEBUGGER",
                                     ui::ButtonStyle::Secondary,
                                     Top,
                                     {620.0f, ButtonHeight},
                                     {0.0f, -440.0f}},
                                    {});
  // Must sit on the button's own object, because with no button assigned it searches only there
  // when it wakes.
  debugger.gameObject().AddComponent<ads::ShowMediationDebugger>();
  // Shared by the close and open listeners, which hide and show this one panel instead of building
  // it again.
  const engine::Ref<GameObject> ref = &panel;
  DialogButtons(card, sprites, {380.0f, ButtonHeight},
                {{"DiagnosticsCloseButton", "CLOSE", ui::ButtonStyle::Secondary, 0.0f, [ref] {
                    if (ref) ref->SetActive(false);
                  }}});

  ui::Button& open = ui::UiFactory::CreateButton(
      "Diagnostics", menu, "Ad tools", ui::ButtonStyle::Secondary, glm::vec2(270.0f, 140.0f));
  Place(open.gameObject(), at);
  open.onClick.AddListener([ref] {
    Click();
    if (ref) ref->SetActive(true);
  });
}

}  // namespace

void BuildDevelopmentMenuScene(engine::Scene& /*scene*/, const std::filesystem::path& contentDir) {
  engine::GameObject& atmosphere = engine::GameObject::Create("Atmosphere");
  atmosphere.AddComponent<render::RenderSettings>(
      render::Atmosphere::ForEnvironment(render::Environment::Jungle));
  engine::GameObject& view = engine::GameObject::Create("Main Camera");
  view.tag = "MainCamera";
  view.AddComponent<render::Camera>();

  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("MainMenu");
  ui::Image& panel = ui::UiFactory::CreateImage("Panel", canvas.gameObject(), {900.0f, 1000.0f},
                                                {0.063f, 0.094f, 0.125f, 0.85f});
  engine::GameObject& root = panel.gameObject();
  ui::Text& title =
      ui::UiFactory::CreateText("Title", root, "<color=#F29E1F>TRAIL</color>HEAD", 110.0f);
  Place(title.gameObject(), {0.0f, 380.0f});
  title.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {820.0f, 140.0f};
  ui::Text& subtitle = ui::UiFactory::CreateText("Subtitle", root, "Off-road missions", 44.0f);
  Place(subtitle.gameObject(), {0.0f, 280.0f});
  subtitle.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {820.0f, 60.0f};

  std::string error;
  // A failed load leaves this empty. Every mode then counts 0 levels and its button is disabled,
  // while the rest of the menu still works.
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &error);
  // The order matters: a name's position is the mode number used to pick its level list and passed
  // on to CurrentMode.
  const char* modes[] = {"Jungle", "Desert", "Snow"};
  for (int mode = 0; mode < 3; ++mode) {
    const int count =
        lists ? static_cast<int>(lists->modes[static_cast<std::size_t>(mode)].size()) : 0;
    // The x positions come out as -280, 0 and 280; with buttons 250 wide that leaves gaps of 30.
    AddMissionButton(root, mode, modes[mode], count, {-280.0f + 280.0f * mode, 60.0f});
  }
  AddSceneButton(root, "Proving", "Proving Ground", "Proving", ui::ButtonStyle::Secondary,
                 {0.0f, -100.0f});
  AddSceneButton(root, "Showcase", "Showcase", "Showcase", ui::ButtonStyle::Secondary,
                 {0.0f, -250.0f});
  ui::Button& quit = ui::UiFactory::CreateButton("Quit", root, "Quit", ui::ButtonStyle::Danger,
                                                 glm::vec2(270.0f, 140.0f));
  // Quit and the ad tools button share a row: their positions are 290 apart and each is 270 wide,
  // which leaves a gap of 20.
  Place(quit.gameObject(), {145.0f, -400.0f});
  AddDiagnostics(canvas.gameObject(), root, {-145.0f, -400.0f});
  quit.onClick.AddListener([] {
    Click();
    engine::Application::Quit();
  });
}

}  // namespace trailhead::content
