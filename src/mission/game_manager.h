#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "mission/mission_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "progress/reward_receivers.h"

namespace trailhead::mission {

class LevelInfo;
class M_CarController;

/// How a mission ended, for the bot's summary and the tests; the game itself only reads
/// `isGameOver`.
enum class MissionCause { None, Complete, Water, Cargo, Time };

/// The mission controller of "GamePlay": sets up the environment, the level and the vehicle
/// for the stored choices, runs the countdown, the intro-to-driving steps, pause, the scene
/// changes and the outcomes with their rewards. One per gameplay scene, registered in
/// `instance` when the mission starts. Main thread only.
class GameManager : public engine::Component, public progress::MissionRewardReceiver {
 public:
  inline static engine::Ref<GameManager> instance;

  // Authored scene objects.
  engine::Ref<engine::GameObject> StartScens;   // intro set-up, Jungle
  engine::Ref<engine::GameObject> StartScens2;  // Desert
  engine::Ref<engine::GameObject> StartScens3;  // Snow
  engine::Ref<engine::GameObject> pausePanel;
  engine::Ref<engine::GameObject> gameplayPanel;
  engine::Ref<engine::GameObject> missionCompletePanel;
  engine::Ref<engine::GameObject> missionFailPanel;
  engine::Ref<engine::GameObject> objectivePanel;
  engine::Ref<engine::GameObject> loadingPanel;  // carries the SceneLoader
  engine::Ref<engine::GameObject> blackScreen;
  engine::Ref<engine::GameObject> nightPanel;
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> confettiObj;
  engine::Ref<engine::GameObject> dayLight;

  engine::Ref<engine::GameObject> vehicleObj;  // set at mission start
  /// Raised when the mission's jeep has been spawned (`vehicleObj` is already set), during
  /// the mission start in the controller's `Start`. Main thread.
  engine::Event<engine::GameObject&> vehicleSpawned;
  glm::vec2 waterOffset{0.0f};
  glm::vec3 velocity{0.0f};
  engine::Ref<LevelInfo> levelInfo;
  engine::Ref<vehicle::FollowCamera> rccCamera;
  engine::Ref<M_CarController> carController;
  std::vector<std::shared_ptr<render::Material>> waterMat;
  render::Atmosphere skyboxJungle;
  render::Atmosphere skyboxDesert;
  render::Atmosphere skyboxSnow;
  engine::Ref<engine::GameObject> rainObj;
  engine::Ref<engine::GameObject> snow;
  engine::Ref<engine::GameObject> Dust;

  engine::Ref<ui::Text> timerText;
  engine::Ref<ui::Text> coinsTextGameover;
  engine::Ref<ui::Text> levelCompleteRewardText;
  engine::Ref<ui::Text> coinsTextGameComplete;
  engine::Ref<ui::Text> failReasonText;
  engine::Ref<ui::Text> writeText;
  engine::Ref<ui::Text> failText;
  engine::Ref<ui::Image> parkingFillBar;
  engine::Ref<ui::Button> tripleRewardButton;

  std::vector<std::string> jeeps;
  std::vector<std::string> snowlevels;
  std::vector<std::string> desesrtlevels;
  std::vector<std::string> junglelevels;

  int startCoins = 0;
  int startTime = 0;
  int levelReward = 0;
  int timeLeft = 0;
  bool isGameOver = false;
  engine::Coroutine timerCoroutine;
  engine::Coroutine writeTextCoroutine;
  float resetTime = 3.0f;
  float hornTimer = 0.0f;

  /// Authored: the scene's sky, which the mode's look is written to.
  engine::Ref<render::RenderSettings> sky;
  /// Authored: the slow-orbit component on the gameplay camera, enabled at completion.
  engine::Ref<engine::Component> slowMoCamera;
  /// Authored, may be empty: the skip-level offer, withheld on a mode's last level.
  engine::Ref<engine::GameObject> skipLevelButton;
  /// Authored, may be empty: the completion screen's row of offers (the triple reward and the
  /// skip), shown while either offer is.
  engine::Ref<engine::GameObject> completeOffers;
  /// Authored, may be empty: the completion screen's skip offer, shown only where the next
  /// level is still locked (past the levels that open by play), so the video opens it.
  engine::Ref<engine::GameObject> completeSkipLevelButton;

  GameManager();

  // Bound to the scene's buttons.
  void objectivesenbable();
  void StartGame();
  void Pause();
  void Resume();
  void Home();
  void Restart();
  void Next();
  void ResetCar();
  void Resetjeep();

  // Outcomes, called by the level's zones and by the countdown.
  void WaterEnter();
  void MissionFail(int reason);
  void TruckParked();
  void MissionComplete();
  void WatchVideoFor3xCoins();
  void WatchVideoForSkipLevel();
  /// The wallet's payout for the triple-reward (2) and skip-level (1) purposes: the triple
  /// once and only after a completion, the skip once per mission.
  void RewardUser() override;

  /// The countdown routine (public so that tests can run it on their own).
  engine::Routine TimerCoroutine();

  /// The level list of the stored mode, or nullptr for a mode the game does not have.
  const std::vector<std::string>* LevelsOfMode(int mode) const;
  /// What ended the mission (None while it runs).
  MissionCause cause() const { return cause_; }
  /// Game seconds from the mission start to its outcome.
  float outcomeSeconds() const { return outcomeSeconds_; }
  /// The end screen's routine (the count-ups, or the fail screen) has finished.
  bool endScreenDone() const { return endScreenDone_; }
  /// The mission could not start (a missing level or vehicle); the player is sent back.
  bool startFailed() const { return startFailed_; }

  // Engine hooks.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool MissionStart();
  void ApplyEnvironment(int mode);
  bool SpawnLevel(const std::vector<std::string>& levels, int level);
  bool SpawnVehicle(int vehicleIndex);
  bool AbandonStart(const std::string& why);
  void SkipLevel();
  void GoToScene(const std::string& scene);
  void SendGameAnalyticsEvent(int status);
  void CalculateGameTime();
  /// Adds coins earned in this mission to the lifetime total (and its achievement).
  void AddEarnings(long long earned);
  void PlayClick();
  bool AcceptReset();
  /// The video offers of the end screens are shown only while rewarded ads may show.
  static bool RewardedOffersShown();
  bool SkipLevelOffered() const;
  bool SkipOpensNextLevel() const;
  void ShowCompleteOffers();
  /// The reward as the completion screen shows it: tripled once the video has paid.
  long long RewardShown() const;
  engine::Routine WriteText(std::string objective);
  engine::Routine BeginDriving();
  engine::Routine WaterDelay();
  engine::Routine FailScreen();
  engine::Routine Unloading();
  engine::Routine CompletionScreen();
  engine::Routine CountUp(engine::Ref<ui::Text> label, int value);
  void RecordCause(MissionCause cause);

  MissionRules::PlayTimeCounter playTime_;
  MissionCause cause_ = MissionCause::None;
  MissionCause pendingFailCause_ = MissionCause::None;
  float missionStartClock_ = 0.0f;
  float outcomeSeconds_ = 0.0f;
  bool endScreenDone_ = false;
  bool startFailed_ = false;
  bool started_ = false;
  bool parked_ = false;
  bool tripleRewardPaid_ = false;
  bool skipTaken_ = false;
};

}  // namespace trailhead::mission
