/*
 * Builds the game from its options, runs its frames and takes it down again. Boot goes from the
 * data directory's lock through settings, store and media to the first scene, and each step relies
 * on the ones before it. Run then calls RunFrame until a frame limit, a stop signal or a quit
 * request ends the loop, and FinishRun saves and picks the exit code. Shutdown is shared by
 * FinishRun and the destructor and does its work once. Whether steps are fixed, through an option
 * or a headless run, decides the frame delta, the pacing and the random seed.
 */
#include "app/boot/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/autoplay.h"
#include "app/boot/media_systems.h"
#include "app/boot/save_failure_banner.h"
#include "app/boot/standard_output.h"
#include "app/boot/stop_signals.h"
#include "content/level_definition.h"
#include "content/scene_catalog.h"
#include "content/vehicle_template.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/net/link_opener.h"
#include "platform/net/reachability.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/local_clock.h"
#include "platform/sdk/notifications.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/store/instance_lock.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "progress/player_prefs_handler.h"

namespace trailhead::app {
namespace {

// Any fixed value: it only has to be the same on every run.
constexpr std::uint64_t FixedRunSeed = 0x7EA11EAD;

// The step for headless runs without a fixed step of their own: 60 frames make one second of game
// time, however fast they run.
constexpr double HeadlessFrame = 1.0 / 60.0;

}  // namespace

Game::Game(Options options) : options_(std::move(options)) {}

// Takes things down roughly in the reverse order of Boot, since later parts use earlier ones.
// Shutdown needs the engine and the store, so it comes first.
Game::~Game() {
  Shutdown();
  // The engine holds a plain pointer to the bot, which has to be taken out before the bot is
  // destroyed.
  if (autoplay_ != nullptr && engine_ != nullptr) engine_->RemoveSystem(autoplay_.get());
  autoplay_.reset();
  media_.reset();
  // The global binding is cleared before its object goes, so nothing can reach a destroyed one;
  // the store below is treated the same way.
  sdk::Analytics::Bind(nullptr);
  analytics_.reset();
  // The scenes go with the engine while the world can still be found, so that bodies leave it.
  engine_.reset();
  http_.reset();
  adSdks_.reset();
  physics_.reset();
  store::PlayerPrefs::Bind(nullptr);
  store_.reset();
  engine::Log::CloseFile();
}

// A variable that is set but empty counts as unset. With HOME=/home/me and no XDG_DATA_HOME the
// result is /home/me/.local/share/trailhead; with neither, a folder under the current directory.
std::filesystem::path Game::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "trailhead";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "trailhead";
  return std::filesystem::current_path() / "trailhead-data";
}

// A requested directory is taken as it is, without a look inside; a wrong one shows up when the
// settings are loaded.
std::filesystem::path Game::ResolveContentDir(const std::string& requested) {
  if (!requested.empty()) return requested;
  std::error_code error;
  const std::filesystem::path source = TRAILHEAD_SOURCE_CONTENT_DIR;
  // The error_code form does not throw, so a source tree that cannot be read counts as absent and
  // the installed content is used.
  if (std::filesystem::exists(source / "settings.json", error)) return source;
  return TRAILHEAD_INSTALL_CONTENT_DIR;
}

// Always returns false, so that Boot and ConfigureEngine can log, set the exit code and leave in
// one statement.
bool Game::Fail(int code, const std::string& message, int* exitCode) {
  engine::Log::Error(message);
  *exitCode = code;
  return false;
}

