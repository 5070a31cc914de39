// Cold start: a fresh process on a fresh data dir, timed from its spawn to the first frame and
// to the first frame at which the main menu answers the pointer; and the peak resident memory
// of a whole headless --autoplay run from the first scene. Each start runs in a child process
// (this executable again, or the game), so that nothing is warm from an earlier iteration.
//
//   build/<dir>/bench/startup_bench
//
// BM_ColdStart's time is the spawn-to-interactive-menu time (median of five fresh processes),
// its first_frame_ms counter the spawn-to-first-frame time; both include the first scene's
// loading screen, which holds for its minimum time before the menu loads.
// The windowed case renders through SDL's offscreen driver. Headless starts step unthrottled
// 1/60 s frames, as the game does without a window; windowed starts step the real clock.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_simulation.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace trailhead;

constexpr const char* ChildFlag = "--startup-child";
constexpr long MaxFrames = 3000;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A fresh directory that goes with the object.
class FreshDir {
 public:
  FreshDir() {
    std::string pattern = (fs::temp_directory_path() / "trailhead-startup-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~FreshDir() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  FreshDir(const FreshDir&) = delete;
  FreshDir& operator=(const FreshDir&) = delete;
  const std::string& str() const { return path_; }

 private:
  std::string path_;
};

// --- The child: boots the game and reports the moments on stdout. -------------------------

bool Within(const engine::GameObject* hit, const engine::GameObject& target) {
  for (; hit != nullptr; hit = hit->parent())
    if (hit == &target) return true;
  return false;
}

// The main menu answers the pointer: the main panel is up and the press on its topmost button
// (the first run's policy notice covers it with its own) would reach that button.
bool MenuInteractive(engine::Engine& engine) {
  if (engine.activeScene() == nullptr || engine.activeScene()->name != "MainMenu") return false;
  if (engine.FindObject("MainPanel") == nullptr) return false;
  engine::GameObject* button = engine.FindObject(
      engine.FindObject("PolicyPanel") != nullptr ? "AcceptPolicyButton" : "PlayButton");
  ui::EventSystem* events = ui::EventSystem::current();
  if (button == nullptr || events == nullptr) return false;
  const auto* selectable = button->GetComponent<ui::Button>();
  const std::optional<glm::vec2> centre = ui::ScreenCenter(*button);
  return selectable != nullptr && selectable->IsInteractable() && centre &&
         Within(events->Raycast(*centre), *button);
}

int RunChild(bool headless, const std::string& dataDir) {
  app::Options options;
  options.headless = headless;
  options.dataDir = dataDir;
  options.fixedDt = headless ? 1.0 / 60.0 : 0.0;
  app::Game game(options);
  int code = 0;
  if (!game.Boot(&code)) return code == 0 ? 1 : code;
  auto last = std::chrono::steady_clock::now();
  for (long frame = 0; frame < MaxFrames; ++frame) {
    const auto now = std::chrono::steady_clock::now();
    game.Step(headless ? options.fixedDt : std::chrono::duration<double>(now - last).count());
    last = now;
    if (frame == 0) std::printf("first_frame %lld\n", static_cast<long long>(NowNs()));
    // A first run asks its consent question before the menu, the game held until it is
    // answered: the player's click is part of the start.
    if (game.engine().FindObject("FirstRunConsentPanel") != nullptr)
      ui::ClickByName("ConsentYesButton");
    if (MenuInteractive(game.engine())) {
      std::printf("interactive %lld %ld\n", static_cast<long long>(NowNs()), frame + 1);
      std::fflush(stdout);
      return 0;
    }
  }
  return 1;
}

// --- The parent: spawns a child and reads what it reports. --------------------------------

struct Child {
  int exitCode = -1;
  std::string out;
  struct rusage usage {};
};

Child Spawn(const std::vector<std::string>& args, bool offscreen) {
  Child child;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*entry);
  }
  if (offscreen) env.emplace_back("SDL_VIDEODRIVER=offscreen");
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = args;
  std::vector<char*> argv;
  for (std::string& arg : argStore) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      child.out.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    if (wait4(pid, &status, 0, &child.usage) == pid && WIFEXITED(status))
      child.exitCode = WEXITSTATUS(status);
  }
  close(pipeFds[0]);
  return child;
}

std::optional<long long> Reported(const std::string& out, const std::string& key,
                                  long* frames = nullptr) {
  const std::size_t at = out.find(key + " ");
  if (at == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(out.c_str() + at + key.size() + 1, &end, 10);
  if (frames != nullptr) *frames = std::strtol(end, nullptr, 10);
  return value;
}

fs::path Self() { return fs::read_symlink("/proc/self/exe"); }

void BM_ColdStart(benchmark::State& state) {
  const bool headless = state.range(0) == 1;
  long frames = 0;
  double firstFrame = 0.0;
  for (auto _ : state) {
    FreshDir dir;
    const long long spawnedAt = NowNs();
    const Child child =
        Spawn({Self().string(), ChildFlag, headless ? "headless" : "window", dir.str()}, !headless);
    const auto first = Reported(child.out, "first_frame");
    const auto interactive = Reported(child.out, "interactive", &frames);
    if (child.exitCode != 0 || !first || !interactive) {
      state.SkipWithError(headless ? "the headless start failed"
                                   : "the windowed start failed (no offscreen GL here?)");
      return;
    }
    firstFrame = static_cast<double>(*first - spawnedAt) / 1e6;
    state.SetIterationTime(static_cast<double>(*interactive - spawnedAt) / 1e9);
  }
  state.counters["first_frame_ms"] = firstFrame;
  state.counters["frames_to_menu"] = static_cast<double>(frames);
  state.SetLabel(headless ? "headless" : "windowed offscreen");
}

void BM_AutoplayPeakMemory(benchmark::State& state) {
  const fs::path game = Self().parent_path().parent_path() / "trailhead";
  long peakKb = 0;
  for (auto _ : state) {
    FreshDir dir;
    const Child child = Spawn({game.string(), "--headless", "--autoplay", "--mode", "0", "--level",
                               "0", "--data-dir", dir.str()},
                              false);
    if (child.exitCode != 0) {
      state.SkipWithError("the autoplay run did not complete its mission");
      return;
    }
    peakKb = child.usage.ru_maxrss;
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK(BM_ColdStart)
    ->ArgName("headless")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0)
    return RunChild(std::strcmp(argv[2], "headless") == 0, argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
