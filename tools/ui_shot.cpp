// Walks the game's screens the way a player would — clicks, drags and keys through the real
// UI hit-testing — and writes a PNG of where the walk ends. For looking at panels that take
// several clicks to reach; each run uses a fresh data dir unless told otherwise.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/sdk/consent_information.h"
#include "platform/sdk/max_sdk.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/vehicle/vehicle_settings.h"

namespace {

using namespace trailhead;

// The one time step of the tool: main passes it to the game as fixedDt and the loops below step by
// it, so every duration counts simulated frames and not time on the clock.
constexpr double FrameSeconds = 1.0 / 60.0;

// `out` has no default and Parse insists on it. An empty `dataDir` asks main for a temporary one,
// and an unset mode, level or vehicle is handed to the game as unset.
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
      "        offline             the network reads as unreachable from now on\n"
      "        ad:init:KEY         initialise both ad networks (KEY: network B's SDK key)\n"
      "        ad:show:A|B:KIND:ID load and show a test ad (interstitial, rewarded, appopen)\n"
      "        ad:banners:dual|single:ID[:ID2]  network B's banners\n"
      "        ad:consent          ask for consent again (reset, update, form)\n"
      "        ad:debugger         network B's mediation debugger\n"
      "        invoke:NAME:METHOD  call a method that a component of that object offers\n"
      "                            to delayed calls by name\n"
      "  Each step is followed by --settle seconds (0.7) so that animations finish.\n"
      "  Without a display, run with SDL_VIDEODRIVER=offscreen.\n",
      stderr);
}

// Accepts a decimal number only if it fills the whole text: "-40" passes, "12x" and "" do not, and
// then *value is left as it was.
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
    // Part of every option's test below, so an option at the end without its value matches none of
    // them and is refused by the "--" branch.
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
      // atof gives 0 for text that is no number, which means no settling frames at all.
      o->settleSeconds = std::atof(argv[++i]);
    } else if ((arg == "--mode" || arg == "--level" || arg == "--vehicle") && hasValue) {
      // The number is parsed first and stored only when valid; the chained choice after it picks
      // which of the three optionals receives it.
      if (!ParseInt(argv[++i], &number)) return false;
      (arg == "--mode" ? o->mode : arg == "--level" ? o->level : o->vehicle) = number;
    } else if (arg.rfind("--", 0) == 0) {
      // Unknown options stop the run instead of being taken for steps, so a step cannot begin with
      // "--".
      return false;
    } else {
      o->steps.push_back(arg);
    }
  }
  return !o->out.empty() && o->width > 0 && o->height > 0;
}

// Runs a frame for each step of t below `seconds`: 0.02 gives two frames, and zero or less gives
// none.
void RunSeconds(app::Game& game, double seconds) {
  for (double t = 0.0; t < seconds; t += FrameSeconds) game.Step(FrameSeconds);
}

// Empty parts are kept, so "key:" gives "key" and "". There is always at least one part, which
// RunStep relies on when it reads parts[0]. Nothing escapes a colon, so an object name cannot
// contain one.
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
  // The count is tested first because the indexing after it depends on it; RunStep passes drag
  // steps on without counting them.
  if (parts.size() != 4 || !ParseInt(parts[2].c_str(), &dx) || !ParseInt(parts[3].c_str(), &dy))
    return false;
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* object = engine != nullptr ? engine->FindObject(parts[1]) : nullptr;
  // Empty when the object is not found or has no centre on screen; either way the step fails
  // before any pointer input is made.
  const std::optional<glm::vec2> from =
      object != nullptr ? ui::ScreenCenter(*object) : std::nullopt;
  if (!from) return false;
  // The offsets are relative to the object's centre: with the centre at (200, 300),
  // drag:NAME:40:-10 ends at (240, 290).
  const glm::vec2 to = *from + glm::vec2(static_cast<float>(dx), static_cast<float>(dy));
  if (keepDown)
    ui::Hold(*from, to, 30);
  else
    ui::Drag(*from, to, 30);
  return true;
}

// Declared ahead because RunStep calls it, while its body needs RunUntil and ShowAd, which are
// defined after RunStep.
bool AdStep(app::Game& game, const std::vector<std::string>& parts);
// Screens that no click reaches yet (an ad overlay, say) open through their component's own
// invokable method.
bool InvokeStep(const std::string& objectName, const std::string& method) {
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* object = engine != nullptr ? engine->FindObject(objectName) : nullptr;
  if (object == nullptr) return false;
  // The first component that offers the method gets the call and the search ends there. Returning
  // at once also means the loop does not go on over a component list that the call may have
  // changed.
  for (const auto& component : object->components()) {
    if (const std::function<void()>* call = component->FindInvokable(method)) {
      (*call)();
      return true;
    }
  }
  return false;
}