// False means that the run is over, not that it failed: the two listing options also return false,
// with their own exit code. Options are checked before they are stored, so a refused run leaves
// the saved choices alone.
bool Game::Boot(int* exitCode) {
  *exitCode = Success;
  engine::Log::SetVerbose(options_.verbose);
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options_.dataDir);

  std::string error;
  store::InstanceLockFailure failure = store::InstanceLockFailure::None;
  // Taken before the log file and the store are opened, so that a second run on the same directory
  // is turned away before it touches either of them.
  lock_ = store::InstanceLock::Acquire(dataDir_, &error, &failure);
  if (lock_ == nullptr) {
    return Fail(failure == store::InstanceLockFailure::InUse ? DataDirInUse : RuntimeFailure, error,
                exitCode);
  }
  engine::Log::OpenFile((dataDir_ / "trailhead.log").string());

  contentDir_ = ResolveContentDir(options_.contentDir);
  engine_ = std::make_unique<engine::Engine>();
  if (!ConfigureEngine(exitCode)) return false;
  // Every run has physics, headless included; components look for the world as they wake.
  physics_ = std::make_unique<physics::PhysicsWorld>();
  engine_->AddSystem(physics_.get());
  // Remote documents: file addresses without an absolute path are read from the content.
  http_ = std::make_unique<net::HttpClient>(net::HttpLimits{}, contentDir_);
  engine_->AddSystem(http_.get());

  // Opened after the log file, so a failure here is recorded there too.
  store_ = store::KeyValueStore::Open(dataDir_ / "store.db", &error);
  if (store_ == nullptr) return Fail(RuntimeFailure, error, exitCode);
  store::PlayerPrefs::Bind(store_.get());
  // The hook uses store_ through this, which is why the destructor lets the engine go before the
  // store.
  engine_->AddCommitHook([this] { store_->Commit(); });

  // The listings need only the store and are answered before any window or scene exists.
  if (options_.dumpStore) {
    *exitCode = DumpStore();
    return false;
  }
  if (options_.listNotifications) {
    *exitCode = ListNotifications();
    return false;
  }
  if (std::string why; !CheckChoicesAgainstContent(&why)) return Fail(BadUsage, why, exitCode);
  // The bot refuses a locked level before anything is stored or a window opens.
  if (options_.autoplay) {
    // The prefs handler keeps values of its own; they are dropped so that the bot's check reads
    // the store that was just bound.
    progress::PlayerPrefsHandler::ResetCaches();
    autoplay_ = std::make_unique<Autoplay>(*engine_, options_, contentDir_);
    if (std::string why; !autoplay_->CheckChoices(&why)) return Fail(BadUsage, why, exitCode);
  }

  // --- Media systems: a window needs a display; without one the run goes on headless. ---
  std::string mediaError;
  auto media = MediaSystems::Create(*engine_, options_, &mediaError);
  if (media == nullptr) {
    std::fprintf(stderr, "trailhead: a window needs a display (%s); running headless\n",
                 mediaError.c_str());
    // Both places need the change: FixedSteps reads the options, while the engine's own copy was
    // made earlier in ConfigureEngine. From here on the run uses fixed steps.
    options_.headless = true;
    engine_->appInfo().headless = true;
    media = MediaSystems::Create(*engine_, options_, &mediaError);
  }
  media_ = std::move(media);
  // Known only now whether the run is headless; before any scene hands work over.
  engine_->workers().SetDeterministic(FixedSteps());
  // Runs that must repeat (fixed steps) draw the same chance every time too.
  if (FixedSteps()) engine_->random().Seed(FixedRunSeed);
  analytics_ = std::make_unique<sdk::LocalAnalytics>(
      dataDir_, engine_->workers(), sdk::LocalAnalytics::OptionsFrom(engine_->settings()));
  sdk::Analytics::Bind(analytics_.get());
  // --- The outside SDKs' stand-ins: after the event system, so their screens see clicks. ---
  adSdks_ = sdk::StandInAdSdks::Create(*engine_, &error);
  if (adSdks_ == nullptr) {
    return Fail(options_.configFile.empty() ? RuntimeFailure : BadUsage,
                "settings: " + error + "; the ad networks' stand-ins cannot start", exitCode);
  }

  // A start scene also skips the first scene's own hand-over; otherwise that would compete with
  // the jump requested further down.
  const bool jump = !options_.startScene.empty();
  content::RegisterScenes(*engine_,
                          {.skipHandOver = jump, .handOverDelay = 1.0f, .contentDir = contentDir_});
  // The first scene is refused as a target because it is loaded in every run before the jump.
  if (jump &&
      (options_.startScene == content::FirstScene || !engine_->HasScene(options_.startScene))) {
    return Fail(BadUsage, "unknown start scene: " + options_.startScene, exitCode);
  }

  progress::PlayerPrefsHandler::ResetCaches();
  // Written before the first scene loads, so its components already find the mode, level and
  // vehicle chosen on the command line.
  StoreChoices();
  engine_->LoadSceneNow(content::FirstScene);
  if (autoplay_ != nullptr) {
    // Comes after the first scene is built and after StoreChoices, because it works on the stored
    // vehicle, and before the jump, so the gameplay scene finds a vehicle it may use.
    autoplay_->SettleVehicle();
    autoplay_->onEndScreen = [this] {
      // The result is remembered so that Shutdown does not replace the picture with a later frame;
      // if writing failed, Shutdown tries again.
      if (media_ != nullptr && !options_.screenshot.empty())
        autoplayScreenshot_ = media_->WriteScreenshot(options_.screenshot);
    };
    // After the input system, so that its polling never overwrites what the bot writes.
    engine_->AddSystem(autoplay_.get());
  }
  if (jump) engine_->LoadScene(options_.startScene);
  AddSaveFailureBanner(*engine_, *store_);
  engine::Log::Info("booted; data dir " + dataDir_.string());
  return true;
}

