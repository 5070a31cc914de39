// The renderer's cost under Mesa llvmpipe through SDL's offscreen driver: whole frames of the
// Showcase scene at 1280 × 720 and 2400 × 1080 (3D view, minimap render texture, rain, the
// UI panel, the blits and the present), each shipped jeep and all five on open sand, whole
// frames of the real game driving its first mission (HUD and minimap included), and a
// 40-button panel's layout and drawing. Run it also
// under `taskset -c 0,1` for a two-core phone-like budget.
#include <benchmark/benchmark.h>

#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "content/environment_setup.h"
#include "content/level_definition.h"
#include "content/level_template.h"
#include "content/showcase_scene.h"
#include "content/vehicle_template.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"

namespace {
using namespace trailhead;

// A window and renderer under the offscreen driver with the UI as its overlay, showing one
// scene after a few warm-up frames.
class OffscreenRig {
 public:
  OffscreenRig(int width, int height, int quality, int sampleLimit,
               std::function<void(engine::Scene&)> build) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine_.AddSystem(&physics_);
    render::WindowOptions options;
    options.width = width;
    options.height = height;
    options.unthrottled = true;
    window_ = render::Window::Open(engine_, options, &error_);
    if (window_ == nullptr) return;
    renderer_ = render::Renderer::Create(engine_, *window_, &error_);
    if (renderer_ == nullptr) return;
    engine_.AddSystem(window_.get());
    engine_.AddSystem(&ui_);
    engine_.AddSystem(renderer_.get());
    renderer_->AddOverlay(&ui_);
    engine_.display().qualityLevel = quality;
    renderer_->SetSampleLimit(sampleLimit);
    engine_.RegisterScene("Bench", {std::move(build), {}});
    engine_.LoadSceneNow("Bench");
    for (int i = 0; i < 10; ++i) engine_.Frame(1.0 / 60.0);
  }
  ~OffscreenRig() {
    if (renderer_ != nullptr) renderer_->RemoveOverlay(&ui_);
    engine_.RemoveSystem(renderer_.get());
    engine_.RemoveSystem(&ui_);
    engine_.RemoveSystem(window_.get());
    engine_.RemoveSystem(&physics_);
    renderer_.reset();
    window_.reset();
  }
  bool ready() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  void Frame() { engine_.Frame(1.0 / 60.0); }
  const render::RenderStats& stats() const { return renderer_->stats(); }

 private:
  physics::PhysicsWorld physics_;
  engine::Engine engine_;
  ui::UiSystem ui_{engine_};
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::string error_;
};

bool Ready(benchmark::State& state, const OffscreenRig& rig) {
  if (!rig.ready()) state.SkipWithError(("no offscreen GL context: " + rig.error()).c_str());
  return rig.ready();
}

