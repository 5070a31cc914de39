/*
 * Plays one mission without a person: it clicks from the menu or the objective panel to the
 * parking point and back, then sets the run's exit code. AfterFrame is the state machine. It looks
 * at what is on screen, answers ad and consent screens first, tests the stage's time limit, then
 * hands over to the method for the current stage, which calls Enter to move on. BeginFrame acts
 * only while driving, when it lets the route driver write the input state. Stages share the times
 * of the last click and of the stage's start, and those two tell a panel that has not come up yet
 * from one the bot dismissed. Failures go through Abort, and both Abort and the normal end go
 * through Finish.
 */
#include "app/boot/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/vehicle_template.h"
#include "mission/game_manager.h"
#include "mission/item_script.h"
#include "mission/level_info.h"
#include "mission/m_car_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/sdk/test_ad_screen.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"

namespace trailhead::app {
namespace {

using engine::Log;

// Waits longer than any stage of a healthy run, in real seconds; past them the run is broken.
constexpr double StageTimeout = 240.0;
// Between two clicks on the same button, so that a panel that animates in gets time.
constexpr double ClickInterval = 0.5;
// A menu panel that has just come up is left this long before the bot clicks on it.
constexpr double PanelSettleSeconds = 0.5;
// The triple reward's video is asked for again this often while none could be shown (the
// notice that no video is available covers the screen for 2 s), and given up after the
// second wait. While a video plays the bot only watches it.
constexpr double TripleRetrySeconds = 3.0;
// Counted from the first request, not from the latest one, so repeated requests cannot stretch the
// wait.
constexpr double TripleGiveUpSeconds = 30.0;

// The menu's panels, topmost first: overlays before the screens below them. The first-run and
// other overlays are answered with the button given; an empty button leaves the screen to the
// bot's own choice (or, for the loading screen, to the wait).
struct MenuPanel {
  // Name of the panel's object; Look searches for it and NavigateMenu compares it with the panel
  // on top.
  const char* panel;
  const char* button;
  // Words for the log only; they have no effect on what is clicked.
  const char* step;
};
// The order decides the click. With StorePanel open over MainPanel both are found, and the store
// is closed first because its row comes earlier. A new overlay belongs above the screens it can
// cover.
constexpr MenuPanel MenuPanels[] = {
    {"PolicyPanel", "AcceptPolicyButton", "accepting the privacy policy"},
    {"NotEnoughCashPanel", "CloseNotEnoughCashButton", "closing the not-enough-cash notice"},
    {"StorePanel", "CloseStoreButton", "closing the store"},
    {"NoInternetPanel", "NoInternetOkButton", "closing the no-internet notice"},
    {"WatchVideoStorePanel", "WatchVideoBackButton", "closing the watch-video store"},
    {"DailyRewardPanel", "DailyCloseButton", "closing the daily reward"},
    {"AchievementsPanel", "AchievementsCloseButton", "closing the achievements"},
    {"SettingsPanel", "SettingsBackButton", "closing the settings"},
    {"QuitPanel", "QuitNoButton", "staying in the game"},
    {"LoadingPanel", "", ""},
    {"LevelSelectionPanel", "", ""},
    {"VehicleSelectionPanel", "", ""},
    {"ModePanel", "", ""},
    {"MainPanel", "PlayButton", "PLAY"},
};

// What the bot looks for after every frame: the outside SDKs' screens, then (at the menu)
// the panels in MenuPanels' order. One walk of the scenes answers them all.
constexpr std::size_t SdkScreenCount = 3;
// With 3 SDK screens and 14 menu panels this is 17 names.
constexpr std::size_t WatchedCount = SdkScreenCount + std::size(MenuPanels);
// Built at compile time, so the name list cannot drift from MenuPanels when a row is added or
// moved.
constexpr std::array<std::string_view, WatchedCount> WatchedNames() {
  std::array<std::string_view, WatchedCount> names{sdk::StandInAdScreens::ConsentCanvas,
                                                   "FirstRunConsentPanel",
                                                   sdk::StandInAdScreens::DebuggerCanvas};
  // Menu panels follow the SDK names, so row i lands at index i + 3: StorePanel, row 2, is at
  // index 5. Look depends on the SDK names coming first, as it takes just that prefix outside the
  // menu.
  for (std::size_t i = 0; i < std::size(MenuPanels); ++i)
    names[SdkScreenCount + i] = MenuPanels[i].panel;
  return names;
}
constexpr std::array<std::string_view, WatchedCount> Watched = WatchedNames();

// The price in a buy button's caption ("Buy: 5000"), or -1.
int PriceIn(const std::string& caption) {
  // For "Buy: 5000" the first digit is at index 5 and atoi reads 5000 from there. It stops at the
  // first character that is not a digit, so the caption must give the price without separators.
  const std::size_t digits = caption.find_first_of("0123456789");
  if (digits == std::string::npos) return -1;
  return std::atoi(caption.c_str() + digits);
}

// Accepts a null object and answers with an empty string, so callers may pass the result of a
// failed search straight in, as ChooseLevel does for a missing level button.
std::string TextOf(engine::GameObject* object) {
  const auto* label = object != nullptr ? object->GetComponentInChildren<ui::Text>(true) : nullptr;
  return label != nullptr ? label->text : std::string();
}

// Hundredths of a second, as the summary line gives them.
double Hundredths(float seconds) {
  // Widened to double before scaling, so the rounding is not done in float: 83.456 becomes 8345.6,
  // rounds to 8346 and gives 83.46.
  return std::round(static_cast<double>(seconds) * 100.0) / 100.0;
}

// The JSON writer prints the shortest form, so the log reads 83.46 where std::to_string would give
// 83.460000, and it matches the number in the summary line.
std::string Seconds(float seconds) { return nlohmann::json(Hundredths(seconds)).dump(); }

// Decides the driving style: a single piece of cargo in a loaded scene is enough for the gentle
// one.
bool AnyItemScript(engine::Engine& engine) {
  // Cargo may wait inactive until driving begins, so hidden pieces count too.
  for (engine::Scene* scene : engine.loadedScenes()) {
    for (const auto& root : scene->roots()) {
      if (root->GetComponentInChildren<mission::ItemScript>(true) != nullptr) return true;
    }
  }
  return false;
}

// The failure word for the log and the summary. Causes without a word, Complete among them, give
// an empty string, which the summary writes as null.
const char* ReasonOf(mission::MissionCause cause) {
  switch (cause) {
    case mission::MissionCause::Water:
      return "water";
    case mission::MissionCause::Cargo:
      return "cargo";
    case mission::MissionCause::Time:
      return "time";
    default:
      return "";
  }
}

}  // namespace

// The engine is held by reference and has to outlive the bot; the options are a copy, so later
// changes to the caller's options do not reach it.
Autoplay::Autoplay(engine::Engine& engine, const Options& options, std::filesystem::path contentDir)
    : engine_(engine), options_(options), contentDir_(std::move(contentDir)) {}

// The input state is shared and outlives the bot, so controls it may still be holding are let go
// here, even when the run ends in mid-drive.
Autoplay::~Autoplay() { RouteDriver::Release(input::Input::state()); }

// A mode given on the command line wins; otherwise the stored choice is read anew at each call.
// level() follows the same rule.
int Autoplay::mode() const {
  return options_.mode ? *options_.mode : progress::PlayerPrefsHandler::CurrentMode();
}

int Autoplay::level() const {
  return options_.level ? *options_.level : progress::PlayerPrefsHandler::CurrentLevel();
}

// Reads the store and changes nothing, so a refused run leaves the progress as it was.
bool Autoplay::CheckChoices(std::string* error) const {
  if (!options_.startScene.empty() && options_.startScene != "GamePlay" &&
      options_.startScene != "MainMenu") {
    *error = "--autoplay plays a mission: --start-scene must be GamePlay or MainMenu, not " +
             options_.startScene;
    return false;
  }
  const int m = mode();
  const int l = level();
  const std::string key = progress::DatabaseManager::ModeLevelsKey(m);
  // The default of 0 makes level 0 playable on an empty store. With 3 stored, levels 0 to 3 pass
  // and level 4 is refused.
  const int unlocked = store::PlayerPrefs::GetInt(key, 0);
  if (l <= unlocked) return true;
  *error = "--autoplay: level " + std::to_string(l) + " of mode " + std::to_string(m) +
           " is locked; a level L is playable when L <= the stored progress " + key + " (" +
           std::to_string(unlocked) + " here)";
  return false;
}

// No start scene means the normal way in, which passes the menu.
bool Autoplay::ThroughMenus() const {
  return options_.startScene.empty() || options_.startScene == "MainMenu";
}

// Leaves the stored choice pointing at a vehicle the run may use: kept when owned, bought when the
// coins suffice, and otherwise replaced by vehicle 0. The checks go from cheap to costly, and
// coins are touched only once nothing can fail any more.
void Autoplay::SettleVehicle() {
  const int wanted = progress::PlayerPrefsHandler::CurrentVehicle();
  // Vehicle 0 is the fallback and needs no purchase. Through the menus, ChooseVehicle does this
  // work with clicks instead.
  if (wanted == 0 || ThroughMenus()) return;
  // Returns nothing, which lets the failing branches log, fall back and leave in one return
  // statement.
  const auto takeFirst = [](const std::string& why) {
    Log::Info("autoplay: " + why + "; taking vehicle 0");
    progress::PlayerPrefsHandler::CurrentVehicle(0);
  };
  std::string error;
  const std::vector<std::string> names = content::LoadVehicleList(contentDir_, &error);
  if (wanted < 0 || static_cast<std::size_t>(wanted) >= names.size())
    return takeFirst("there is no vehicle " + std::to_string(wanted));
  const std::string key = progress::DatabaseManager::VehicleKey(wanted);
  // A stored value other than 0 means the vehicle is owned already.
  if (store::PlayerPrefs::GetInt(key, 0) != 0) return;
  const std::optional<content::VehicleDefinition> definition = content::VehicleDefinition::Load(
      contentDir_ / "JeepsPlayers" / (names[static_cast<std::size_t>(wanted)] + ".json"), &error);
  if (!definition) return takeFirst(error);
  // The wallet object may not exist in this run; the balance is then read from, and written to,
  // the stored "Coins" value directly.
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int coins = wallet != nullptr ? wallet->Coins() : store::PlayerPrefs::GetInt("Coins", 0);
  if (coins < definition->price) {
    return takeFirst("vehicle " + std::to_string(wanted) + " costs " +
                     std::to_string(definition->price) + " coins and the wallet holds " +
                     std::to_string(coins));
  }
  // Payment and unlocking belong together: with 7500 coins and a price of 5000, 2500 remain and
  // the vehicle becomes owned. Each half uses its live object when there is one and the store when
  // there is not.
  if (wallet != nullptr) {
    wallet->AddCoins(-definition->price);
  } else {
    store::PlayerPrefs::SetInt("Coins", coins - definition->price);
  }
  if (progress::DatabaseManager* database = progress::DatabaseManager::instance.get()) {
    database->SetVehicleUnlocked(wanted);
  } else {
    store::PlayerPrefs::SetInt(key, 1);
  }
  Log::Info("autoplay: bought vehicle " + std::to_string(wanted) + " for " +
            std::to_string(definition->price) + " coins");
}

// Empty while no scene is active, which matches neither scene name, so AfterFrame's Boot and Menu
// stages simply wait.
std::string Autoplay::ActiveScene() const {
  const engine::Scene* scene = engine_.activeScene();
  return scene != nullptr ? scene->name : std::string();
}

// Stage limits and click gaps are measured in real time, while the route driver is given the
// game's own time.
double Autoplay::Now() const { return engine_.clock().realtime; }

// Restarts the stage clock as well. Setting stage_ alone would charge the new stage with the old
// one's waiting, and WaitForObjective could take an earlier menu click for its own.
void Autoplay::Enter(Stage stage) {
  stage_ = stage;
  stageSince_ = Now();
}

// Does nothing outside the Driving stage, so a player's or another system's input is left alone in
// the menus.
void Autoplay::BeginFrame() {
  if (stage_ != Stage::Driving || !driver_) return;
  driver_->Drive(input::Input::state(), engine_.clock().time, engine_.clock().deltaTime);
}

// Fills seen_ so that entry i answers for Watched[i]. Outside the menu only the first three names
// are searched for, and seen_ is that much shorter.
void Autoplay::Look() {
  const std::size_t count = stage_ == Stage::Menu ? WatchedCount : SdkScreenCount;
  const std::span<const std::string_view> names(Watched.data(), count);
  if (!engine_.settings().optimisations()) {
    seen_ = engine_.FindObjects(names);
    return;
  }
  // Every screen and panel the bot answers is UI, and a click reaches only what is on an
  // active canvas: searching the canvases spares a walk of the whole level every frame.
  std::vector<engine::GameObject*> canvases;
  for (ui::Canvas* canvas : ui::Canvas::RootCanvases(engine_))
    canvases.push_back(&canvas->gameObject());
  seen_ = engine::Engine::FindObjectsBelow(canvases, names);
}

// Names covered by the last Look cost a comparison; others, such as a menu panel asked for outside
// the Menu stage, fall back to a search of the engine. The kept pointers are only tested for null,
// never followed, since a click may have changed the scene after they were taken.
bool Autoplay::Seen(std::string_view name) const {
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    if (Watched[i] == name) return seen_[i] != nullptr;
  }
  return engine_.FindObject(name) != nullptr;
}

