#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace trailhead::frontend {

/// The loading screen's loader: loads the target scene in the background while the panel
/// shows a bar and a percentage of the minimum display time, and lets the engine switch once
/// that time has passed, the load is far enough along and (unless it continues by itself)
/// the player has tapped. Callers set `sceneName_s`, then activate the panel. Main thread.
class SceneLoader : public engine::Component {
 public:
  std::string sceneName_s;
  engine::Ref<ui::Image> loadingBar_I;   // optional
  engine::Ref<ui::Text> loadingValue_T;  // optional
  bool executeInStart = false;
  bool autoLoadNextSceneOnComplete = false;
  /// Minimum display time and the full scale of the bar, seconds of scaled time.
  float waitTimeToLoad = 5.0f;
  /// Seconds since the component was last enabled, clamped by the load routine.
  float sceneLoaderEnabledTime = 0.0f;

  void LoadScene();
  void LoadScene(const std::string& sceneName);
  void LoadScene(const std::string& sceneName, engine::LoadSceneMode loadSceneMode);
  void TapToContinue();

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine LoadRoutine(engine::LoadSceneMode mode, bool hideWhenDone);
  void ShowProgress(const char* label);
  /// The share of the minimum display time that has passed, 0 to 1.
  float ShownFraction() const;
};

}  // namespace trailhead::frontend
