#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::frontend {

/// The button-click sound: the sound manager's click clip once on its effects source.
/// Silent when the first scene's sound manager is absent. Main thread.
void PlayButtonClick();

/// The menu scene's controller: switches its panels, stores the chosen mode, applies the
/// stored volume and quality when the menu opens and opens the outside pages. Every panel is
/// authored in the scene. Main thread only.
class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> policyPanel;
  engine::Ref<engine::GameObject> mainPanel;
  engine::Ref<engine::GameObject> vehicleSelectionPanel;
  engine::Ref<engine::GameObject> dailyRewardPanel;
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::GameObject> quitPanel;
  engine::Ref<engine::GameObject> modePanel;
  engine::Ref<engine::GameObject> env;

  void Play();
  /// 0 Jungle, 1 Desert, 2 Snow.
  void SelectMode(int i);
  void BackFromModeSelection();
  void OpenDailyReward();
  void OpenSettings();
  void CloseSettings();
  void RateUs();
  void MoreGame();
  void OpenPrivacyPolicy();
  void Quit();
  void QuitYes();
  void QuitNo();
  void AcceptPolicy();
  void DeclinePolicy();

  /// Stored keys of the menu and its settings.
  static constexpr const char* PrivacyPolicyKey = "PrivacyPolicy";
  static constexpr const char* SoundKey = "Sound";
  static constexpr const char* ControlsKey = "Controls";
  static constexpr const char* QualityLevelKey = "QualityLevel";

  /// The player's quality scale, low to high; a choice's engine level is one lower.
  static constexpr int LowQualityLevel = 1;
  static constexpr int HighQualityLevel = 3;
  /// Any stored number as one of the choices.
  static int ClampQualityLevel(int stored);

  /// The settings before the player has chosen any: written by the menu's start where absent,
  /// and what a reader finds when it runs before that.
  static constexpr float DefaultSound = 1.0f;
  static constexpr int DefaultControls = 0;
  /// What the device settings chose for this device, on the player's scale.
  static int DefaultQualityLevel();
  static float StoredSound();
  static int StoredControls();
  static int StoredQualityLevel();

  void Awake() override;
  void Start() override;
};

}  // namespace trailhead::frontend