// Runs one step of the stage machine per frame. An SDK screen ends the call early, so the time
// limit is not tested while one is up, yet that time still counts towards the stage.
void Autoplay::AfterFrame() {
  if (stage_ == Stage::Done) return;
  // Nothing below changes the scenes before its first click, and a click ends the call.
  Look();
  // What the outside SDKs put over the game comes first, as it does for a player.
  if (AnswerSdkScreens()) return;
  const std::string scene = ActiveScene();
  // Lets WaitForObjective tell a mission that fell back to the menu from one whose scene has not
  // come up.
  if (scene == "GamePlay") sawGamePlay_ = true;
  // Driving ends with the countdown at the latest; the other stages are short.
  const double limit = stage_ == Stage::Driving ? levelTime_ + StageTimeout : StageTimeout;
  if (Now() - stageSince_ > limit) {
    Abort("the run has been waiting too long in one stage; giving up");
    return;
  }
  switch (stage_) {
    case Stage::Boot:
      // A run started straight in the gameplay scene goes past the Menu stage. Other scenes, such
      // as the first one, are waited out.
      if (scene == "GamePlay") {
        Enter(Stage::Objective);
      } else if (scene == "MainMenu") {
        Enter(Stage::Menu);
        // Only notes the wanted vehicle; the first menu click comes in a later frame, after Look
        // has searched for the panels.
        StartMissionFromMenu();
      }
      break;
    case Stage::Menu:
      if (scene == "GamePlay") {
        Enter(Stage::Objective);
      } else if (scene == "MainMenu") {
        NavigateMenu();
      }
      break;
    case Stage::Objective:
      WaitForObjective();
      break;
    case Stage::Driving:
      WatchDriving();
      break;
    case Stage::EndScreen:
      WaitForEndScreen();
      break;
    case Stage::Leaving:
      WaitForMenu();
      break;
    case Stage::Done:
      break;
  }
}

