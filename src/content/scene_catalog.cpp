#include "content/scene_catalog.h"

#include "content/boot_scene.h"
#include "content/development_menu_scene.h"
#include "content/proving_scene.h"
#include "content/showcase_scene.h"
#include "content/vehicle_template.h"

namespace trailhead::content {

void RegisterScenes(engine::Engine& engine, const BootChoices& choices) {
  RegisterVehicleTemplates(engine, choices.contentDir);
  engine.RegisterScene(FirstScene,
                       {[choices](engine::Scene& scene) { BuildBootScene(scene, choices); }, {}});
  // Until the front end and the mission arrive, the menu leads to the development scenes and
  // the gameplay scene is a named, empty scene, so that the hand-over and --start-scene work.
  engine.RegisterScene("MainMenu",
                       {[](engine::Scene& scene) { BuildDevelopmentMenuScene(scene); }, {}});
  engine.RegisterScene("GamePlay",
                       {[](engine::Scene&) { engine::GameObject::Create("GamePlay"); }, {}});
  engine.RegisterScene("Showcase", {[](engine::Scene& scene) { BuildShowcaseScene(scene); }, {}});
  engine.RegisterScene(
      "Proving",
      {[dir = choices.contentDir](engine::Scene& scene) { BuildProvingScene(scene, dir); }, {}});
}

}  // namespace trailhead::content
