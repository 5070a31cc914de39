// Walks the game's screens the way a player would — clicks, drags and keys through the real
// UI hit-testing — and writes a PNG of where the walk ends. For looking at panels that take
// several clicks to reach; each run uses a fresh data dir unless told otherwise.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/vehicle/vehicle_settings.h"

namespace {

using namespace trailhead;

constexpr double FrameSeconds = 1.0 / 60.0;

struct ShotOptions {
  std::string out;
  int width = 1280;
  int height = 720;
  std::string scene = "MainMenu";
  std::string dataDir;
  std::optional<int> mode, level, vehicle;
  double settleSeconds = 0.7;
  std::vector<std::string> steps;
};

void Usage() {
  std::fputs(
      "usage: ui_shot --out FILE [--size WxH] [--scene NAME] [--data-dir DIR]\n"
      "               [--mode M] [--level L] [--vehicle V] [--settle S] STEP...\n"
      "  STEP  click:NAME          click the first active object with that name\n"
      "        drag:NAME:DX:DY     drag from its centre by DX, DY window pixels\n"
      "        touch:NAME:DX:DY    the same, the pointer kept down (a thumb on a control)\n"
      "        controls:N          drive with on-screen controls N (0 buttons, 1 tilt, 2 wheel)\n"
      "        key:NAME            press and release a key (SDL name: M, N, F9, Space)\n"
      "        hold:NAME:S         hold a key down for S seconds of frames\n"
      "        wait:S              run S seconds of frames\n"
      "  Each step is followed by --settle seconds (0.7) so that animations finish.\n"
      "  Without a display, run with SDL_VIDEODRIVER=offscreen.\n",
      stderr);
}

bool ParseInt(const char* text, int* value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool Parse(int argc, char** argv, ShotOptions* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    int number = 0;
    if (arg == "--out" && hasValue) {
      o->out = argv[++i];
    } else if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &o->width, &o->height) != 2) return false;
    } else if (arg == "--scene" && hasValue) {
      o->scene = argv[++i];
    } else if (arg == "--data-dir" && hasValue) {
      o->dataDir = argv[++i];
    } else if (arg == "--settle" && hasValue) {
      o->settleSeconds = std::atof(argv[++i]);
    } else if ((arg == "--mode" || arg == "--level" || arg == "--vehicle") && hasValue) {
      if (!ParseInt(argv[++i], &number)) return false;
      (arg == "--mode" ? o->mode : arg == "--level" ? o->level : o->vehicle) = number;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      o->steps.push_back(arg);
    }
  }
  return !o->out.empty() && o->width > 0 && o->height > 0;
}

void RunSeconds(app::Game& game, double seconds) {
  for (double t = 0.0; t < seconds; t += FrameSeconds) game.Step(FrameSeconds);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(':'); at != std::string::npos; at = text.find(':', start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool DragStep(const std::vector<std::string>& parts, bool keepDown) {
  int dx = 0;
  int dy = 0;
  if (parts.size() != 4 || !ParseInt(parts[2].c_str(), &dx) || !ParseInt(parts[3].c_str(), &dy))
    return false;
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* object = engine != nullptr ? engine->FindObject(parts[1]) : nullptr;
  const std::optional<glm::vec2> from =
      object != nullptr ? ui::ScreenCenter(*object) : std::nullopt;
  if (!from) return false;
  const glm::vec2 to = *from + glm::vec2(static_cast<float>(dx), static_cast<float>(dy));
  if (keepDown)
    ui::Hold(*from, to, 30);
  else
    ui::Drag(*from, to, 30);
  return true;
}

bool RunStep(app::Game& game, const std::string& step) {
  const std::vector<std::string> parts = Split(step);
  if (parts[0] == "click" && parts.size() == 2) return ui::ClickByName(parts[1]);
  if (parts[0] == "drag") return DragStep(parts, false);
  if (parts[0] == "touch" && parts.size() == 4) return DragStep(parts, true);
  if (parts[0] == "controls" && parts.size() == 2) {
    int type = 0;
    if (!ParseInt(parts[1].c_str(), &type)) return false;
    vehicle::VehicleSettings::Shared().mobileControllerType = type;
    return true;
  }
  if (parts[0] == "key" && parts.size() == 2) {
    const SDL_Scancode key = SDL_GetScancodeFromName(parts[1].c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return false;
    ui::PressKey(key);
    return true;
  }
  if (parts[0] == "hold" && parts.size() == 3) {
    const SDL_Scancode key = SDL_GetScancodeFromName(parts[1].c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return false;
    auto& held = input::Input::state().held[static_cast<std::size_t>(key)];
    held = true;
    RunSeconds(game, std::atof(parts[2].c_str()));
    held = false;
    return true;
  }
  if (parts[0] == "wait" && parts.size() == 2) {
    RunSeconds(game, std::atof(parts[1].c_str()));
    return true;
  }
  return false;
}

std::string TempDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ui_shot.XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  ShotOptions shot;
  if (!Parse(argc, argv, &shot)) {
    Usage();
    return 2;
  }
  const bool ownDir = shot.dataDir.empty();
  if (ownDir) shot.dataDir = TempDataDir();
  if (shot.dataDir.empty()) {
    std::fputs("ui_shot: cannot make a temporary data dir\n", stderr);
    return 1;
  }
  const std::filesystem::path config = std::filesystem::path(shot.dataDir) / "ui_shot.json";
  std::ofstream(config) << "{\"window\":{\"width\":" << shot.width << ",\"height\":" << shot.height
                        << "}}";

  app::Options options;
  options.startScene = shot.scene;
  options.fixedDt = FrameSeconds;
  options.dataDir = shot.dataDir;
  options.configFile = config.string();
  options.screenshot = shot.out;
  options.mode = shot.mode;
  options.level = shot.level;
  options.vehicle = shot.vehicle;

  int code = 0;
  {
    app::Game game(options);
    if (!game.Boot(&code)) return code;
    RunSeconds(game, 0.5);
    for (const std::string& step : shot.steps) {
      if (!RunStep(game, step)) {
        std::fprintf(stderr, "ui_shot: step failed: %s\n", step.c_str());
        code = 1;
      }
      RunSeconds(game, shot.settleSeconds);
    }
    game.Shutdown();
  }
  if (ownDir) std::filesystem::remove_all(shot.dataDir);
  return code;
}
