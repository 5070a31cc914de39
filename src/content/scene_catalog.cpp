#include "content/scene_catalog.h"

#include "content/boot_scene.h"
#include "content/showcase_scene.h"

namespace trailhead::content {

void RegisterScenes(engine::Engine& engine, const BootChoices& choices) {
  engine.RegisterScene(FirstScene,
                       {[choices](engine::Scene& scene) { BuildBootScene(scene, choices); }, {}});
  // The menu and the mission are filled by their own builders as they arrive; until then
  // each is a named, empty scene so that the hand-over and --start-scene work.
  engine.RegisterScene("MainMenu",
                       {[](engine::Scene&) { engine::GameObject::Create("MainMenu"); }, {}});
  engine.RegisterScene("GamePlay",
                       {[](engine::Scene&) { engine::GameObject::Create("GamePlay"); }, {}});
  engine.RegisterScene("Showcase", {[](engine::Scene& scene) { BuildShowcaseScene(scene); }, {}});
}

}  // namespace trailhead::content
