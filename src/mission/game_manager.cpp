/*
 * Runs one mission from the stored mode, level and vehicle to its end screen. MissionStart checks
 * the stored indices, spawns level and jeep and starts the clock; StartGame then hands over to
 * driving. The mission ends through MissionComplete or MissionFail, and isGameOver lets just the
 * first of them through, which matters because timer, water delay and unloading run as separate
 * coroutines. Rewarded videos report back to RewardUser, where one-time flags guard each payout.
 * Scene changes asked for by the buttons go through GoToScene.
 */
#include "mission/game_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ads/show_ads_controller.h"
#include "engagement/achievement_catalog.h"
#include "engagement/game_analytics_controller.h"
#include "frontend/scene_loader.h"
#include "mission/level_info.h"
#include "mission/m_car_controller.h"
#include "mission/sound_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/player_prefs.h"
#include "platform/vehicle/car_controller.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "progress/static_objects.h"

namespace trailhead::mission {
namespace {

using engagement::AchievementCatalog;
using engagement::AchievementMeasure;
using engine::Time;
using progress::PlayerPrefsHandler;
using progress::StaticObjects;
using store::PlayerPrefs;

enum AnalyticsStatus { AnalyticsStart, AnalyticsComplete, AnalyticsFail };

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// Without a wallet both the starting and the final balance read 0, so the earnings come out as 0
// as well.
int Coins() {
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  return wallet != nullptr ? wallet->Coins() : 0;
}

int ClockSeconds() { return static_cast<int>(std::floor(Time::time())); }

physics::Rigidbody* BodyOf(const engine::Ref<engine::GameObject>& vehicle) {
  return vehicle ? vehicle->GetComponent<physics::Rigidbody>() : nullptr;
}

// Takes a pointer to the member instead of the clip, so the clip is read after the sound manager
// is known to exist.
void PlayClip(const std::shared_ptr<const audio::AudioClip> SoundManager::*clip) {
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayOneShotClip(sounds->*clip);
}

}  // namespace

GameManager::GameManager() {
  RegisterInvokable("StartGame", [this] { StartGame(); });
}

// Gives nullptr for an unknown mode, so callers test the result before they use its size.
const std::vector<std::string>* GameManager::LevelsOfMode(int mode) const {
  switch (mode) {
    case 0:
      return &junglelevels;
    case 1:
      return &desesrtlevels;
    case 2:
      return &snowlevels;
    default:
      return nullptr;
  }
}

// --- Mission start ---

void GameManager::Start() {
  if (!MissionStart()) return;
  started_ = true;
}

// Returns false once AbandonStart has been called, and by then the menu is already loading. The
// index checks come before anything is registered or spawned, so a bad stored value leaves nothing
// behind in the scene.
bool GameManager::MissionStart() {
  const int mode = PlayerPrefsHandler::CurrentMode();
  const int level = PlayerPrefsHandler::CurrentLevel();
  const int vehicleIndex = PlayerPrefsHandler::CurrentVehicle();
  const std::vector<std::string>* levels = LevelsOfMode(mode);
  // A stored index from an old save or a hand-edited store must never index past a list.
  if (levels == nullptr) return AbandonStart("mode " + std::to_string(mode) + " does not exist");
  if (level < 0 || level >= static_cast<int>(levels->size()))
    return AbandonStart("mode " + std::to_string(mode) + " has no level " + std::to_string(level));
  if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(jeeps.size()))
    return AbandonStart("there is no vehicle " + std::to_string(vehicleIndex));

  // Registered before the spawning, so that the level and the jeep can find the manager;
  // AbandonStart takes both registrations back if a spawn fails.
  instance = this;
  progress::Data_Container::RegisterMissionRewardReceiver(this);
  engine::Screen::SetKeepAwake(true);
  // Bullet reuses its contact callbacks already; nothing to switch on here.
  Time::SetTimeScale(1.0f);
  // The balance to measure earnings from, so it has to be read before the mission can pay
  // anything.
  startCoins = Coins();
  ApplyEnvironment(mode);
  // The level goes first because the vehicle is placed on the start position in levelInfo.
  if (!SpawnLevel(*levels, level)) return false;
  if (!SpawnVehicle(vehicleIndex)) return false;
  // Indexed by mode without a test of its own: LevelsOfMode has already refused all but 0, 1 and
  // 2.
  const engine::Ref<engine::GameObject> intros[] = {StartScens, StartScens2, StartScens3};
  SetActive(intros[mode], true);
  if (rccCamera) rccCamera->SetTarget(vehicleObj.get());
  timeLeft = levelInfo->levelTime;
  timerCoroutine = StartCoroutine(TimerCoroutine());
  startTime = ClockSeconds();
  // Kept with its fraction for the length of the mission, while the play time next to it counts in
  // whole seconds.
  missionStartClock_ = Time::time();
  playTime_.Start(startTime);
  // Stays hidden until StartGame shows it.
  SetActive(gameplayPanel, false);
  if (parkingFillBar) parkingFillBar->fillAmount = 0.0f;
  SendGameAnalyticsEvent(AnalyticsStart);
  return true;
}

