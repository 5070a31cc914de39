/*
 * Turns the player's choices into stored preferences and live settings, and restores them at
 * start. Start passes the stored quality and controls through the same setters the buttons use, so
 * highlights, preferences and engine state change along one path, with clicks held back until
 * canPlaySounds is set. Volume takes its own path, from the slider's listener to SetSound.
 */
#include "frontend/settings.h"

#include "frontend/main_menu.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/display.h"
#include "platform/store/player_prefs.h"
#include "platform/vehicle/vehicle_settings.h"

namespace trailhead::frontend {
namespace {

using store::PlayerPrefs;

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->SetActive(visible);
}

}  // namespace

void Settings::Awake() { ListenToSlider(); }

// Also called at start: a scene may hand the slider over after the component woke.
void Settings::ListenToSlider() {
  // Returning for a slider already listened to lets Awake and Start both call this without adding
  // a second listener.
  if (!soundSlider || listenedSlider_ == soundSlider) return;
  // The old listener must go before its id is overwritten, because the id is needed to remove it.
  if (listenedSlider_) listenedSlider_->onValueChanged.RemoveListener(sliderListener_);
  listenedSlider_ = soundSlider;
  sliderListener_ = soundSlider->onValueChanged.AddListener([this](float) { SetSound(); });
}

void Settings::OnDestroy() {
  // The listener captures this component, so it must not remain on a slider that outlives it.
  if (listenedSlider_) listenedSlider_->onValueChanged.RemoveListener(sliderListener_);
}

void Settings::Start() {
  ListenToSlider();
  qualityLevel = MainMenu::StoredQualityLevel();
  // A stored number outside 1 to 3 matches no branch: it stays in qualityLevel unapplied until a
  // button or arrow makes a choice.
  if (qualityLevel == 3) {
    SetHighQuality();
  } else if (qualityLevel == 2) {
    SetMediumQuality();
  } else if (qualityLevel == 1) {
    SetLowQuality();
  }
  if (soundSlider) soundSlider->SetValue(MainMenu::StoredSound());
  const int controls = MainMenu::StoredControls();
  if (controls == 0) {
    SetButtonsControl();
  } else if (controls == 1) {
    SetTiltControl();
  } else {
    // Any number other than 0 or 1 lands here, and ChooseControls then overwrites the stored one.
    SetSteeringnsControl();
  }
  canPlaySounds = true;
}

// `stored` is the player's choice, 1 to 3; the engine's levels for it are one lower. The
// arrows step from the choice on screen, however it was made.
void Settings::ChooseQuality(int stored) {
  qualityLevel = stored;
  Show(lowQualityHover, stored == 1);
  Show(mediumQualityHover, stored == 2);
  Show(highQualityHover, stored == 3);
  PlayerPrefs::SetInt(MainMenu::QualityLevelKey, stored);
  engine::QualitySettings::SetQualityLevel(stored - 1);
  ClickIfAllowed();
}

void Settings::ChooseControls(int type) {
  Show(buttonsHover, type == 0);
  Show(tiltHover, type == 1);
  Show(steeringHover, type == 2);
  // The shared vehicle settings carry the choice for this run; the preference below lets Start
  // restore it in a later one.
  vehicle::VehicleSettings::Shared().mobileControllerType = type;
  PlayerPrefs::SetInt(MainMenu::ControlsKey, type);
  ClickIfAllowed();
}

void Settings::ClickIfAllowed() const {
  if (canPlaySounds) PlayButtonClick();
}

void Settings::SetLowQuality() { ChooseQuality(1); }
void Settings::SetMediumQuality() { ChooseQuality(2); }
void Settings::SetHighQuality() { ChooseQuality(3); }

void Settings::SetButtonsControl() {
  ChooseControls(static_cast<int>(vehicle::MobileControllerType::TouchScreen));
}
void Settings::SetTiltControl() {
  ChooseControls(static_cast<int>(vehicle::MobileControllerType::GyroTilt));
}
void Settings::SetSteeringnsControl() {
  ChooseControls(static_cast<int>(vehicle::MobileControllerType::SteeringWheel));
}

void Settings::SetSound() {
  if (!soundSlider) return;
  const float volume = soundSlider->value();
  PlayerPrefs::SetFloat(MainMenu::SoundKey, volume);
  audio::AudioListener::SetVolume(volume);
}

// A stored number no choice can make steps as the nearest choice.
void Settings::DecreaseQuality() {
  // The inner clamp turns a stray number into a real choice before the step, so 7 counts as 3 and
  // goes to 2; the outer one keeps 1 from falling to 0.
  ChooseQuality(MainMenu::ClampQualityLevel(MainMenu::ClampQualityLevel(qualityLevel) - 1));
}

void Settings::IncreaseQuality() {
  // At 3 the step gives 4, which is clamped back, so the same choice is stored and applied again.
  ChooseQuality(MainMenu::ClampQualityLevel(MainMenu::ClampQualityLevel(qualityLevel) + 1));
}

void Settings::Back() { Show(settingsPanel, false); }

}  // namespace trailhead::frontend
