/*
 * Ties scene names to the functions that build them. The vehicle and level templates are
 * registered first, then the scenes, each as a builder that runs later, when the engine enters the
 * scene. A scene must be registered here to be reachable by name.
 */
#include "content/scene_catalog.h"

#include "content/boot_scene.h"
#include "content/development_menu_scene.h"
#include "content/gameplay_scene.h"
#include "content/level_template.h"
#include "content/main_menu_scene.h"
#include "content/proving_scene.h"
#include "content/showcase_scene.h"
#include "content/vehicle_template.h"

namespace trailhead::content {

void RegisterScenes(engine::Engine& engine, const BootChoices& choices) {
  RegisterVehicleTemplates(engine, choices.contentDir);
  RegisterLevelTemplates(engine, choices.contentDir);
  // The builders outlive this call, so they capture copies, not the reference. Boot copies all the
  // choices; the other scenes that read authored data copy only its directory.
  engine.RegisterScene(FirstScene,
                       {[choices](engine::Scene& scene) { BuildBootScene(scene, choices); }, {}});
  engine.RegisterScene(
      "MainMenu",
      {[dir = choices.contentDir](engine::Scene& scene) { BuildMainMenuScene(scene, dir); }, {}});
  // The development menu stays reachable by --start-scene, with its links to the test scenes.
  engine.RegisterScene("DevMenu", {[dir = choices.contentDir](engine::Scene& scene) {
                                     BuildDevelopmentMenuScene(scene, dir);
                                   },
                                   {}});
  engine.RegisterScene(
      "GamePlay",
      {[dir = choices.contentDir](engine::Scene& scene) { BuildGameplayScene(scene, dir); }, {}});
  engine.RegisterScene("Showcase", {[](engine::Scene& scene) { BuildShowcaseScene(scene); }, {}});
  engine.RegisterScene(
      "Proving",
      {[dir = choices.contentDir](engine::Scene& scene) { BuildProvingScene(scene, dir); }, {}});
}

}  // namespace trailhead::content