// Handles at most one screen per call, in the order consent form, first-run question, test ad,
// debugger. True tells AfterFrame to leave the game beneath alone for this frame.
bool Autoplay::AnswerSdkScreens() {
  using sdk::StandInAdScreens;
  const auto press = [](const char* button, const std::string& step) {
    Log::Info("autoplay: " + step + " (" + button + ")");
    if (!ui::ClickByName(button))
      Log::Warning(std::string("autoplay: the click on ") + button + " missed");
  };
  // The time is stamped before the checks so that each early return keeps it, and is put back at
  // the end when no screen was up. TakingTripleReward counts its retry pause from this stamp.
  const double seenBefore = sdkScreenSeenAt_;
  sdkScreenSeenAt_ = Now();
  if (Seen(StandInAdScreens::ConsentCanvas)) {
    press(StandInAdScreens::ConsentButton, "answering the consent form");
    return true;
  }
  // The game's own consent question follows the network's form on a first run.
  if (Seen("FirstRunConsentPanel")) {
    press("ConsentYesButton", "answering the first run's consent question");
    return true;
  }
  // A showing ad holds up the bot even when nothing is pressed, as the true after these branches
  // says. A rewarded ad is closed only once the reward is earned; closing it earlier would lose
  // the payout.
  if (const auto* screen = engine_.FindSystem<sdk::TestAdScreen>(); screen && screen->showing()) {
    // A rewarded ad the bot asked for is watched to the end; the others close at once.
    if (screen->askingToGiveUp()) {
      press(StandInAdScreens::KeepWatchingButton, "keeping on watching the rewarded ad");
    } else if (screen->closeAvailable() && (!screen->rewarded() || screen->rewardEarned())) {
      press(StandInAdScreens::CloseButton,
            screen->rewarded() ? "closing the watched rewarded ad" : "closing the test ad");
    }
    return true;
  }
  if (Seen(StandInAdScreens::DebuggerCanvas)) {
    press(StandInAdScreens::DebuggerCloseButton, "closing the mediation debugger");
    return true;
  }
  sdkScreenSeenAt_ = seenBefore;
  return false;
}