// Fills the engine's settings, application info and display from the content's settings file and
// the user's optional configuration file.
bool Game::ConfigureEngine(int* exitCode) {
  std::string error;
  engine::Settings& settings = engine_->settings();
  if (!settings.Load(contentDir_ / "settings.json", options_.configFile, &error)) {
    // The loader reports one text for both files. If it names the user's file the fault is on the
    // command line and gives BadUsage; otherwise it is a RuntimeFailure.
    const bool configFault =
        !options_.configFile.empty() && error.find(options_.configFile) != std::string::npos;
    return Fail(configFault ? BadUsage : RuntimeFailure, error, exitCode);
  }
  engine::AppInfo& info = engine_->appInfo();
  info.identifier = settings.GetString("/application/identifier");
  info.version = settings.GetString("/application/version", TRAILHEAD_VERSION);
  info.dataPath = dataDir_.string();
  info.headless = options_.headless;
  info.forceOffline = settings.GetBool("/network/forceOffline", false);
  info.forceOnline = settings.GetBool("/network/forceOnline", false);
  info.reachability = [this] { return reachability_.Current(); };
  // A headless run gets no link opener, so it does not open a browser on the machine.
  if (!options_.headless) info.urlOpener = net::LinkOpener::Open;

  engine::DisplayState& display = engine_->display();
  display.native = {settings.GetInt("/display/width", 1920),
                    settings.GetInt("/display/height", 1080)};
  // One bad side replaces both, which keeps the shape sensible: 0 by 720 becomes 1920 by 1080 and
  // not 1920 by 720.
  if (display.native.width <= 0 || display.native.height <= 0) display.native = {1920, 1080};
  display.window = display.native;
  display.graphicsMemoryMB = settings.GetInt("/display/graphicsMemoryMB", 4096);
  return true;
}

// Options that were not given leave the stored choice as it was.
void Game::StoreChoices() {
  if (options_.mode) progress::PlayerPrefsHandler::CurrentMode(*options_.mode);
  if (options_.level) progress::PlayerPrefsHandler::CurrentLevel(*options_.level);
  if (options_.vehicle) progress::PlayerPrefsHandler::CurrentVehicle(*options_.vehicle);
}

int Game::DumpStore() {
  for (const store::Entry& entry : store_->Entries())
    std::cout << store::KeyValueStore::ToJsonLine(entry) << '\n';
  return FinishStandardOutput(Success);
}

// Checks the numbers only against what the content holds; whether a level is unlocked is another
// question, which the bot asks for itself.
bool Game::CheckChoicesAgainstContent(std::string* why) const {
  std::string error;
  if (options_.vehicle) {
    const std::vector<std::string> vehicles = content::LoadVehicleList(contentDir_, &error);
    // With four vehicles, 3 passes and 4 is refused. An empty list skips the check instead of
    // blaming the option.
    if (!vehicles.empty() && *options_.vehicle >= static_cast<int>(vehicles.size())) {
      *why = "--vehicle " + std::to_string(*options_.vehicle) + ": the content has vehicles 0 to " +
             std::to_string(vehicles.size() - 1);
      return false;
    }
  }
  if (options_.level) {
    // Without a mode option the stored mode decides, held to 0 to 2 so that it can serve as an
    // index: a stored 7 is checked as mode 2.
    const int mode = options_.mode ? *options_.mode : std::clamp(store_->GetInt("Mode", 0), 0, 2);
    const std::optional<content::LevelLists> lists = content::LoadLevelLists(contentDir_, &error);
    const std::size_t count = lists ? lists->modes[static_cast<std::size_t>(mode)].size() : 0;
    // Level lists that could not be loaded let the level through here.
    if (lists && *options_.level >= static_cast<int>(count)) {
      *why = "--level " + std::to_string(*options_.level) + ": mode " + std::to_string(mode) +
             (count == 0 ? " has no levels" : " has levels 0 to " + std::to_string(count - 1));
      return false;
    }
  }
  return true;
}

