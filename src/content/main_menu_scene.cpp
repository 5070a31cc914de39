#include "content/main_menu_scene.h"

#include <memory>

#include "content/menu_backdrop.h"
#include "content/menu_engagement_panels.h"
#include "content/menu_main_panel.h"
#include "content/menu_mode_panel.h"
#include "content/menu_policy_panel.h"
#include "content/menu_quit_panel.h"
#include "content/menu_rate_us_panel.h"
#include "content/menu_selection_panels.h"
#include "content/menu_settings_panel.h"
#include "content/menu_watch_video_panel.h"
#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "frontend/main_menu.h"
#include "frontend/rate_us_pannel_handler.h"
#include "frontend/scene_loader.h"
#include "frontend/settings.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {

void BuildMainMenuScene(engine::Scene& /*scene*/, const std::filesystem::path& contentDir) {
  using engine::GameObject;
  GameObject& env = BuildMenuBackdrop(contentDir);

  const widgets::Sprites sprites;
  auto wiring = std::make_shared<MenuWiring>();

  GameObject& controller = GameObject::Create("MainMenu");
  auto& menu = controller.AddComponent<frontend::MainMenu>();
  wiring->menu = &menu;
  menu.env = &env;

  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("MainMenuCanvas");
  // Controls stay clear of cut-outs and of the ad banners at the top.
  canvas.keepInSafeArea = true;
  GameObject& root = canvas.gameObject();
  // The settings controller sits outside its hidden panel, so that it restores the stored
  // choices (and hands the steering method to the vehicle) at every menu load.
  GameObject& settingsObject = ui::UiFactory::CreateObject("SettingsController", root);
  auto& settings = settingsObject.AddComponent<frontend::Settings>();
  wiring->settings = &settings;

  // Creation order is draw order: the main panel at the bottom, the loading screen on top.
  menu.mainPanel = &BuildMainPanel(root, sprites, wiring);
  menu.modePanel = &BuildModePanel(root, sprites, wiring, contentDir);
  const SelectionPanels selection = BuildSelectionPanels(root, sprites, contentDir);
  menu.vehicleSelectionPanel = selection.vehicleSelectionPanel;
  const EngagementPanels engagement = BuildEngagementPanels(root, sprites, contentDir);
  menu.dailyRewardPanel = engagement.dailyRewardPanel;
  wiring->achievementsPanel = engagement.achievementsPanel;
  menu.settingsPanel = &BuildSettingsPanel(root, sprites, wiring, settings);
  menu.quitPanel = &BuildQuitPanel(root, sprites, wiring);
  wiring->rateUs = &BuildRateUsPanel(root, sprites, wiring);
  BuildWatchVideoStore(root, sprites);
  menu.policyPanel = &BuildPolicyPanel(root, sprites, wiring);
  // The loading screen into the missions, in the look of the gameplay scene's.
  frontend::SceneLoader& loading = widgets::LoadingScreen(root, sprites.disc);
  loading.sceneName_s = "GamePlay";
  if (selection.vehicleSelection) selection.vehicleSelection->mainPanel = menu.mainPanel;
  if (selection.levelSelection) selection.levelSelection->loadingPanel = &loading.gameObject();
}

}  // namespace trailhead::content