// Sets up the vehicle selection: targetVehicle_ is where to step to and shownVehicle_ is the bot's
// own count of where the screen stands, which starts at 0.
void Autoplay::StartMissionFromMenu() {
  wantedVehicle_ = progress::PlayerPrefsHandler::CurrentVehicle();
  std::string error;
  const std::size_t count = content::LoadVehicleList(contentDir_, &error).size();
  // Without this check a stored number past the end of the list would have ChooseVehicle press
  // Next for a vehicle that never comes.
  if (wantedVehicle_ < 0 || static_cast<std::size_t>(wantedVehicle_) >= count) {
    Log::Info("autoplay: there is no vehicle " + std::to_string(wantedVehicle_) +
              "; taking vehicle 0");
    wantedVehicle_ = 0;
  }
  targetVehicle_ = wantedVehicle_;
  shownVehicle_ = 0;
  Log::Info("autoplay: at the menu; going to mode " + std::to_string(mode()) + ", level " +
            std::to_string(level()) + " with vehicle " + std::to_string(wantedVehicle_));
}

// The first row found wins, so the order of MenuPanels stands in for the drawing order.
std::string Autoplay::TopPanel() const {
  for (const MenuPanel& entry : MenuPanels) {
    if (Seen(entry.panel)) return entry.panel;
  }
  return {};
}