// The pending notifications that have not fallen due yet, soonest first.
int Game::ListNotifications() {
  // Read once, so that all the notifications are compared with the same moment.
  const sdk::LocalClock& clock = sdk::LocalClock::Current();
  const double now = clock.NowUtc();
  std::vector<std::string> unreadable;
  // Unreadable records are collected and logged after the listing, so one bad record does not hide
  // the others.
  for (const auto& stored : sdk::LocalNotificationsPackage::ReadStored(*store_, &unreadable)) {
    if (stored.notification.deliveryTime > now)
      std::cout << sdk::LocalNotificationsPackage::ToJsonLine(stored, clock) << '\n';
  }
  for (const std::string& key : unreadable)
    engine::Log::Warning("notifications: skipped the unreadable pending record " + key);
  return FinishStandardOutput(Success);
}

// One engine frame followed by one step of the bot. A bot click runs further frames inside
// AfterFrame, so a single Step can advance the engine by more than one frame.
void Game::Step(double realDelta) {
  engine_->Frame(realDelta);
  // The bot's clicks run frames of their own, so they go between frames.
  if (autoplay_ != nullptr) autoplay_->AfterFrame();
}

// Frame stats are an extra: a file that cannot be written is logged and the run goes on. Timing is
// switched on only when there is a file to write to.
void Game::OpenFrameStats() {
  if (options_.frameStats.empty()) return;
  frameStats_ = std::make_unique<std::ofstream>(options_.frameStats, std::ios::trunc);
  if (!*frameStats_) {
    engine::Log::Error("--frame-stats " + options_.frameStats +
                       ": cannot write there; no frame stats are written");
    frameStats_.reset();
    return;
  }
  engine_->SetFrameTiming(true);
}

// Microseconds: a frame's phases are tens of them.
void Game::WriteFrameStats(long frame, double wallSeconds) {
  // The times belong to the engine's latest frame. If the bot clicked in this step, that may be
  // one of the click's frames, while the wall time covers the whole step.
  const engine::Engine::FrameTimes& t = engine_->lastFrameTimes();
  // Added up before rounding, so cpu_us can differ by a few microseconds from the sum of the
  // printed phases.
  const double cpu = t.input + t.starts + t.fixed + t.update + t.late + t.render + t.end;
  const auto us = [](double seconds) {
    // Rounds to the nearest whole number: 0.0000166 s is written as 17.
    return static_cast<long long>(std::llround(seconds * 1e6));
  };
  *frameStats_ << "{\"frame\":" << frame << ",\"input_us\":" << us(t.input)
               << ",\"starts_us\":" << us(t.starts) << ",\"fixed_us\":" << us(t.fixed)
               << ",\"update_us\":" << us(t.update) << ",\"late_us\":" << us(t.late)
               << ",\"render_us\":" << us(t.render) << ",\"end_us\":" << us(t.end)
               << ",\"cpu_us\":" << us(cpu) << ",\"wall_us\":" << us(wallSeconds);
  // What the frame drew, in windowed runs.
  if (const render::Renderer* renderer = media_ != nullptr ? media_->renderer() : nullptr) {
    *frameStats_ << ",\"draws\":" << renderer->stats().drawCalls
                 << ",\"triangles\":" << renderer->stats().triangles;
  }
  *frameStats_ << "}\n";
}

void Game::InstallStopSignals() { StopSignals::Install(); }

// RunFrame sets lastFrame_ to the start of the frame it just ran, which is the moment PaceFrame
// measures from.
int Game::Run() {
  while (RunFrame()) {
    // Fixed steps run unthrottled, so a headless run is deterministic and as fast as it can be.
    if (!FixedSteps()) PaceFrame(lastFrame_);
  }
  return FinishRun();
}

