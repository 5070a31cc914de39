#include <cstdio>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "app/boot/standard_output.h"
#include "platform/engine/process_heap.h"
#include "platform/store/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "mission/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#endif

namespace {

using namespace trailhead::app;

#ifdef __EMSCRIPTEN__

// In the browser the page drives the loop: one call of the frame callback per frame it shows.
// A page may ask for several fixed frames per shown frame (a test that plays a mission fast).
struct BrowserRun {
  std::unique_ptr<Game> game;
  int framesPerCallback = 1;
  int exitCode = Success;
  bool shownFrame = false;
};

// clang-format off
EM_JS(int, PageFramesPerCallback, (), {
  const frames = Number(Module.trailheadFramesPerCallback || 1);
  return Number.isFinite(frames) && frames >= 1 ? Math.min(Math.floor(frames), 1000) : 1;
});
// How long the page took to show its first frame, from the start of its navigation.
EM_JS(void, ReportFirstFrame, (), {
  Module.trailheadFirstFrameMs = performance.now();
});
// The page learns how the run ended once its progress has reached the browser's storage.
EM_JS(void, ReportExit, (int code), {
  Module.trailheadExitCode = code;
  console.log("trailhead: exited with code " + code);
});
// clang-format on

void WaitUntilPersisted(void* context) {
  auto* run = static_cast<BrowserRun*>(context);
  if (!trailhead::store::BrowserStorage::Persisted()) {
    emscripten_async_call(&WaitUntilPersisted, run, 20);
    return;
  }
  ReportExit(run->exitCode);
}

void BrowserFrame(void* context) {
  auto* run = static_cast<BrowserRun*>(context);
  for (int i = 0; i < run->framesPerCallback; ++i) {
    if (run->game->RunFrame()) continue;
    emscripten_cancel_main_loop();
    run->exitCode = run->game->FinishRun();
    // The game stays, shut down: the page goes on showing its last frame.
    WaitUntilPersisted(run);
    return;
  }
  if (!run->shownFrame) {
    run->shownFrame = true;
    ReportFirstFrame();
  }
}

void BootInBrowser(void* context, trailhead::store::BrowserStorageState) {
  auto* run = static_cast<BrowserRun*>(context);
  int exitCode = Success;
  // A data dir that another page holds is refused by the boot, with its own message.
  if (!run->game->Boot(&exitCode)) {
    run->game.reset();
    run->exitCode = exitCode;
    WaitUntilPersisted(run);
    return;
  }
  run->framesPerCallback = PageFramesPerCallback();
  emscripten_set_main_loop_arg(&BrowserFrame, run, 0, 0);
}

// What a test driving the page by touch and keys needs to see, between two frames: the
// active scene, where an object named `name` is on the canvas (window pixels, origin top left;
// null while it is inactive or off every canvas), the mission jeep's state and the tilt input.
std::string ProbeJson(const char* name) {
  trailhead::engine::Engine* engine = trailhead::engine::Engine::Current();
  if (engine == nullptr) return "null";
  std::string json = "{\"scene\":\"";
  if (const trailhead::engine::Scene* scene = engine->activeScene()) json += scene->name;
  json += "\",\"window\":[" + std::to_string(engine->display().window.width) + "," +
          std::to_string(engine->display().window.height) + "],\"object\":";
  std::optional<glm::vec2> centre;
  if (trailhead::engine::GameObject* object =
          name != nullptr && *name != '\0' ? engine->FindObject(name) : nullptr)
    centre = trailhead::ui::ScreenCenter(*object);
  json += centre
              ? "{\"x\":" + std::to_string(centre->x) + ",\"y\":" + std::to_string(centre->y) + "}"
              : std::string("null");
  json += ",\"car\":";
  const auto* manager = engine->FindObjectOfType<trailhead::mission::GameManager>();
  trailhead::engine::GameObject* jeep = manager != nullptr ? manager->vehicleObj.get() : nullptr;
  const auto* car =
      jeep != nullptr ? jeep->GetComponent<trailhead::vehicle::CarController>() : nullptr;
  const auto* driving =
      jeep != nullptr ? jeep->GetComponent<trailhead::vehicle::DrivingInput>() : nullptr;
  if (car != nullptr && driving != nullptr) {
    const glm::vec3 at = jeep->transform.position();
    json += "{\"speedKmh\":" + std::to_string(car->speedKmh()) +
            ",\"steer\":" + std::to_string(driving->steer()) +
            ",\"throttle\":" + std::to_string(driving->throttle()) +
            ",\"brake\":" + std::to_string(driving->brake()) + ",\"position\":[" +
            std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) + "]}";
  } else {
    json += "null";
  }
  json += ",\"touches\":" + std::to_string(trailhead::input::Input::touchCount()) +
          ",\"tiltX\":" + std::to_string(trailhead::input::Input::acceleration().x) + "}";
  return json;
}

#endif

// The exit code of a run that ends before its frame loop starts; the page hears of it too.
int Exited(int code) {
#ifdef __EMSCRIPTEN__
  ReportExit(code);
#endif
  return code;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's view into the running game (tests): Module.ccall("trailhead_probe", "string",
// ["string"], [name]) gives ProbeJson's text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* trailhead_probe(const char* name) {
  static std::string text;
  text = ProbeJson(name);
  return text.c_str();
}
#endif

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
  // Before anything is printed, so that a closed pipe shows as a failed write. A page gets no
  // signals: closing its tab ends it.
  Game::InstallStopSignals();
#endif
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, &options, &message)) {
    case ParseOutcome::PrintedAndExit:
      std::fputs(message.c_str(), stdout);
      return Exited(FinishStandardOutput(Success));
    case ParseOutcome::UsageError:
      std::fprintf(stderr, "trailhead: %s\n%s", message.c_str(), UsageText().c_str());
      return Exited(BadUsage);
    case ParseOutcome::Run:
      break;
  }
  // Without a window no rasteriser threads allocate every frame, so sharing one heap costs a
  // headless run nothing; with one it cost llvmpipe's frames about 8 % more CPU.
  if (options.headless) trailhead::engine::UseOneHeap();
#ifdef __EMSCRIPTEN__
  // The saved data comes back from the browser's storage before the game boots on it; main
  // returns meanwhile and the page keeps the program alive.
  const std::string dataDir =
      options.dataDir.empty() ? Game::DefaultDataDir().string() : options.dataDir;
  // Lives as long as the page.
  auto* run = new BrowserRun{std::make_unique<Game>(std::move(options))};
  trailhead::store::BrowserStorage::Prepare(dataDir, &BootInBrowser, run);
  return Success;
#else
  Game game(std::move(options));
  int exitCode = Success;
  if (!game.Boot(&exitCode)) return exitCode;
  return game.Run();
#endif
}