// The time is noted before the click and even when it misses, so a retry also waits for
// ClickInterval. The log line comes first because a click runs whole frames that may log things
// themselves.
bool Autoplay::Click(const std::string& button, const std::string& step) {
  lastClick_ = Now();
  Log::Info("autoplay: menu: " + step + " (" + button + ")");
  if (ui::ClickByName(button)) return true;
  Log::Warning("autoplay: menu: the click on " + button + " missed; trying again");
  return false;
}

void Autoplay::NavigateMenu() {
  const std::string panel = TopPanel();
  // A different panel restarts the settling time. One that comes up at 10.0 s is clicked at 10.5 s
  // at the earliest, and again from 11.0 s if it is still there.
  if (panel != panel_) {
    panel_ = panel;
    panelSince_ = Now();
  }
  if (panel.empty() || Now() - panelSince_ < PanelSettleSeconds ||
      Now() - lastClick_ < ClickInterval)
    return;
  // Always finds a row, since the name came from TopPanel, which takes it from the same table;
  // that is why the result is used without a test for the end.
  const auto* entry = std::find_if(std::begin(MenuPanels), std::end(MenuPanels),
                                   [&](const MenuPanel& p) { return panel == p.panel; });
  if (*entry->button != '\0') {
    // A notice that the wallet falls short: the chosen vehicle is out of reach.
    if (panel == "NotEnoughCashPanel") targetVehicle_ = 0;
    Click(entry->button, entry->step);
  } else if (panel == "ModePanel") {
    Click("ModeButton" + std::to_string(mode()), "choosing mode " + std::to_string(mode()));
  } else if (panel == "VehicleSelectionPanel") {
    ChooseVehicle();
  } else if (panel == "LevelSelectionPanel") {
    ChooseLevel();
  }
}

