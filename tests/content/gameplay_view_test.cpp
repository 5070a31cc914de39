/*
 * Boots the GamePlay scene in modes 0, 1 and 2 in turn and checks the mask of the MainCamera
 * against the objects that are there to be drawn. After a few steps the test walks down from the
 * roots of the loaded scenes, gathers the active objects that have a mesh renderer, and requires
 * the camera's mask to hold the layer of each.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/options.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

// An inactive object ends the walk for its whole branch, since nothing below it is drawn either.
void CollectRenderers(engine::GameObject& object, std::vector<engine::GameObject*>* found) {
  if (!object.activeInHierarchy()) return;
  if (object.GetComponent<render::MeshRenderer>() != nullptr) found->push_back(&object);
  for (const auto& child : object.children()) CollectRenderers(*child, found);
}

// The driver's camera leaves out only what the minimap alone draws: the ground, the roads,
// the water, the props and the jeep all show.
TEST(GameplayView, TheDriversCameraDrawsTheWholeLevelInEveryMode) {
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    app::Options options;
    options.startScene = "GamePlay";
    options.mode = mode;
    options.level = 0;
    options.vehicle = 0;
    TestGame game(options);
    ASSERT_TRUE(game.Boot());
    game.Step(5);
    engine::GameObject* view = game.Find("MainCamera");
    ASSERT_NE(view, nullptr);
    const unsigned mask = view->GetComponent<render::Camera>()->cullingMask;
    std::vector<engine::GameObject*> drawn;
    for (engine::Scene* scene : game.engine().loadedScenes()) {
      for (const auto& root : scene->roots()) CollectRenderers(*root, &drawn);
    }
    // Guards against an empty pass: with no renderers collected, the loop below would check
    // nothing.
    bool terrainSeen = false;
    for (const engine::GameObject* object : drawn) {
      // Bit n of the mask stands for layer n, so an object on layer 3 needs the bit worth 8.
      EXPECT_NE(mask & (1u << object->layer), 0u) << object->name << " on layer " << object->layer;
      terrainSeen = terrainSeen || object->name == "Terrain Tile";
    }
    EXPECT_TRUE(terrainSeen);
  }
}

}  // namespace
}  // namespace trailhead::testing
