#include <cstdio>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "app/boot/standard_output.h"
#include "platform/store/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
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
};

// clang-format off
EM_JS(int, PageFramesPerCallback, (), {
  const frames = Number(Module.trailheadFramesPerCallback || 1);
  return Number.isFinite(frames) && frames >= 1 ? Math.min(Math.floor(frames), 1000) : 1;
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

#endif

// The exit code of a run that ends before its frame loop starts; the page hears of it too.
int Exited(int code) {
#ifdef __EMSCRIPTEN__
  ReportExit(code);
#endif
  return code;
}

}  // namespace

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