// Makes one click per call and decides afresh each time. From vehicle 0 to vehicle 2 it takes two
// Next clicks, then Select, or Buy followed by Select.
void Autoplay::ChooseVehicle() {
  if (shownVehicle_ < targetVehicle_) {
    // Counted only when the click landed; a miss must not move the count, or it would no longer
    // match the vehicle on screen.
    if (Click("VehicleNextButton", "next vehicle")) ++shownVehicle_;
    return;
  }
  if (shownVehicle_ > targetVehicle_) {
    if (Click("VehiclePrevButton", "previous vehicle")) --shownVehicle_;
    return;
  }
  const std::string shown = std::to_string(shownVehicle_);
  if (engine_.FindObject("SelectButton") != nullptr) {
    Click("SelectButton", "selecting vehicle " + shown);
    return;
  }
  // Neither button is up yet, so the choice is left to a later frame.
  if (engine_.FindObject("BuyButton") == nullptr) return;
  const int price = PriceIn(TextOf(engine_.FindObject("PriceText")));
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int coins = wallet != nullptr ? wallet->Coins() : store::PlayerPrefs::GetInt("Coins", 0);
  if (shownVehicle_ != 0 && coins >= price) {
    Click("BuyButton", "buying vehicle " + shown + " for " + std::to_string(price) + " coins");
    return;
  }
  Log::Info("autoplay: menu: vehicle " + shown + " costs " + std::to_string(price) +
            " coins and the wallet holds " + std::to_string(coins) + "; going back to vehicle 0");
  // The next calls press Previous until the count is back at 0, and vehicle 0 is then selected.
  targetVehicle_ = 0;
}

// A level that cannot be clicked ends the run at once instead of waiting for the stage limit, and
// the button's caption goes into the error to show why.
void Autoplay::ChooseLevel() {
  const std::string name = "LevelButton" + std::to_string(level());
  engine::GameObject* button = engine_.FindObject(name);
  const auto* selectable = button != nullptr ? button->GetComponent<ui::Button>() : nullptr;
  if (selectable == nullptr || !selectable->IsInteractable()) {
    Abort("the menu offers no playable " + name + " for mode " + std::to_string(mode()) +
          " (it reads \"" + TextOf(button) + "\")");
    return;
  }
  Click(name, "choosing level " + std::to_string(level()) + " (" + TextOf(button) + ")");
}

// Presses Start until the objective panel goes away, and only then starts driving. Until a manager
// with a panel exists it waits, within the stage's time limit.
void Autoplay::WaitForObjective() {
  // The controller registers itself only once the mission has started, so a start that failed
  // is found by type.
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) manager = engine_.FindObjectOfType<mission::GameManager>();
  // Two signs of failure: the manager says so, or the gameplay scene was active before and no
  // longer is.
  if ((manager != nullptr && manager->startFailed()) ||
      (sawGamePlay_ && ActiveScene() != "GamePlay")) {
    Abort("the mission could not start (mode " + std::to_string(mode()) + ", level " +
          std::to_string(level()) + "); the game went back to the menu");
    return;
  }
  if (manager == nullptr || !manager->objectivePanel) return;
  const bool showing = manager->objectivePanel->activeInHierarchy();
  if (!showing) {
    // The panel went away after our click: the countdown runs.
    if (lastClick_ > stageSince_) BeginDriving();
    return;
  }
  if (Now() - lastClick_ < ClickInterval) return;
  lastClick_ = Now();
  ui::ClickByName("StartButton");
}

