/*
 * Drives a pyramid builder through a real engine, one frame at a time, and checks what it has
 * placed after a known number of frames. The fixture makes the scene, an inactive sample block and
 * the builder. A test sets the builder's fields, presses a key for a single frame and then steps
 * on. N starts a build that adds a block per frame under a holder object, and M reveals blocks
 * that already exist. Key state is global, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/render/mesh_renderer.h"
#include "world/pyramid_builder.h"

namespace trailhead::testing {
namespace {

class PyramidTest : public ::testing::Test {
 protected:
  PyramidTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    sample = &engine.CreateObject("Sample");
    sampleMaterial = std::make_shared<render::Material>(glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
    sample->AddComponent<render::MeshRenderer>(nullptr, sampleMaterial);
    sample->SetActive(false);
    builder = &engine.CreateObject("Builder").AddComponent<world::PyramidBuilder>();
    builder->sampleBlock = sample;
  }
  // The input state is static and outlives the fixture, so a key left down here would carry over
  // into the next test.
  ~PyramidTest() override { input::Input::state() = {}; }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
  }
  // Holds the key for exactly one frame. That frame already does work: after N the first block
  // stands, and after M the first block shows.
  void Press(SDL_Scancode key) {
    input::Input::state().pressed[key] = true;
    Frames(1);
    input::Input::state().pressed[key] = false;
  }

  // Blocks left at the scene root rather than under a holder.
  std::vector<engine::GameObject*> StrayBlocks() const {
    std::vector<engine::GameObject*> blocks;
    for (const auto& root : engine.activeScene()->roots())
      if (root->name.rfind("Block: ", 0) == 0) blocks.push_back(root.get());
    return blocks;
  }
  // Gives 0 while there is no holder, so it can be called before the first build.
  int BuiltCount() const {
    return builder->parent() ? static_cast<int>(builder->parent()->children().size()) : 0;
  }

  engine::Engine engine;
  engine::GameObject* sample = nullptr;
  std::shared_ptr<render::Material> sampleMaterial;
  world::PyramidBuilder* builder = nullptr;
};

// One expected pyramid. A solid size 3 has layers of 9, 4 and 1 blocks. A hollow size 4 keeps just
// the rim of each layer: 12 of 16, 8 of 9, 4 of 4, then 1.
struct Shape {
  int size;
  bool hollow;
  std::vector<int> perLayer;  // bottom first
};

class PyramidShapeTest : public PyramidTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(PyramidShapeTest, PlacesOneBlockPerFrameLayerByLayer) {
  const Shape& shape = GetParam();
  builder->pyramidSize = shape.size;
  builder->isShallow = shape.hollow;
  int total = 0;
  for (int count : shape.perLayer) total += count;

  Press(SDL_SCANCODE_N);
  ASSERT_NE(builder->parent(), nullptr);
  // The key press placed block 1, so the loop starts there and steps total - 1 times. For 14
  // blocks the count reads 1 to 13 inside the loop and 14 after it.
  for (int frame = 1; frame < total; ++frame) {
    EXPECT_EQ(BuiltCount(), frame) << "frame " << frame;
    Frames(1);
  }
  EXPECT_EQ(BuiltCount(), total);
  // The build needs one more frame after its last block before it reports that it has ended.
  Frames(1);
  EXPECT_FALSE(builder->building());
  EXPECT_EQ(BuiltCount(), total);

  std::map<int, int> perLayer;
  for (const auto& block : builder->parent()->children()) {
    const glm::vec3 position = block->transform.position();
    // Layers are 0.5 high, so y = 1.0 gives layer 2. Rounding picks the nearest layer, and the
    // next check then requires the height to match it.
    const int layer = static_cast<int>(std::lround(position.y / 0.5f));
    EXPECT_FLOAT_EQ(position.y, 0.5f * static_cast<float>(layer));
    ++perLayer[layer];
    EXPECT_TRUE(block->activeInHierarchy());
    const auto* renderer = block->GetComponent<render::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->material, sampleMaterial) << "each block needs a material of its own";
    for (int c = 0; c < 3; ++c) {
      EXPECT_GE(renderer->material->color[c], 0.8f);
      EXPECT_LE(renderer->material->color[c], 1.0f);
    }
    EXPECT_FLOAT_EQ(block->transform.localScale().y, 0.5f);
  }
  // Indexing the map with a layer that has no blocks yields 0, so a missing layer fails as a wrong
  // count.
  for (std::size_t layer = 0; layer < shape.perLayer.size(); ++layer)
    EXPECT_EQ(perLayer[static_cast<int>(layer)], shape.perLayer[layer]) << "layer " << layer;
  // Tinting a block must not write through to the material it was copied from.
  EXPECT_EQ(sampleMaterial->color, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PyramidShapeTest,
                         ::testing::Values(Shape{3, false, {9, 4, 1}},
                                           Shape{4, true, {12, 8, 4, 1}}));

TEST_F(PyramidTest, BlocksAreNamedRowLayerColumnAndTheTopSitsCentred) {
  builder->pyramidSize = 3;
  Press(SDL_SCANCODE_N);
  Frames(14);
  const auto& blocks = builder->parent()->children();
  ASSERT_EQ(blocks.size(), 14u);
  const std::vector<std::string> firstNames{"Block: 1.1.1", "Block: 1.1.2", "Block: 1.1.3",
                                            "Block: 2.1.1"};
  for (std::size_t i = 0; i < firstNames.size(); ++i) EXPECT_EQ(blocks[i]->name, firstNames[i]);
  // The base takes indices 0 to 8, so index 9 opens the second layer. Each layer starts 0.5
  // further in on x and z, which puts the single top block at 1.0.
  EXPECT_EQ(blocks[9]->name, "Block: 1.2.1");
  EXPECT_EQ(blocks.back()->name, "Block: 1.3.1");
  EXPECT_EQ(blocks.back()->transform.position(), glm::vec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(blocks[9]->transform.position(), glm::vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(PyramidTest, SizeZeroOnlyReplacesTheHolder) {
  builder->pyramidSize = 0;
  Press(SDL_SCANCODE_N);
  // The Ref turns false once its object is destroyed, so the old holder can be tested without
  // touching a dead pointer.
  engine::Ref<engine::GameObject> first = builder->parent();
  ASSERT_TRUE(first);
  EXPECT_FALSE(builder->building());
  Press(SDL_SCANCODE_N);
  EXPECT_FALSE(first);
  ASSERT_NE(builder->parent(), nullptr);
  EXPECT_TRUE(builder->parent()->children().empty());
}

TEST_F(PyramidTest, PressingNTwiceLeavesOnlyTheSecondBuild) {
  builder->pyramidSize = 3;
  Press(SDL_SCANCODE_N);
  // With the block from the press this makes 6 of 14, so the second press lands in the middle of a
  // build.
  Frames(5);
  engine::Ref<engine::GameObject> first = builder->parent();
  Press(SDL_SCANCODE_N);
  EXPECT_FALSE(first) << "the first build's blocks go at once";
  // The new build needs 13 more frames. The extra ones would expose blocks still arriving from the
  // first build.
  Frames(20);
  EXPECT_EQ(BuiltCount(), 14);
  EXPECT_TRUE(StrayBlocks().empty()) << "no stray blocks outside the holder";
}

TEST_F(PyramidTest, RevealShowsAuthoredBlocksThreeFramesApartAndARepressRestarts) {
  engine::GameObject& pyramid = engine.CreateObject("Pyramid");
  std::vector<engine::GameObject*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(&engine.CreateObject("B", &pyramid));
  builder->pyramid = &pyramid;
  auto shown = [&] {
    int count = 0;
    for (auto* block : blocks) count += block->activeSelf() ? 1 : 0;
    return count;
  };

  Press(SDL_SCANCODE_M);
  EXPECT_EQ(shown(), 1);
  // The second block is due three frames after the press: two frames change nothing and the third
  // shows it.
  Frames(2);
  EXPECT_EQ(shown(), 1);
  Frames(1);
  EXPECT_EQ(shown(), 2);

  Press(SDL_SCANCODE_M);  // hides all, then both reveals show blocks
  EXPECT_FALSE(blocks[1]->activeSelf());
  EXPECT_TRUE(blocks[0]->activeSelf());
  // The restarted reveal needs six frames to reach the third block, so ten are enough.
  Frames(10);
  EXPECT_EQ(shown(), 3);
}

}  // namespace
}  // namespace trailhead::testing
