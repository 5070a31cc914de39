#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/slider.h"

namespace trailhead::frontend {

/// The settings panel's controller: graphics quality (low, medium, high), steering method
/// (buttons, tilt, wheel) and master volume, each stored as soon as it is chosen. It restores
/// the stored choices when it starts, so it belongs on an object that is active whenever the
/// menu is. Its slider's changes go to `SetSound`. Main thread only.
class Settings : public engine::Component {
 public:
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::GameObject> lowQualityHover;
  engine::Ref<engine::GameObject> mediumQualityHover;
  engine::Ref<engine::GameObject> highQualityHover;
  engine::Ref<engine::GameObject> tiltHover;
  engine::Ref<engine::GameObject> buttonsHover;
  engine::Ref<engine::GameObject> steeringHover;
  /// Master volume, 0 to 1.
  engine::Ref<ui::Slider> soundSlider;
  /// The choice on screen, 1 low to 3 high, which `DecreaseQuality` and `IncreaseQuality`
  /// step from; a stored number outside them steps as the nearest choice.
  int qualityLevel = 0;
  /// False until the end of Start, so that restoring the stored choices is silent.
  bool canPlaySounds = false;

  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  void SetButtonsControl();
  void SetTiltControl();
  void SetSteeringnsControl();
  /// Stores the slider's value and applies it as the master volume; no click.
  void SetSound();
  void DecreaseQuality();
  void IncreaseQuality();
  void Back();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ChooseQuality(int stored);
  void ChooseControls(int type);
  void ClickIfAllowed() const;
  void ListenToSlider();

  engine::Ref<ui::Slider> listenedSlider_;
  engine::Event<float>::Id sliderListener_ = 0;
};

}  // namespace trailhead::frontend
