#include "frontend/main_menu.h"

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

void Show(const engine::Ref<engine::GameObject>& panel, bool visible) {
  if (panel) panel->SetActive(visible);
}

void StoreIfAbsent(const char* key, int value) {
  if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, value);
}

}  // namespace

void PlayButtonClick() { UiSounds::Play(UiSound::Click); }

void MainMenu::Awake() {
  engine::Time::SetTargetFrameRate(300);
  Show(env, true);
  progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  if (database != nullptr && database->GetModesonNextButton() == 1) {
    database->SetModesonNextButton(0);
    Show(mainPanel, false);
    Show(modePanel, true);
  }
}

void MainMenu::Start() {
  engine::Time::SetTimeScale(1.0f);
  Show(policyPanel, !PlayerPrefs::HasKey(PrivacyPolicyKey));
  if (!PlayerPrefs::HasKey(SoundKey)) PlayerPrefs::SetFloat(SoundKey, 1.0f);
  StoreIfAbsent(ControlsKey, 0);
  StoreIfAbsent(QualityLevelKey, 3);
  audio::AudioListener::SetVolume(PlayerPrefs::GetFloat(SoundKey));
  // The stored choice (1 to 3) goes to the engine as it is: one level above what the
  // settings panel applies for the same choice.
  engine::QualitySettings::SetQualityLevel(PlayerPrefs::GetInt(QualityLevelKey));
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
  PlayerPrefs::SetInt(PrivacyPolicyKey, 1);
}

void MainMenu::DeclinePolicy() { engine::Application::Quit(); }

}  // namespace trailhead::frontend
