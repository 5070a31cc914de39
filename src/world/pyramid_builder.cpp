/*
 * Raises block pyramids over many frames with coroutines. `Update` turns two keys into builds: one
 * hides the children of an existing pyramid and shows them again in turn, the other destroys the
 * last generated pyramid and places copies of a sample block under a new holder. The second kind
 * is stopped through its stored handle before it restarts, as two runs would share `parent_`.
 */
#include "world/pyramid_builder.h"

#include <SDL2/SDL_scancode.h>

#include <charconv>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace trailhead::world {
namespace {

float Uniform(float low, float high) { return engine::Random::Range(low, high); }

std::string Shortest(float value) {
  char text[32];
  // Without a precision, `to_chars` writes the shortest text that reads back as the same float, so
  // 1.0f becomes 1. It adds no terminating zero, hence the string is cut at `result.ptr`.
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}

void CopyLook(const engine::GameObject& sample, engine::GameObject& copy) {
  copy.tag = sample.tag;
  copy.layer = sample.layer;
  if (const auto* renderer = sample.GetComponent<render::MeshRenderer>()) {
    // Each block gets a material of its own, so that its colour is its own.
    auto material = renderer->material ? std::make_shared<render::Material>(*renderer->material)
                                       : std::make_shared<render::Material>();
    copy.AddComponent<render::MeshRenderer>(renderer->mesh, std::move(material));
  }
  if (const auto* box = sample.GetComponent<physics::BoxCollider>())
    copy.AddComponent<physics::BoxCollider>().SetSize(box->size());
}

}  // namespace

glm::vec4 PyramidBuilder::GetRandomColor() {
  return {Uniform(0.8f, 1.0f), Uniform(0.8f, 1.0f), Uniform(0.8f, 1.0f), 1.0f};
}

glm::vec3 PyramidBuilder::GetRandomScale() {
  return {Uniform(0.95f, 1.0f), 0.5f, Uniform(0.95f, 1.0f)};
}

std::string PyramidBuilder::BlockName(float row, float layer, float column) {
  return "Block: " + Shortest(row) + "." + Shortest(layer) + "." + Shortest(column);
}

void PyramidBuilder::Update() {
  if (input::Input::GetKeyDown(SDL_SCANCODE_M)) Build();
  if (input::Input::GetKeyDown(SDL_SCANCODE_N)) BuildFromScratch();
}

void PyramidBuilder::OnDisable() { StopAllCoroutines(); }

void PyramidBuilder::Build() {
  if (!pyramid) return;
  for (const auto& child : pyramid->children()) child->SetActive(false);
  StartCoroutine(Reveal());
}

void PyramidBuilder::BuildFromScratch() {
  if (buildPyramidFromScratchRoutine_.running()) StopCoroutine(buildPyramidFromScratchRoutine_);
  buildPyramidFromScratchRoutine_ = StartCoroutine(BuildPyramidFromScratch());
}

engine::Routine PyramidBuilder::Reveal() {
  // Children are looked up by index each time: a wait may see the pyramid change.
  for (std::size_t i = 0; pyramid && i < pyramid->children().size(); ++i) {
    pyramid->children()[i]->SetActive(true);
    // Three single-frame waits per block, so ten blocks take about 30 frames to appear.
    for (int frame = 0; frame < 3; ++frame) co_await engine::NextFrame{};
  }
}

engine::Routine PyramidBuilder::BuildPyramidFromScratch() {
  engine::Engine& engine = *engine::Engine::Current();
  if (parent_) engine.DestroyImmediate(*parent_);
  parent_ = &engine.CreateObject("Pyramid");
  // Counters are floats, as the block names print them.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float side = static_cast<float>(pyramidSize);
  for (float i = 0.0f; i < static_cast<float>(pyramidSize); ++i) {
    // Each layer is one block narrower and starts half a block further in, which centres it on the
    // one below: with size 5, the first layer has positions 0 to 4 and the second 0.5 to 3.5. A
    // solid build of that size places 25 + 16 + 9 + 4 + 1 = 55 blocks.
    x = z = i * 0.5f;
    for (float j = 0.0f; j < side; ++j) {
      for (float k = 0.0f; k < side; ++k) {
        // True for blocks off the layer's edge. A layer 5 wide has 9 of them, so a shallow build
        // places 16 there and spends no frame on the rest.
        const bool inner = k != 0.0f && k != side - 1.0f && j != 0.0f && j != side - 1.0f;
        if (!(isShallow && inner)) {
          PlaceBlock({x, y, z}, BlockName(j + 1.0f, i + 1.0f, k + 1.0f));
          co_await engine::NextFrame{};
        }
        // Moves on for a skipped block too, which keeps the far side of the ring in its place.
        ++x;
      }
      x = i * 0.5f;
      ++z;
    }
    --side;
    // Equals the height scale in `GetRandomScale`, so layers of a block one unit high sit flush;
    // the two must change together.
    y += 0.5f;
  }
}

engine::GameObject& PyramidBuilder::PlaceBlock(const glm::vec3& position,
                                               const std::string& blockName) {
  engine::GameObject& block = engine::Engine::Current()->CreateObject(blockName);
  if (sampleBlock) CopyLook(*sampleBlock, block);
  block.transform.SetPositionAndRotation(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  block.SetActive(true);
  if (auto* renderer = block.GetComponent<render::MeshRenderer>())
    renderer->material->color = GetRandomColor();
  block.transform.SetLocalScale(GetRandomScale());
  if (parent_) block.transform.SetParent(&parent_->transform, true);
  return block;
}

}  // namespace trailhead::world
