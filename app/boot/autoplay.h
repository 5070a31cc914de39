#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/boot/options.h"
#include "app/boot/route_driver.h"
#include "platform/engine/engine.h"

namespace trailhead::app {

/// The `--autoplay` bot. It checks the chosen mission at boot (a locked level is a usage
/// error), goes through the menus as a player would (accepts the first-run panels, picks the
/// mode, steps to the chosen vehicle and buys it when it is not owned and affordable, else
/// steps back to vehicle 0, picks the level), starts the mission from the objective panel,
/// drives to the parking point, waits for the end screen, leaves through Home and prints one
/// summary line. A run that starts in the gameplay scene settles the vehicle at boot instead.
///
/// A frame system rather than a component: it lives across the scene loads of the run, and
/// its BeginFrame runs after the input system's polling, so what it writes into the input
/// state is what the jeep's DrivingInput reads in the same frame. Clicks run whole frames of
/// their own, so they happen between frames (`AfterFrame`), never inside one. The game owns
/// it, adds it after the platform systems and removes it before the engine goes. Main thread.
class Autoplay final : public engine::FrameSystem {
 public:
  Autoplay(engine::Engine& engine, const Options& options, std::filesystem::path contentDir);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  /// Before the first scene: the run must lead to a mission, and the chosen level must be
  /// unlocked in its mode. False with the reason in `error` when not.
  bool CheckChoices(std::string* error) const;
  /// After the first scene is built, for a run that skips the menus: owns, buys or falls back
  /// to vehicle 0. A run through the menus does this with the vehicle selection's buttons.
  void SettleVehicle();

  /// Called once when the end screen has finished, before the bot leaves it (the game writes
  /// the run's screenshot there, so that it shows the finish).
  std::function<void()> onEndScreen;

  /// Writes the driving controls while the mission runs.
  void BeginFrame() override;
  /// Between frames: moves through the stages of the run (clicks and scene changes).
  void AfterFrame();

  /// The mission runs and the bot drives.
  bool driving() const { return stage_ == Stage::Driving; }
  /// The run's exit code once the bot has finished; empty before.
  std::optional<int> exitCode() const { return exitCode_; }

 private:
  enum class Stage { Boot, Menu, Objective, Driving, EndScreen, Leaving, Done };

  int mode() const;
  int level() const;
  std::string ActiveScene() const;
  double Now() const;
  void Enter(Stage stage);
  bool ThroughMenus() const;
  /// Notes the vehicle wanted before the menus overwrite the stored choice.
  void StartMissionFromMenu();
  /// One step through the menu's panels per call: the topmost panel that is up decides the
  /// click, made once the panel has had time to settle (the level buttons pop in).
  void NavigateMenu();
  /// Finds the screens and panels the bot watches, once after each frame: on the active
  /// canvases, or in the whole scenes with "/performance/optimisations" false.
  void Look();
  /// Whether an active object has this name: from the last Look for a watched name.
  bool Seen(std::string_view name) const;
  /// The name of the topmost menu panel that is up, or empty.
  std::string TopPanel() const;
  void ChooseVehicle();
  void ChooseLevel();
  /// Answers the consent form and the first run's consent question, closes a test ad once its close
  /// button is up (a rewarded one once it has paid) and the mediation debugger. True while such a
  /// screen is up.
  bool AnswerSdkScreens();
  /// Clicks through the real hit-testing and logs the step; false when the press missed.
  bool Click(const std::string& button, const std::string& step);
  void WaitForObjective();
  void BeginDriving();
  void WatchDriving();
  void WaitForEndScreen();
  /// With the setting "/autoplay/takeTripleReward", asks for the triple reward's video on
  /// the completion screen and waits for its payout. True while it is still waiting.
  bool TakingTripleReward();
  void WaitForMenu();
  void Finish(int code);
  void Abort(const std::string& why);

  engine::Engine& engine_;
  Options options_;
  std::filesystem::path contentDir_;
  Stage stage_ = Stage::Boot;
  double stageSince_ = 0.0;
  double lastClick_ = -1e9;
  double levelTime_ = 0.0;
  bool sawGamePlay_ = false;
  std::string panel_;
  std::vector<engine::GameObject*> seen_;
  double panelSince_ = 0.0;
  // The vehicle selection starts at vehicle 0 with every load of the menu.
  int wantedVehicle_ = 0;
  int targetVehicle_ = 0;
  int shownVehicle_ = 0;
  std::optional<RouteDriver> driver_;
  bool outcomeComplete_ = false;
  bool endScreenSeen_ = false;
  double tripleAskedAt_ = -1.0;
  // When an outside SDK's screen was last up: its payout follows it.
  double sdkScreenSeenAt_ = -1e9;
  double tripleFirstAskedAt_ = -1.0;
  std::string reason_;
  int reward_ = 0;
  float seconds_ = 0.0f;
  std::optional<int> exitCode_;
};

}  // namespace trailhead::app