// Each kind of step checks its number of parts, here or in its helper, so a misspelt or incomplete
// step reaches the final `return false` or gets it from the helper, and main reports it.
bool RunStep(app::Game& game, const std::string& step) {
  const std::vector<std::string> parts = Split(step);
  if (parts[0] == "click" && parts.size() == 2) return ui::ClickByName(parts[1]);
  if (parts[0] == "drag") return DragStep(parts, false);
  if (parts[0] == "touch" && parts.size() == 4) return DragStep(parts, true);
  if (parts[0] == "controls" && parts.size() == 2) {
    int type = 0;
    if (!ParseInt(parts[1].c_str(), &type)) return false;
    // Written to the shared settings instead of being clicked through a menu, so it also applies
    // to the steps that follow.
    vehicle::VehicleSettings::Shared().mobileControllerType = type;
    return true;
  }
  if (parts[0] == "ad") return AdStep(game, parts);
  if (parts[0] == "key" && parts.size() == 2) {
    const SDL_Scancode key = SDL_GetScancodeFromName(parts[1].c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return false;
    ui::PressKey(key);
    return true;
  }
  if (parts[0] == "hold" && parts.size() == 3) {
    const SDL_Scancode key = SDL_GetScancodeFromName(parts[1].c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return false;
    // The flag is set directly in the input state and cleared after the frames, whereas a key step
    // leaves press and release to PressKey. hold:Space:1.5 keeps it set for about 90 frames.
    auto& held = input::Input::state().held[static_cast<std::size_t>(key)];
    held = true;
    RunSeconds(game, std::atof(parts[2].c_str()));
    held = false;
    return true;
  }
  if (parts[0] == "invoke" && parts.size() == 3) return InvokeStep(parts[1], parts[2]);
  if (parts[0] == "offline" && parts.size() == 1) {
    // Replaces the function that answers for the network. No step puts the old one back, so the
    // walk stays offline to its end.
    game.engine().appInfo().reachability = [] { return engine::NetworkReachability::NotReachable; };
    return true;
  }
  if (parts[0] == "wait" && parts.size() == 2) {
    RunSeconds(game, std::atof(parts[1].c_str()));
    return true;
  }
  return false;
}

// Runs frames until `done`, at most `seconds`.
template <class Done>
bool RunUntil(app::Game& game, Done done, double seconds = 10.0) {
  // The condition is tested before each frame, so one that already holds costs no frames. The test
  // after the loop counts a condition that came true on the very last frame.
  for (double t = 0.0; t < seconds && !done(); t += FrameSeconds) game.Step(FrameSeconds);
  return done();
}

// Loads an ad, runs frames until it is there, then shows it. Network A delivers the ad through a
// callback; any other network name takes the second half, which asks by id whether the ad is
// ready.
bool ShowAd(app::Game& game, const std::string& network, const std::string& kind,
            const std::string& id) {
  if (network == "A") {
    sdk::MobileAds* ads = sdk::MobileAds::Instance();
    if (ads == nullptr) return false;
    std::shared_ptr<sdk::FullScreenAd> loaded;
    // Generic because each loader hands over its own ad type; all are kept as the common base. The
    // second argument is ignored, so a load that brings no ad is noticed only when the wait below
    // runs out.
    const auto keep = [&loaded](auto ad, auto) { loaded = ad; };
    if (kind == "interstitial") ads->LoadInterstitialAd(id, {}, keep);
    if (kind == "rewarded") ads->LoadRewardedInterstitialAd(id, {}, keep);
    if (kind == "appopen") ads->LoadAppOpenAd(id, {}, keep);
    if (!RunUntil(game, [&] { return loaded != nullptr; })) return false;
    // The base type has lost the kind of ad, so the casts recover it before the matching Show is
    // called.
    if (auto* interstitial = dynamic_cast<sdk::InterstitialAd*>(loaded.get())) interstitial->Show();
    if (auto* rewarded = dynamic_cast<sdk::RewardedInterstitialAd*>(loaded.get()))
      rewarded->Show(nullptr);
    if (auto* appOpen = dynamic_cast<sdk::AppOpenAd*>(loaded.get())) appOpen->Show();
    return true;
  }
  sdk::MaxSdk* max = sdk::MaxSdk::Instance();
  if (max == nullptr) return false;
  if (kind == "interstitial") max->LoadInterstitial(id);
  if (kind == "rewarded") max->LoadRewardedAd(id);
  if (kind == "appopen") max->LoadAppOpenAd(id);
  // Polled before every frame by RunUntil, with `kind` and `id` captured by reference, which holds
  // because the wait ends inside this function.
  const auto ready = [&] {
    return kind == "interstitial" ? max->IsInterstitialReady(id)
           : kind == "rewarded"   ? max->IsRewardedAdReady(id)
                                  : max->IsAppOpenAdReady(id);
  };
  if (!RunUntil(game, ready)) return false;
  if (kind == "interstitial") max->ShowInterstitial(id);
  if (kind == "rewarded") max->ShowRewardedAd(id);
  if (kind == "appopen") max->ShowAppOpenAd(id);
  return true;
}

// Development steps that drive the ad networks' stand-ins directly, for looking at their
// screens before any game code asks for them. Ids and keys come from the command line.
bool AdStep(app::Game& game, const std::vector<std::string>& parts) {
  sdk::MobileAds* ads = sdk::MobileAds::Instance();
  sdk::MaxSdk* max = sdk::MaxSdk::Instance();
  // Both networks must exist even for a step that uses just one, and the size test allows the
  // reads of parts[1] below.
  if (ads == nullptr || max == nullptr || parts.size() < 2) return false;
  if (parts[1] == "init" && parts.size() == 3) {
    // The event thread and the SDK key are set before the initialise calls they belong to.
    // Initialising finishes over later frames, so the step succeeds only once both networks report
    // ready within RunUntil's ten seconds.
    ads->SetRaiseAdEventsOnMainThread(true);
    ads->Initialize(nullptr);
    max->SetSdkKey(parts[2]);
    max->InitializeSdk();
    return RunUntil(game, [&] { return ads->IsInitialized() && max->IsInitialized(); });
  }
  if (parts[1] == "show" && parts.size() == 5) return ShowAd(game, parts[2], parts[3], parts[4]);
  if (parts[1] == "banners" && parts.size() >= 4) {
    // A pair needs both ids: ad:banners:dual:X has four parts, so it is treated as a single banner
    // at the top centre.
    const bool dual = parts[2] == "dual" && parts.size() == 5;
    max->CreateBanner(parts[3],
                      dual ? sdk::MaxBannerPosition::TopLeft : sdk::MaxBannerPosition::TopCenter);
    max->SetBannerBackgroundColor(parts[3], {0.0f, 0.0f, 0.0f, dual ? 0.0f : 1.0f});
    max->ShowBanner(parts[3]);
    if (dual) {
      max->CreateBanner(parts[4], sdk::MaxBannerPosition::TopRight);
      max->SetBannerBackgroundColor(parts[4], {0.0f, 0.0f, 0.0f, 0.0f});
      max->ShowBanner(parts[4]);
    }
    // Nothing in this branch initialises the network, so unless an ad:init step or the game has
    // done it, the wait runs out and the step fails.
    return RunUntil(game, [&] { return max->IsInitialized(); });
  }
  if (parts[1] == "consent") {
    sdk::ConsentInformation* consent = sdk::ConsentInformation::Instance();
    if (consent == nullptr) return false;
    // The order matters: the old answer is cleared, the update has to reply, and only then is the
    // form asked for. Any reply ends the wait, as the callback ignores its argument.
    consent->Reset();
    bool updated = false;
    consent->Update({}, [&](auto) { updated = true; });
    if (!RunUntil(game, [&] { return updated; })) return false;
    consent->LoadAndShowConsentFormIfRequired(nullptr);
    return true;
  }
  if (parts[1] == "debugger") {
    max->ShowMediationDebugger();
    return true;
  }
  return false;
}

// mkdtemp replaces the X's inside `pattern` itself, so the same string then holds the real path.
// An empty result means failure, which main checks.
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
  // Noted before dataDir is filled in, because afterwards a temporary directory looks like one
  // from the command line, and only the temporary one may be deleted at the end.
  const bool ownDir = shot.dataDir.empty();
  if (ownDir) shot.dataDir = TempDataDir();
  if (shot.dataDir.empty()) {
    std::fputs("ui_shot: cannot make a temporary data dir\n", stderr);
    return 1;
  }
  const std::filesystem::path config = std::filesystem::path(shot.dataDir) / "ui_shot.json";
  // The window size reaches the game through this file, for example
  // {"window":{"width":1280,"height":720}}. The unnamed stream closes at the end of the statement,
  // so the file is complete before the game is created.
  std::ofstream(config) << "{\"window\":{\"width\":" << shot.width << ",\"height\":" << shot.height
                        << "}}";

  app::Options options;
  options.startScene = shot.scene;
  options.fixedDt = FrameSeconds;
  options.dataDir = shot.dataDir;
  options.configFile = config.string();
  // The tool does not write the picture itself; it only tells the game where it should go.
  options.screenshot = shot.out;
  options.mode = shot.mode;
  options.level = shot.level;
  options.vehicle = shot.vehicle;

  int code = 0;
  {
    // The game lives in its own block so that it is destroyed before the data directory is removed
    // below.
    app::Game game(options);
    // When Boot returns false the walk does not start, and the exit code is the one left in
    // `code`.
    if (!game.Boot(&code)) return code;
    RunSeconds(game, 0.5);
    for (const std::string& step : shot.steps) {
      // A failed step is reported and turns the exit code to 1, but the walk goes on with the next
      // one.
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
