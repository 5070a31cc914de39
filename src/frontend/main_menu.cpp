/*
 * Runs the menu scene: the handlers switch panels, and the chosen mode and settings go to stored
 * preferences. Awake goes straight to the mode panel when the database's flag asks for it. Start
 * fills in missing preferences first and then applies volume and quality from them. The stored
 * getters fall back to the same defaults, so a reader that runs before Start gets the same
 * answers.
 */
#include "frontend/main_menu.h"

#include <algorithm>

#include "foundation/hard_core_system_settings_controller.h"
#include "frontend/store_links.h"
#include "frontend/ui_sounds.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/application.h"
#include "platform/engine/display.h"
#include "platform/engine/time.h"
#include "platform/store/player_prefs.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"

namespace trailhead::frontend {
namespace {

using store::PlayerPrefs;

// An unassigned panel is skipped, so a handler still does the rest of its work without it.
void Show(const engine::Ref<engine::GameObject>& panel, bool visible) {
  if (panel) panel->SetActive(visible);
}

// Writes only a missing key, so an earlier choice by the player survives later starts.
void StoreIfAbsent(const char* key, int value) {
  if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, value);
}

}  // namespace

void PlayButtonClick() { UiSounds::Play(UiSound::Click); }

int MainMenu::ClampQualityLevel(int stored) {
  return std::clamp(stored, LowQualityLevel, HighQualityLevel);
}

int MainMenu::DefaultQualityLevel() {
  // Adding one moves from the engine's scale to the player's, and the clamp bounds the result:
  // device level 0 becomes 1, while 3 becomes 4 and is cut back to 3.
  return ClampQualityLevel(foundation::HardCoreSystemSettingsController::DeviceQualityLevel() + 1);
}

float MainMenu::StoredSound() { return PlayerPrefs::GetFloat(SoundKey, DefaultSound); }

int MainMenu::StoredControls() { return PlayerPrefs::GetInt(ControlsKey, DefaultControls); }

// The device's choice is looked up only when needed: it settles the device keys on the way.
int MainMenu::StoredQualityLevel() {
  return PlayerPrefs::HasKey(QualityLevelKey) ? PlayerPrefs::GetInt(QualityLevelKey)
                                              : DefaultQualityLevel();
}

void MainMenu::Awake() {
  engine::Time::SetTargetFrameRate(300);
  Show(env, true);
  progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  if (database != nullptr && database->GetModesonNextButton() == 1) {
    // Cleared as soon as it is seen, so one request skips the main panel once and the next opening
    // is normal.
    database->SetModesonNextButton(0);
    Show(mainPanel, false);
    Show(modePanel, true);
  }
}

void MainMenu::Start() {
  // Undoes any slowed or stopped time scale that an earlier scene may have left behind.
  engine::Time::SetTimeScale(1.0f);
  // Only the presence of the key counts, not its value.
  Show(policyPanel, !PlayerPrefs::HasKey(PrivacyPolicyKey));
  if (!PlayerPrefs::HasKey(SoundKey)) PlayerPrefs::SetFloat(SoundKey, DefaultSound);
  StoreIfAbsent(ControlsKey, DefaultControls);
  // On the first run the menu keeps what the device settings chose.
  StoreIfAbsent(QualityLevelKey, StoredQualityLevel());
  audio::AudioListener::SetVolume(StoredSound());
  // The same level the settings panel applies for the choice, so that the two starts agree
  // in whichever order they run; a number no choice can make applies the nearest choice.
  engine::QualitySettings::SetQualityLevel(ClampQualityLevel(StoredQualityLevel()) - 1);
}

void MainMenu::Play() {
  Show(modePanel, true);
  Show(mainPanel, false);
  PlayButtonClick();
}

void MainMenu::SelectMode(int i) {
  Show(vehicleSelectionPanel, true);
  Show(modePanel, false);
  progress::PlayerPrefsHandler::CurrentMode(i);
  PlayButtonClick();
}

void MainMenu::BackFromModeSelection() {
  Show(mainPanel, true);
  Show(modePanel, false);
  PlayButtonClick();
}

void MainMenu::OpenDailyReward() {
  Show(dailyRewardPanel, true);
  PlayButtonClick();
}

void MainMenu::OpenSettings() {
  Show(settingsPanel, true);
  PlayButtonClick();
}

void MainMenu::CloseSettings() {
  Show(settingsPanel, false);
  PlayButtonClick();
}

void MainMenu::RateUs() {
  // The result is ignored, so the click sounds whether or not an opener started.
  OpenLink(StorePageAddress());
  PlayButtonClick();
}

void MainMenu::MoreGame() {
  const progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  OpenLink(database != nullptr ? database->moreGamesURL : std::string());
  PlayButtonClick();
}

void MainMenu::OpenPrivacyPolicy() {
  const progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  OpenLink(database != nullptr ? database->privacyPolicyURL : std::string());
  PlayButtonClick();
}

void MainMenu::Quit() { Show(quitPanel, true); }

void MainMenu::QuitYes() { engine::Application::Quit(); }

void MainMenu::QuitNo() { Show(quitPanel, false); }

void MainMenu::AcceptPolicy() {
  Show(policyPanel, false);
  // This key is what keeps Start from showing the panel again.
  PlayerPrefs::SetInt(PrivacyPolicyKey, 1);
}

// Quits without storing the key, so the policy is asked again at the next start.
void MainMenu::DeclinePolicy() { engine::Application::Quit(); }

}  // namespace trailhead::frontend