// Collects what the drive needs and refuses to start without a jeep and a goal. The goal is read
// once, so the route aims at where the parking point is at this moment.
void Autoplay::BeginDriving() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  vehicle::CarController* car = manager != nullptr && manager->vehicleObj
                                    ? manager->vehicleObj->GetComponent<vehicle::CarController>()
                                    : nullptr;
  if (car == nullptr || !manager->levelInfo || !manager->levelInfo->parkingPoint) {
    Abort("the mission started without a jeep or a parking point to drive to");
    return;
  }
  const glm::vec3 goal = manager->levelInfo->parkingPoint->transform.position();
  const bool cargo = AnyItemScript(engine_);
  // Kept for AfterFrame, which adds it to the time limit of the Driving stage.
  levelTime_ = manager->levelInfo->levelTime;
  Log::Info("autoplay: mission started (mode " + std::to_string(mode()) + ", level " +
            std::to_string(level()) + "); driving to the parking point at " + Where(goal) +
            (cargo ? ", gently: there is cargo on board" : "") + " (frame " +
            std::to_string(engine_.clock().frameCount) + ")");
  driver_.emplace(car, goal, cargo ? DrivingStyle::Gentle() : DrivingStyle::Normal());
  Enter(Stage::Driving);
}

// The outcome is looked at first, so neither a stop nor a reset is sent once the mission has been
// decided.
void Autoplay::WatchDriving() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) {
    Abort("the mission controller went away while driving");
    return;
  }
  const mission::MissionCause cause = manager->cause();
  if (cause != mission::MissionCause::None) {
    outcomeComplete_ = cause == mission::MissionCause::Complete;
    reason_ = ReasonOf(cause);
    seconds_ = manager->outcomeSeconds();
    // A failed mission reports a reward of 0, whatever the level would have paid.
    reward_ = outcomeComplete_ && manager->levelInfo ? manager->levelInfo->levelReward : 0;
    Log::Info(std::string("autoplay: outcome ") + (outcomeComplete_ ? "complete" : "fail") +
              (reason_.empty() ? "" : " (" + reason_ + ")") + " after " + Seconds(seconds_) +
              " s, reward " + std::to_string(reward_) + " (frame " +
              std::to_string(engine_.clock().frameCount) + ")");
    // The driver goes first so that BeginFrame has nothing left to write, then the controls are
    // released; the end screen must not start with the throttle still held.
    driver_.reset();
    RouteDriver::Release(input::Input::state());
    Enter(Stage::EndScreen);
    return;
  }
  // Parked before the centre of the zone: stand still for the unloading.
  if (driver_ && manager->carController && manager->carController->isParked) driver_->Stop();
  if (driver_ && driver_->wantsReset()) {
    Log::Info("autoplay: the jeep lies on its side or roof; resetting it");
    ui::ClickByName("ResetCarButton");
    // Takes the game time, the same clock that Drive is given in BeginFrame.
    driver_->ResetDone(engine_.clock().time);
  }
}

// Keeps a fixed order once the end screen is done: triple reward if asked for, the onEndScreen
// callback once, then Home. The callback therefore sees the screen after the reward has been dealt
// with.
void Autoplay::WaitForEndScreen() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) {
    Abort("the mission controller went away before the end screen finished");
    return;
  }
  if (!manager->endScreenDone()) return;
  if (TakingTripleReward()) return;
  if (!endScreenSeen_) {
    endScreenSeen_ = true;
    if (onEndScreen) onEndScreen();
  }
  if (Now() - lastClick_ < ClickInterval) return;
  lastClick_ = Now();
  // The stage changes only when the click landed; after a miss the bot stays here and tries again
  // half a second later.
  if (ui::ClickByName(outcomeComplete_ ? "CompleteHomeButton" : "FailHomeButton"))
    Enter(Stage::Leaving);
}

