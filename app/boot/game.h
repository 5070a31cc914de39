#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/boot/options.h"
#include "platform/net/reachability.h"

namespace trailhead::engine {
class Engine;
}
namespace trailhead::net {
class HttpClient;
}  // namespace trailhead::net
namespace trailhead::physics {
class PhysicsWorld;
}
namespace trailhead::sdk {
class LocalAnalytics;
class StandInAdSdks;
}  // namespace trailhead::sdk
namespace trailhead::store {
class KeyValueStore;
class InstanceLock;
}  // namespace trailhead::store

namespace trailhead::app {

class MediaSystems;
class Autoplay;

enum ExitCode {
  Success = 0,
  RuntimeFailure = 1,
  BadUsage = 2,
  MissionFailed = 3,
  DataDirInUse = 4
};

/// One running game: data dir, lock, log, settings, store, engine and scenes. `main` and the
/// test harness both drive it. Main thread only.
class Game {
 public:
  explicit Game(Options options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Sets everything up and builds the first scene. On failure returns false with the exit
  /// code to use and the message already printed and logged.
  bool Boot(int* exitCode);
  /// SIGHUP, SIGINT, SIGQUIT and SIGTERM end the frame loop after the current frame, store
  /// committed, with exit code 128 + the signal (see StopSignals). The executable calls it
  /// before booting, so a stop asked during the boot is honoured too.
  static void InstallStopSignals();
  /// Runs the frame loop until quit, a stop signal or the frame budget; returns the exit code
  /// (1 when the store could not be committed at the end, whatever the run's outcome).
  int Run();
  /// One turn of the frame loop, for a loop driven from outside (the browser's frame
  /// callback): false, without running a frame, once the loop is over (quit, a stop signal,
  /// the frame budget); then `FinishRun` gives the exit code. `Run` is these two in a loop.
  bool RunFrame();
  /// After the last `RunFrame`: shuts down, commits and returns the exit code as `Run` does.
  int FinishRun();
  /// One frame of `realDelta` seconds.
  void Step(double realDelta);
  /// Quit handling: OnApplicationQuit, then the store is committed.
  void Shutdown();

  engine::Engine& engine() { return *engine_; }
  store::KeyValueStore& store() { return *store_; }
  const Options& options() const { return options_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& contentDir() const { return contentDir_; }
  /// The `--autoplay` bot, or nullptr.
  Autoplay* autoplay() const { return autoplay_.get(); }

  /// Default data dir: $XDG_DATA_HOME/trailhead, else ~/.local/share/trailhead.
  static std::filesystem::path DefaultDataDir();
  /// --content-dir, else the source tree's content/, else the install's share/trailhead.
  static std::filesystem::path ResolveContentDir(const std::string& requested);

 private:
  bool Fail(int code, const std::string& message, int* exitCode);
  bool ConfigureEngine(int* exitCode);
  void StoreChoices();
  int DumpStore();
  int ListNotifications();
  /// --level and --vehicle name a level and a vehicle of the loaded content.
  bool CheckChoicesAgainstContent(std::string* why) const;
  /// The last commit; false, with a line on stderr saying why, when progress stays unsaved.
  bool CommitAtExit();
  void PaceFrame(std::chrono::steady_clock::time_point frameStart) const;
  /// Every frame advances the clocks by a fixed step (`--fixed-dt`, or any headless run), so
  /// the worker service runs deterministically too.
  bool FixedSteps() const;

  // --frame-stats: opened by Run; a file that cannot be opened is logged and skipped.
  void OpenFrameStats();
  void WriteFrameStats(long frame, double wallSeconds);
  std::unique_ptr<std::ofstream> frameStats_;

  // The frame loop's own state, kept between `RunFrame` calls.
  bool runStarted_ = false;
  long frame_ = 0;
  std::chrono::steady_clock::time_point lastFrame_;

  Options options_;
  std::filesystem::path dataDir_;
  std::filesystem::path contentDir_;
  std::unique_ptr<store::InstanceLock> lock_;
  std::unique_ptr<store::KeyValueStore> store_;
  // Outlives the engine, whose reachability probe reads it from any thread.
  net::Reachability reachability_;
  // The world outlives the engine: destroying the scenes removes bodies from it.
  std::unique_ptr<physics::PhysicsWorld> physics_;
  // The ad networks' stand-ins outlive the engine too: scenes going with it may call them.
  std::unique_ptr<sdk::StandInAdSdks> adSdks_;
  // Outlives the engine as well; the remote documents' downloads go with it.
  std::unique_ptr<net::HttpClient> http_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<MediaSystems> media_;
  std::unique_ptr<sdk::LocalAnalytics> analytics_;
  std::unique_ptr<Autoplay> autoplay_;
  bool autoplayScreenshot_ = false;
  bool shutDown_ = false;
};

}  // namespace trailhead::app