// Returns false without running anything once the run should end. The conditions are tested only
// between frames, so a stop signal never cuts a frame short.
bool Game::RunFrame() {
  using Clock = std::chrono::steady_clock;
  // Done with the first frame and not in Boot, so the time spent loading does not count as the
  // first frame's delta.
  if (!runStarted_) {
    runStarted_ = true;
    OpenFrameStats();
    lastFrame_ = Clock::now();
  }
  // A negative number means no limit; 0 ends the run before its first frame.
  if (options_.frames >= 0 && frame_ >= options_.frames) return false;
  if (StopSignals::Pending() != 0 || engine_->quitRequested()) return false;
  const auto start = Clock::now();
  if (FixedSteps()) {
    Step(options_.fixedDt > 0.0 ? options_.fixedDt : HeadlessFrame);
  } else {
    // The delta runs from the start of the previous frame to the start of this one, so it includes
    // the time slept in between.
    Step(std::chrono::duration<double>(start - lastFrame_).count());
    lastFrame_ = start;
  }
  // The wall time is taken before Run sleeps, so it shows the work of the frame and not the
  // pacing.
  if (frameStats_ != nullptr)
    WriteFrameStats(frame_, std::chrono::duration<double>(Clock::now() - start).count());
  ++frame_;
  return true;
}

// Shutdown comes before the commit so that whatever is stored while quitting is saved as well. The
// exit code is chosen in order: stop signal, failed save, the bot's result, success.
int Game::FinishRun() {
  frameStats_.reset();
  Shutdown();
  const bool saved = CommitAtExit();
  const int signal = StopSignals::Pending();
  if (signal != 0) {
    std::fprintf(stderr, "trailhead: stopped by %s; %s\n", StopSignals::Name(signal),
                 saved ? "progress saved" : "progress NOT saved (see above)");
  }
  StopSignals::ShutDownCleanly();
  // The shell's convention for a run ended by a signal: SIGTERM, number 15, gives 143.
  if (signal != 0) return 128 + signal;
  if (!saved) return RuntimeFailure;
  // The bot has no code when something else ended the run first, such as the frame limit; that
  // counts as a RuntimeFailure.
  if (autoplay_ != nullptr) {
    if (!autoplay_->exitCode())
      engine::Log::Error("autoplay: the run ended before the mission did");
    return FinishStandardOutput(autoplay_->exitCode().value_or(RuntimeFailure));
  }
  return Success;
}

bool Game::CommitAtExit() {
  store_->Commit();
  // Success is judged by what is left: changes still pending after the commit mean that progress
  // was not written.
  if (!store_->HasPendingChanges()) return true;
  std::fprintf(stderr, "trailhead: progress not saved: %s (store %s: %s)\n",
               store_->commitReason().c_str(), store_->file().c_str(),
               store_->commitError().c_str());
  return false;
}

// The answer can change during Boot, when a missing display turns the run headless, so it is
// relied on only after the media systems exist.
bool Game::FixedSteps() const { return options_.fixedDt > 0.0 || options_.headless; }

// Sleeps for the rest of the frame's time: at 60 frames a second the budget is 16.7 ms, so a frame
// that took 10 ms sleeps 6.7 ms. A frame over the budget does not sleep, and the lost time is not
// made up. A target of 0 or less counts as 60.
void Game::PaceFrame(std::chrono::steady_clock::time_point frameStart) const {
  const int target = engine_->clock().targetFrameRate > 0 ? engine_->clock().targetFrameRate : 60;
  const auto budget = std::chrono::duration<double>(1.0 / target);
  const auto spent = std::chrono::steady_clock::now() - frameStart;
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

// Called by FinishRun and again by the destructor; the flag makes the second call do nothing. A
// Boot that stopped before the engine or the store existed has nothing to wind down.
void Game::Shutdown() {
  if (shutDown_ || engine_ == nullptr || store_ == nullptr) return;
  shutDown_ = true;
  // Quit handlers may still send events, so this comes before the analytics are flushed.
  engine_->NotifyQuit();
  // Events sent up to the quit reach the file even if their write has not run yet.
  if (analytics_ != nullptr) analytics_->Flush();
  // --- Media systems: the screenshot of the last rendered frame ---
  // Under --autoplay the screenshot shows the end screen, taken before the bot left it.
  if (media_ != nullptr && !options_.screenshot.empty() && !autoplayScreenshot_)
    media_->WriteScreenshot(options_.screenshot);
  const engine::Scene* scene = engine_->activeScene();
  engine::Log::Info("stopped after " + std::to_string(engine_->clock().frameCount) + " frames (" +
                    std::to_string(engine_->clock().time) + " s of game time) in scene " +
                    (scene != nullptr ? scene->name : std::string("none")));
}

}  // namespace trailhead::app