void GameManager::ApplyEnvironment(int mode) {
  if (mode == 0) {
    if (sky) sky->atmosphere = skyboxJungle;
    SetActive(rainObj, engine::Random::Range(0, 5) < 2);
  } else if (mode == 1) {
    if (sky) sky->atmosphere = skyboxDesert;
    SetActive(Dust, true);
  } else {
    if (sky) sky->atmosphere = skyboxSnow;
    SetActive(snow, true);
  }
}

bool GameManager::SpawnLevel(const std::vector<std::string>& levels, int level) {
  const std::string path = "Levels/" + levels[static_cast<std::size_t>(level)];
  std::shared_ptr<const engine::Template> source = engine::Resources::Load(path);
  if (!source) return AbandonStart(path + " could not be loaded");
  engine::GameObject& root =
      engine::Engine::Current()->Instantiate(*source, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  levelInfo = root.GetComponent<LevelInfo>();
  // Later steps use both pointers without testing them again, so a level without them is destroyed
  // here and the start given up.
  if (!levelInfo || !levelInfo->truckStartPos) {
    engine::Engine::Current()->Destroy(root);
    return AbandonStart(path + " has no level layout (start position)");
  }
  root.SetActive(true);
  return true;
}

bool GameManager::SpawnVehicle(int vehicleIndex) {
  const std::string path = "JeepsPlayers/" + jeeps[static_cast<std::size_t>(vehicleIndex)];
  std::shared_ptr<const engine::Template> source = engine::Resources::Load(path);
  if (!source) return AbandonStart(path + " could not be loaded");
  const engine::Transform& start = levelInfo->truckStartPos->transform;
  engine::GameObject& jeep =
      engine::Engine::Current()->Instantiate(*source, start.position(), start.rotation());
  vehicleObj = &jeep;
  carController = jeep.GetComponent<M_CarController>();
  // Not fatal: the mission goes on without the handler.
  if (!carController) engine::Log::Error(path + " has no trigger handler; zones will not react");
  // Raised after vehicleObj and carController are set, so a listener can already read them from
  // the manager.
  vehicleSpawned.Invoke(jeep);
  return true;
}

// Returns false in every case, so a caller can log, clean up and leave in one statement. It may
// run before anything was registered, which is why the instance is compared first.
bool GameManager::AbandonStart(const std::string& why) {
  engine::Log::Error("The mission cannot start: " + why + "; back to the menu");
  startFailed_ = true;
  // Makes MissionFail, MissionComplete and TruckParked return at once while the menu loads.
  isGameOver = true;
  if (instance.get() == this) instance = nullptr;
  progress::Data_Container::UnregisterMissionRewardReceiver(this);
  GoToScene("MainMenu");
  return false;
}

// --- Objective and driving ---

void GameManager::objectivesenbable() {
  SetActive(StartScens, false);
  SetActive(StartScens2, false);
  SetActive(StartScens3, false);
  SetActive(objectivePanel, true);
  writeTextCoroutine = StartCoroutine(WriteText(levelInfo ? levelInfo->objective : ""));
}

// Takes the text by value because the coroutine outlives the call that started it, and with it the
// temporary string passed in.
engine::Routine GameManager::WriteText(std::string objective) {
  SetText(writeText, "");
  co_await StaticObjects::waitHalfSecond;
  // Whole characters, so that a label never shows half of one.
  for (const std::string& character : MissionRules::Utf8Characters(objective)) {
    if (writeText) writeText->text += character;
    // Two frames per character: a text of 40 characters takes 80 frames after the first half
    // second.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
  }
}

void GameManager::StartGame() {
  SetActive(objectivePanel, false);
  SetActive(gameplayPanel, true);
  // The P key can start the game before the objective was ever shown, and then there is no typing
  // to stop.
  if (writeTextCoroutine.status() != nullptr) StopCoroutine(writeTextCoroutine);
  StartCoroutine(BeginDriving());
}

engine::Routine GameManager::BeginDriving() {
  co_await StaticObjects::waitHalfSecond;
  // The clock may have run out meanwhile; the end screen keeps the view to itself.
  if (isGameOver) co_return;
  SetActive(gameplayPanel, true);
  if (rccCamera) rccCamera->Enable();
  if (levelInfo) SetActive(levelInfo->parkingPoint, true);
}

// The full time is shown for one extra second before the countdown starts. With 3 seconds, the
// label reads 3 for two seconds, then 2 and 1, and the mission fails about four seconds after the
// start.
engine::Routine GameManager::TimerCoroutine() {
  co_await engine::NextFrame{};
  SetText(timerText, MissionRules::FormatTimer(timeLeft));
  co_await StaticObjects::waitOneSecond;
  while (timeLeft > 0) {
    SetText(timerText, MissionRules::FormatTimer(timeLeft));
    co_await StaticObjects::waitOneSecond;
    // Leaves before a 0 is written, so the last figure shown by the loop is 1 second.
    if (--timeLeft <= 0) break;
  }
  // Another outcome may have come during the last wait.
  if (!isGameOver) MissionFail(1);
}

void GameManager::Update() {
  // Adds up over the frames, so the texture drifts 0.03 per second on both axes at any frame rate.
  waterOffset += glm::vec2(0.03f * Time::deltaTime());
  for (const std::shared_ptr<render::Material>& material : waterMat) {
    if (material) material->SetTextureOffset(StaticObjects::_MainTex, waterOffset);
  }
  if (input::Input::GetKeyDown(SDL_SCANCODE_P)) StartGame();
  if (input::Input::GetKeyDown(SDL_SCANCODE_R)) {
    engine::Engine* engine = engine::Engine::Current();
    if (engine::Scene* scene = engine->activeScene()) engine->LoadScene(scene->name);
  }
  // The loading screen covers the Next button; the key must not reach past it either.
  if (input::Input::GetKeyDown(SDL_SCANCODE_N) &&
      !(loadingPanel && loadingPanel->activeInHierarchy()))
    Next();
}

// --- Pause and leaving ---

void GameManager::Pause() {
  SetActive(pausePanel, true);
  SetActive(gameplayPanel, false);
  // Read before the vehicle is switched off, and put back by Resume after it is switched on again.
  if (physics::Rigidbody* body = BodyOf(vehicleObj)) velocity = body->velocity();
  SetActive(vehicleObj, false);
  PlayClick();
  Time::SetTimeScale(0.0f);
}

void GameManager::Resume() {
  Time::SetTimeScale(1.0f);
  SetActive(pausePanel, false);
  SetActive(gameplayPanel, true);
  PlayClick();
  SetActive(vehicleObj, true);
  if (physics::Rigidbody* body = BodyOf(vehicleObj)) body->SetVelocity(velocity);
}

void GameManager::Home() {
  // A paused game stands at time scale 0, so normal time is restored before leaving; Restart and
  // Next do the same.
  Time::SetTimeScale(1.0f);
  GoToScene("MainMenu");
  PlayClick();
}

void GameManager::Restart() {
  Time::SetTimeScale(1.0f);
  GoToScene("GamePlay");
  PlayClick();
}

void GameManager::Next() {
  Time::SetTimeScale(1.0f);
  const int mode = PlayerPrefsHandler::CurrentMode();
  const std::vector<std::string>* levels = LevelsOfMode(mode);
  // Without a database no level counts as unlocked.
  const int unlocked = progress::DatabaseManager::instance
                           ? progress::DatabaseManager::instance->GetModeLevelsUnlocked(mode)
                           : 0;
  const int next = levels == nullptr
                       ? -1
                       : MissionRules::NextLevelOrMenu(PlayerPrefsHandler::CurrentLevel(),
                                                       static_cast<int>(levels->size()), unlocked);
  // A negative result stands for the menu, both for an unknown mode and when no further level is
  // open.
  if (next >= 0) {
    PlayerPrefsHandler::CurrentLevel(next);
    GoToScene("GamePlay");
  } else {
    GoToScene("MainMenu");
  }
  PlayClick();
}

void GameManager::GoToScene(const std::string& scene) {
  frontend::SceneLoader* loader =
      loadingPanel ? loadingPanel->GetComponent<frontend::SceneLoader>() : nullptr;
  if (loader == nullptr) {
    engine::Log::Warning("The gameplay scene has no loading panel; loading " + scene + " at once");
    engine::Engine::Current()->LoadScene(scene);
    return;
  }
  // The name is set before the panel is activated, so the loader has it when it wakes.
  loader->sceneName_s = scene;
  loadingPanel->SetActive(true);
}

void GameManager::PlayClick() { PlayClip(&SoundManager::buttonClickClip); }

// --- Vehicle resets ---

bool GameManager::AcceptReset() {
  // ResetCar and Resetjeep share this one wait. A reset at 10.0 s sets the limit to 13.0: a press
  // at 12.9 is refused, one at 13.0 is accepted.
  if (Time::time() < resetTime) return false;
  resetTime = Time::time() + 3.0f;
  return true;
}

void GameManager::ResetCar() {
  if (!AcceptReset() || !vehicleObj) return;
  if (auto* car = vehicleObj->GetComponent<vehicle::CarController>()) car->ResetUpright();
}

void GameManager::Resetjeep() {
  if (!AcceptReset() || !vehicleObj || !levelInfo || !levelInfo->truckStartPos) return;
  if (physics::Rigidbody* body = BodyOf(vehicleObj)) {
    // Both speeds are cleared, or the jeep would carry its motion over to the start position.
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  const engine::Transform& start = levelInfo->truckStartPos->transform;
  vehicleObj->transform.SetPositionAndRotation(start.position(), start.rotation());
}

void GameManager::OnDestroy() {
  // A mission left midway has had no outcome to count its play time, so it is counted here.
  CalculateGameTime();
  progress::Data_Container::UnregisterMissionRewardReceiver(this);
  // The next scene's manager may have taken the instance by now and must keep it.
  if (instance.get() == this) instance = nullptr;
}

// --- Outcomes ---

void GameManager::WaterEnter() {
  if (failText) {
    failText->gameObject().SetActive(true);
    failText->text = "Your Jeep Fell Down!";
  }
  SetActive(gameplayPanel, false);
  PlayClip(&SoundManager::waterSplash);
  // MissionFail(0) also serves lost cargo; this mark is how it later tells water apart.
  if (pendingFailCause_ == MissionCause::None) pendingFailCause_ = MissionCause::Water;
  StartCoroutine(WaterDelay());
}

engine::Routine GameManager::WaterDelay() {
  if (rccCamera) rccCamera->Disable();
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  MissionFail(0);
}

// Reason 0 is a failure by water or cargo; any other value means the clock ran out.
void GameManager::MissionFail(int reason) {
  if (isGameOver) return;
  // A jeep that has parked is delivered; the unloading may outlast the clock.
  if (reason != 0 && parked_) return;
  RecordCause(reason != 0                                ? MissionCause::Time
              : pendingFailCause_ == MissionCause::Water ? MissionCause::Water
                                                         : MissionCause::Cargo);
  CalculateGameTime();
  SetText(coinsTextGameover, std::to_string(Coins()));
  isGameOver = true;
  SetActive(gameplayPanel, false);
  if (timerCoroutine.running()) StopCoroutine(timerCoroutine);
  SetText(failReasonText, reason != 0 ? "Time's Up" : "Level Failed");
  StartCoroutine(FailScreen());
  // The change in balance since the start, which is 0 if nothing was paid or spent meanwhile.
  AddEarnings(static_cast<long long>(Coins()) - startCoins);
  SendGameAnalyticsEvent(AnalyticsFail);
}

engine::Routine GameManager::FailScreen() {
  co_await StaticObjects::waitOneSecond;
  if (failText) failText->gameObject().SetActive(false);
  SetActive(missionFailPanel, true);
  SetActive(skipLevelButton, SkipLevelOffered());
  SetActive(vehicleObj, false);
  endScreenDone_ = true;
}

void GameManager::TruckParked() {
  if (isGameOver) return;
  // Set before the one and a half seconds of Unloading, because the timer keeps running through
  // them.
  parked_ = true;
  StartCoroutine(Unloading());
}

engine::Routine GameManager::Unloading() {
  if (levelInfo) SetActive(levelInfo->parkingPoint, false);
  if (parkingFillBar) parkingFillBar->gameObject().SetActive(false);
  if (physics::Rigidbody* body = BodyOf(vehicleObj)) {
    body->SetVelocity(glm::vec3(0.0f));
    // The body stays dynamic while the jeep stands and is made kinematic once the wait is over.
    body->SetKinematic(false);
  }
  co_await StaticObjects::waitHalfSecond;
  co_await StaticObjects::waitHalfSecond;
  co_await StaticObjects::waitHalfSecond;
  // An outcome reached meanwhile (the water delay ending) keeps its own end screen.
  if (isGameOver) co_return;
  // From here physics no longer moves the jeep, so it stays on the end position it is given below.
  if (physics::Rigidbody* body = BodyOf(vehicleObj)) body->SetKinematic(true);
  SetActive(gameplayPanel, false);
  if (rccCamera) {
    // Following has to stop first, or the camera would be pulled away from its end position.
    rccCamera->Disable();
    if (levelInfo && levelInfo->camEndPos) {
      const engine::Transform& end = levelInfo->camEndPos->transform;
      rccCamera->transform().SetPositionAndRotation(end.position(), end.rotation());
    }
  }
  if (vehicleObj && levelInfo && levelInfo->truckEndPos) {
    const engine::Transform& end = levelInfo->truckEndPos->transform;
    vehicleObj->transform.SetPositionAndRotation(end.position(), end.rotation());
  }
  MissionComplete();
}

void GameManager::MissionComplete() {
  if (isGameOver) return;
  // Set before the payout, so that a timer or water delay ending later finds the mission decided.
  isGameOver = true;
  RecordCause(MissionCause::Complete);
  const int reward = levelInfo ? levelInfo->levelReward : 0;
  if (progress::Data_Container* wallet = progress::Data_Container::Instance())
    wallet->AddCoins(reward);
  // With the coins, so that leaving or quitting during the completion screen loses nothing.
  AddEarnings(static_cast<long long>(Coins()) - startCoins);
  CalculateGameTime();
  PlayClip(&SoundManager::levelCompleteClip);
  if (timerCoroutine.running()) StopCoroutine(timerCoroutine);
  const int mode = PlayerPrefsHandler::CurrentMode();
  if (progress::DatabaseManager* database = progress::DatabaseManager::instance.get()) {
    const int unlocked = database->GetModeLevelsUnlocked(mode);
    const int after =
        MissionRules::ProgressAfterCompletion(unlocked, PlayerPrefsHandler::CurrentLevel());
    // Written just when the progress moves, so replaying an older level need not touch the
    // database; the achievement gets the figure either way.
    if (after != unlocked) database->SetModeLevelsUnlocked(mode, after);
    AchievementCatalog::Report(AchievementMeasure::ModeLevelsUnlocked, after);
  }
  if (rccCamera) rccCamera->Disable();
  if (slowMoCamera) slowMoCamera->SetEnabled(true);
  SetActive(confettiObj, true);
  StartCoroutine(CompletionScreen());
  SendGameAnalyticsEvent(AnalyticsComplete);
}

// Shows the panel after four seconds and then runs two counts, the reward first and the balance
// second. Coins and progress were stored before it started, so nothing is lost if it is cut short.
engine::Routine GameManager::CompletionScreen() {
  co_await StaticObjects::waitOneSecond;
  SetActive(gameplayPanel, false);
  co_await StaticObjects::waitOneSecond;
  if (parkingFillBar) parkingFillBar->gameObject().SetActive(false);
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  SetActive(missionCompletePanel, true);
  ShowCompleteOffers();
  SetActive(vehicleObj, false);
  levelReward = levelInfo ? levelInfo->levelReward : 0;
  PlayClip(&SoundManager::coinsCounting);
  // Waits for the whole count, so the second one does not start until this has finished.
  co_await CountUp(levelCompleteRewardText, levelReward);
  // A triple reward paid during a count-up has already written its figures; each count ends
  // on the figure as it stands when it finishes, never on one read before the payout.
  SetText(levelCompleteRewardText, std::to_string(RewardShown()));
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->StopOneShotClip();
  // Read after the first count, so a triple reward paid during it is already included.
  const int balance = Coins();
  PlayClip(&SoundManager::coinsCounting);
  co_await CountUp(coinsTextGameComplete, balance);
  SetText(coinsTextGameComplete, std::to_string(Coins()));
  endScreenDone_ = true;
}

// Adds a fixed step a fixed number of times, which need not land on the value itself; that is why
// the caller writes the exact figure afterwards.
engine::Routine GameManager::CountUp(engine::Ref<ui::Text> label, int value) {
  const MissionRules::CountUp plan = MissionRules::CountUpFor(value);
  int shown = 0;
  for (int i = 0; i < plan.steps; ++i) {
    shown += plan.step;
    SetText(label, std::to_string(shown));
    co_await StaticObjects::wait_02Seconds;
  }
}

void GameManager::RecordCause(MissionCause cause) {
  cause_ = cause;
  outcomeSeconds_ = Time::time() - missionStartClock_;
}

void GameManager::CalculateGameTime() {
  // A mission abandoned at the start has no running play time to add.
  if (!playTime_.started()) return;
  const int added = playTime_.TakeUncounted(ClockSeconds());
  const int total = PlayerPrefs::GetInt(AchievementCatalog::PlayTimeKey, 0) + added;
  PlayerPrefs::SetInt(AchievementCatalog::PlayTimeKey, total);
  AchievementCatalog::Report(AchievementMeasure::PlayTimeS, total);
}

void GameManager::AddEarnings(long long earned) {
  // The total is kept only for its achievement; once that is claimed it stays as it was.
  if (!AchievementCatalog::Tracks(AchievementMeasure::MissionEarningsCoins)) return;
  // Summed in 64 bits and clamped, since two ints can pass the range of one: 2,147,483,000 plus
  // 1,000 is stored as 2,147,483,647.
  const long long sum =
      static_cast<long long>(PlayerPrefs::GetInt(AchievementCatalog::EarningsKey, 0)) + earned;
  const int earnings = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
  PlayerPrefs::SetInt(AchievementCatalog::EarningsKey, earnings);
  AchievementCatalog::Report(AchievementMeasure::MissionEarningsCoins, earnings);
}

// --- Rewarded extras ---

bool GameManager::RewardedOffersShown() {
  // With rewarded ads switched off (remotely, or no ads at all) an offer could only ever
  // answer that there is no video.
  const ads::ShowAdsController* facade = ads::ShowAdsController::Instance();
  return facade != nullptr && facade->showRewardedAdsFlag;
}

bool GameManager::SkipLevelOffered() const {
  // On a mode's last level the skip would load a level that does not exist.
  const std::vector<std::string>* levels = LevelsOfMode(PlayerPrefsHandler::CurrentMode());
  return levels != nullptr &&
         MissionRules::CanSkipLevel(PlayerPrefsHandler::CurrentLevel(),
                                    static_cast<int>(levels->size())) &&
         RewardedOffersShown();
}

bool GameManager::SkipOpensNextLevel() const {
  // After a completion the next level is usually open already and NEXT goes there; a video
  // for the same step would pay nothing. Past the levels that open by play it is the way on.
  const int mode = PlayerPrefsHandler::CurrentMode();
  const std::vector<std::string>* levels = LevelsOfMode(mode);
  if (levels == nullptr || !SkipLevelOffered()) return false;
  const int unlocked = progress::DatabaseManager::instance
                           ? progress::DatabaseManager::instance->GetModeLevelsUnlocked(mode)
                           : 0;
  // Negative means that NEXT would lead to the menu, and that is the case in which the skip is
  // worth offering.
  return MissionRules::NextLevelOrMenu(PlayerPrefsHandler::CurrentLevel(),
                                       static_cast<int>(levels->size()), unlocked) < 0;
}

void GameManager::ShowCompleteOffers() {
  const bool triple = RewardedOffersShown();
  const bool skip = SkipOpensNextLevel();
  if (tripleRewardButton) tripleRewardButton->gameObject().SetActive(triple);
  SetActive(completeSkipLevelButton, skip);
  // The frame around the offers disappears when neither of them is available.
  SetActive(completeOffers, triple || skip);
}

// Works in 64 bits because tripling can leave the int range: 1,000,000,000 becomes 3,000,000,000.
long long GameManager::RewardShown() const {
  const long long reward = levelInfo ? levelInfo->levelReward : 0;
  return tripleRewardPaid_ ? reward * 3 : reward;
}

namespace {

void AskForRewardedVideo(int purpose) {
  // RewardUser reads this when the video is done, so it is set before the request.
  progress::Data_Container::currentRewardedAdId = purpose;
  if (ads::ShowAdsController* facade = ads::ShowAdsController::Instance()) {
    facade->ShowRewardedAd(true);
  } else {
    engine::Log::Warning("No ad facade in this run; no rewarded video can be shown");
  }
}

}  // namespace

void GameManager::WatchVideoFor3xCoins() {
  AskForRewardedVideo(progress::Data_Container::TripleRewardPurpose);
}

void GameManager::WatchVideoForSkipLevel() {
  AskForRewardedVideo(progress::Data_Container::SkipLevelPurpose);
}

// Pays according to the purpose set by the last request; any purpose other than these two is
// ignored here.
void GameManager::RewardUser() {
  const int purpose = progress::Data_Container::currentRewardedAdId;
  // The purpose is never reset, so a repeated or late callback arrives with an old one: each
  // reward is paid only where it was earned, and only once.
  if (purpose == progress::Data_Container::TripleRewardPurpose) {
    if (cause_ != MissionCause::Complete || tripleRewardPaid_) return;
    // Set before the payment, so a second callback stops at the test above; RewardShown also needs
    // it to give the tripled figure for the label below.
    tripleRewardPaid_ = true;
    const int reward = levelInfo ? levelInfo->levelReward : 0;
    progress::Data_Container* wallet = progress::Data_Container::Instance();
    if (wallet != nullptr) {
      const int before = wallet->Coins();
      // Pays the reward twice more, since MissionComplete has paid it once: 500 earlier and 1,000
      // now make 1,500.
      wallet->AddCoins(progress::Data_Container::SaturatingAdd(reward, reward));
      // Adds this payout alone; the first share was added by MissionComplete.
      AddEarnings(static_cast<long long>(wallet->Coins()) - before);
    }
    SetText(levelCompleteRewardText, std::to_string(RewardShown()));
    SetText(coinsTextGameComplete, std::to_string(Coins()));
    if (tripleRewardButton) tripleRewardButton->interactable = false;
  } else if (purpose == progress::Data_Container::SkipLevelPurpose) {
    // A second callback would otherwise skip one more level, because SkipLevel moves the stored
    // level on by one.
    if (skipTaken_) return;
    skipTaken_ = true;
    SkipLevel();
  }
}

void GameManager::SkipLevel() {
  const int mode = PlayerPrefsHandler::CurrentMode();
  const int level = PlayerPrefsHandler::CurrentLevel();
  const std::vector<std::string>* levels = LevelsOfMode(mode);
  // Past the mode's last level there is nothing to skip to.
  if (levels == nullptr || !MissionRules::CanSkipLevel(level, static_cast<int>(levels->size()))) {
    engine::Log::Warning("The last level of a mode cannot be skipped; back to the menu");
    GoToScene("MainMenu");
    return;
  }
  if (progress::DatabaseManager* database = progress::DatabaseManager::instance.get()) {
    const int unlocked = database->GetModeLevelsUnlocked(mode);
    const int after = MissionRules::ProgressAfterSkip(unlocked, level);
    // The progress is stored first, so the level opened by the skip stays open even if the player
    // leaves while it loads.
    if (after != unlocked) database->SetModeLevelsUnlocked(mode, after);
  }
  PlayerPrefsHandler::CurrentLevel(level + 1);
  GoToScene("GamePlay");
}

// Takes an AnalyticsStatus as a plain int; a value that is neither start nor complete is sent as a
// failure.
void GameManager::SendGameAnalyticsEvent(int status) {
  engagement::GameAnalyticsController* analytics = engagement::GameAnalyticsController::Instance();
  if (analytics == nullptr) return;
  const std::string mode = MissionRules::ModeName(PlayerPrefsHandler::CurrentMode());
  const int level = PlayerPrefsHandler::CurrentLevel();
  if (status == AnalyticsStart) {
    analytics->LevelStartEvent(mode, level);
  } else if (status == AnalyticsComplete) {
    analytics->LevelCompleteEvent(mode, level);
  } else {
    analytics->LevelFailEvent(mode, level);
  }
}

}  // namespace trailhead::mission