void BM_ShowcaseFrame(benchmark::State& state) {
  OffscreenRig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   static_cast<int>(state.range(2)), static_cast<int>(state.range(3)),
                   [](engine::Scene& s) { content::BuildShowcaseScene(s); });
  if (!Ready(state, rig)) return;
  for (auto _ : state) rig.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = rig.stats().triangles;
  state.counters["drawCalls"] = rig.stats().drawCalls;
  state.counters["samples"] = rig.stats().samples;
}
// Arguments: window width, height, quality level (0: fewer particles and a 0.7 scale; 2:
// full scale, MSAA 2×), and the renderer's MSAA sample limit. On llvmpipe the renderer turns
// MSAA and the resolution scale off by itself and draws the view straight into the frame; a
// limit of 2 forces MSAA back on, and with it the view's own target, to show their price.
BENCHMARK(BM_ShowcaseFrame)
    ->Args({1280, 720, 2, 0})
    ->Args({1280, 720, 2, 2})
    ->Args({1280, 720, 0, 0})
    ->Args({2400, 1080, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One shipped jeep (vehicle index) on open sand from about where the chase camera sits, and
// all five side by side (index 5), as in the gameplay's and the selection's views.
void BuildJeepScene(engine::Scene&, int vehicle) {
  content::AddSkyAndSun(render::Environment::Desert, 1.0f, glm::vec3(-0.35f, -0.75f, 0.55f));
  engine::GameObject& ground = engine::GameObject::Create("Ground");
  ground.AddComponent<render::MeshRenderer>(
      std::make_shared<const render::Mesh>(
          render::MeshBuilder::Plane({400.0f, 400.0f}, 8, 8, render::Rgb(render::Palette::Sand))),
      nullptr);
  std::string error;
  const std::vector<std::string> names =
      content::LoadVehicleList(TRAILHEAD_SOURCE_CONTENT_DIR, &error);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (vehicle != i && vehicle < static_cast<int>(names.size())) continue;
    const std::optional<content::VehicleDefinition> definition = content::VehicleDefinition::Load(
        std::filesystem::path(TRAILHEAD_SOURCE_CONTENT_DIR) / "JeepsPlayers" /
            (names[static_cast<std::size_t>(i)] + ".json"),
        &error);
    if (!definition) continue;
    engine::GameObject& jeep = content::BuildVehicle(*definition);
    const float x =
        vehicle < static_cast<int>(names.size()) ? 0.0f : (static_cast<float>(i) - 2.0f) * 3.2f;
    jeep.transform.SetPosition(
        {x, definition->tuning.wheelRadiusM - definition->tuning.axleHeightM, 0.0f});
  }
  engine::GameObject& view = engine::GameObject::Create("Main Camera");
  view.AddComponent<render::Camera>().fieldOfView = 60.0f;
  view.transform.SetPosition({2.5f, 2.8f, vehicle < 5 ? -6.5f : -12.0f});
  view.transform.LookAt({0.0f, 0.9f, 0.0f});
}

void BM_JeepFrame(benchmark::State& state) {
  const int vehicle = static_cast<int>(state.range(0));
  OffscreenRig rig(1280, 720, 2, 0, [vehicle](engine::Scene& s) { BuildJeepScene(s, vehicle); });
  if (!Ready(state, rig)) return;
  for (auto _ : state) rig.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = rig.stats().triangles;
  state.counters["drawCalls"] = rig.stats().drawCalls;
}
BENCHMARK(BM_JeepFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fixed cost of a frame with nothing to draw: clears, the blits to the window and the
// present.
void BM_EmptyFrame(benchmark::State& state) {
  OffscreenRig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   static_cast<int>(state.range(2)), 0, [](engine::Scene&) {});
  if (!Ready(state, rig)) return;
  for (auto _ : state) rig.Frame();
}
BENCHMARK(BM_EmptyFrame)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A shipped level as the driver sees it after the intro: its ground, roads, scenery and zones
// under the mode's sky, from a chase camera behind the start, looking along the jeep's way.
void BuildLevelView(engine::Scene&, int mode, int index) {
  const std::filesystem::path content = TRAILHEAD_SOURCE_CONTENT_DIR;
  std::string error;
  const std::optional<content::LevelLists> lists = content::LoadLevelLists(content, &error);
  if (!lists || mode < 0 || mode >= content::LevelLists::ModeCount) return;
  const std::vector<std::string>& names = lists->modes[static_cast<std::size_t>(mode)];
  if (index < 0 || index >= static_cast<int>(names.size())) return;
  const auto level = content::PrepareLevel(content, names[static_cast<std::size_t>(index)], &error);
  if (level == nullptr) return;
  content::AddSkyAndSun(static_cast<render::Environment>(mode), 1.0f,
                        glm::normalize(glm::vec3(-0.45f, -0.62f, 0.64f)));
  content::BuildLevel(*level);
  const content::LevelPose& start = level->definition.start;
  const float yaw = glm::radians(start.yawDeg);
  const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
  const glm::vec2 eye = start.xzM - forward * 8.0f;
  const float ground = level->terrain->HeightAt(eye.x, eye.y);
  engine::GameObject& object = engine::GameObject::Create("Main Camera");
  object.tag = "MainCamera";
  object.AddComponent<render::Camera>().farClipPlane = 600.0f;
  object.transform.SetPosition({eye.x, ground + 3.5f, eye.y});
  const glm::vec2 ahead = start.xzM + forward * 25.0f;
  object.transform.LookAt({ahead.x, level->terrain->HeightAt(ahead.x, ahead.y) + 1.0f, ahead.y});
}

void BM_LevelFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(2));
  const int index = static_cast<int>(state.range(3));
  OffscreenRig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   static_cast<int>(state.range(4)), 0,
                   [mode, index](engine::Scene& s) { BuildLevelView(s, mode, index); });
  if (!Ready(state, rig)) return;
  for (auto _ : state) rig.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = rig.stats().triangles;
  state.counters["drawCalls"] = rig.stats().drawCalls;
}
// Arguments: window width, height, mode, level index and quality level (1, Medium; 2, High;
// on llvmpipe both draw at full scale). The heaviest shipped levels by triangles (Desert 1
// and Desert 14), and one of each other mode.
BENCHMARK(BM_LevelFrame)
    ->Args({1280, 720, 1, 1, 2})
    ->Args({1280, 720, 1, 14, 2})
    ->Args({1280, 720, 1, 14, 1})
    ->Args({1280, 720, 0, 0, 2})
    ->Args({1280, 720, 2, 2, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A panel of 40 labelled buttons (8 × 5) on one canvas.
void BuildButtonPanel(engine::Scene&) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Bench UI");
  ui::Image& panel = ui::UiFactory::CreatePanel("Panel", canvas.gameObject());
  for (int i = 0; i < 40; ++i) {
    ui::Button& button = ui::UiFactory::CreateButton(
        "Button " + std::to_string(i), panel.gameObject(), "Level " + std::to_string(i + 1),
        i % 3 == 0 ? ui::ButtonStyle::Primary : ui::ButtonStyle::Secondary, {200.0f, 120.0f});
    const glm::vec2 cell{static_cast<float>(i % 8), static_cast<float>(i / 8)};
    button.gameObject().GetComponent<ui::RectTransform>()->Place(
        {0.0f, 1.0f}, {200.0f, 120.0f},
        glm::vec2(40.0f, -40.0f) + cell * glm::vec2(230.0f, -150.0f));
  }
}

// Layout and draw-list building alone (what headless runs pay too): no GL.
void BM_ButtonPanelLayoutAndFill(benchmark::State& state) {
  engine::Engine engine;
  engine.display().window = {1280, 720};
  engine.RegisterScene("Panel", {BuildButtonPanel, {}});
  engine.LoadSceneNow("Panel");
  ui::UiSystem uiSystem(engine);
  render::UiDrawList list;
  uiSystem.Fill(list);  // the font atlases bake on first use
  for (auto _ : state) {
    list.Clear();
    uiSystem.Fill(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_ButtonPanelLayoutAndFill)->Unit(benchmark::kMicrosecond);

// The same panel drawn by the renderer over an empty 3D view, whole frames at 1280 × 720.
void BM_ButtonPanelFrame(benchmark::State& state) {
  OffscreenRig rig(1280, 720, 2, 0, BuildButtonPanel);
  if (!Ready(state, rig)) return;
  for (auto _ : state) rig.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = rig.stats().drawCalls;
  state.counters["uploads"] = rig.stats().uploads;
}
BENCHMARK(BM_ButtonPanelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game itself in the first mission, past the intro, at a window size: every system of a
// player's frame (physics, mission, HUD, minimap, 3D view) on a fresh data dir.
void BM_GameplayFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "trailhead-render-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary data dir");
    return;
  }
  const std::filesystem::path dir = pattern;
  std::ofstream(dir / "bench.json")
      << "{\"window\":{\"width\":" << state.range(0) << ",\"height\":" << state.range(1) << "}}";
  {
    app::Options options;
    options.dataDir = (dir / "data").string();
    options.configFile = (dir / "bench.json").string();
    options.fixedDt = 1.0 / 60.0;
    options.startScene = "GamePlay";
    options.mode = 0;
    options.level = 0;
    options.vehicle = 0;
    app::Game game(options);
    int code = 0;
    if (!game.Boot(&code)) {
      state.SkipWithError("the game did not boot");
    } else {
      // Through the loading screen and the intro, until the jeep is on the ground.
      for (int i = 0; i < 600; ++i) game.Step(options.fixedDt);
      for (auto _ : state) game.Step(options.fixedDt);
      state.counters["fps"] =
          benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
      game.Shutdown();
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_GameplayFrame)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