// False means there is nothing left to wait for: not wanted, not offered, paid or given up. A
// negative tripleFirstAskedAt_ means no request so far, and tripleAskedAt_ is the time of the
// latest one.
bool Autoplay::TakingTripleReward() {
  if (!outcomeComplete_ || !engine_.settings().GetBool("/autoplay/takeTripleReward", false))
    return false;
  mission::GameManager* manager = mission::GameManager::instance.get();
  ui::Button* button = manager != nullptr ? manager->tripleRewardButton.get() : nullptr;
  if (button == nullptr || !button->gameObject().activeInHierarchy()) {
    if (tripleFirstAskedAt_ < 0.0) {
      Log::Warning("autoplay: the completion screen offers no triple reward; leaving without it");
      // No request was made here; the stamp only keeps the warning from being repeated every
      // frame.
      tripleFirstAskedAt_ = Now();
    }
    return false;
  }
  // Paid: the offer has been used up.
  if (!button->interactable) return false;
  if (tripleFirstAskedAt_ >= 0.0 && Now() - tripleFirstAskedAt_ > TripleGiveUpSeconds) {
    if (tripleAskedAt_ >= 0.0) {
      Log::Warning("autoplay: the triple reward was not paid; leaving without it");
      // Cleared so that the warning appears once, while the time of the first request stays and
      // keeps the answer at false.
      tripleAskedAt_ = -1.0;
    }
    return false;
  }
  // The pause runs from the later of the request and the last SDK screen, which leaves time for
  // the payout. Asked at 100 s with a video up until 115 s, the next request comes at 118 s at the
  // earliest.
  if (tripleAskedAt_ >= 0.0 &&
      Now() - std::max(tripleAskedAt_, sdkScreenSeenAt_) < TripleRetrySeconds)
    return true;
  if (tripleFirstAskedAt_ < 0.0) tripleFirstAskedAt_ = Now();
  // Stamped before the click, so a missed click also waits out the retry pause.
  tripleAskedAt_ = Now();
  Log::Info("autoplay: asking for the triple reward's video (TripleRewardButton)");
  if (!ui::ClickByName("TripleRewardButton"))
    Log::Warning("autoplay: the click on TripleRewardButton missed; trying again");
  return true;
}

// Reports only once the menu is active, so the coins in the summary are the balance at the end of
// the run.
void Autoplay::WaitForMenu() {
  if (ActiveScene() != "MainMenu") return;
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int coins = wallet != nullptr ? wallet->Coins() : store::PlayerPrefs::GetInt("Coins", 0);
  // The ordered kind keeps the keys as inserted; the plain json type would sort them by name.
  nlohmann::ordered_json line;
  line["outcome"] = outcomeComplete_ ? "complete" : "fail";
  line["reason"] =
      reason_.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(reason_);
  line["mode"] = mode();
  line["level"] = level();
  line["reward"] = reward_;
  line["coins"] = coins;
  line["seconds"] = Hundredths(seconds_);
  const std::string summary = line.dump();
  std::cout << summary << '\n';
  std::cout.flush();
  Log::Info("autoplay: back at the menu; " + summary);
  // A mission played to a failed end gives 3, apart from the 1 that Abort uses for a run that
  // broke.
  Finish(outcomeComplete_ ? 0 : 3);
}

// The one way to the Done stage. The exit code is set before quitting is requested, because the
// game reads it after its loop has ended.
void Autoplay::Finish(int code) {
  exitCode_ = code;
  stage_ = Stage::Done;
  driver_.reset();
  RouteDriver::Release(input::Input::state());
  engine::Application::Quit();
}

// Does not leave the calling method: callers have to return straight after it, as the stage is
// already Done and the driver is gone.
void Autoplay::Abort(const std::string& why) {
  Log::Error("autoplay: " + why);
  Finish(1);
}

}  // namespace trailhead::app
