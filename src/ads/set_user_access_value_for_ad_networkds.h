#pragma once

#include "foundation/singleton.h"
#include "frontend/scene_loader.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace trailhead::ads {

/// The app's own consent question in the first scene. On the first run the game waits (time
/// scale 0) behind `consentPanelToEnable` until the player answers; the network's consent
/// form, when it is being gathered, comes first. The answer is stored under "IsConsentSetted"
/// and "ConsentValue" (kept for later use; nothing reads it yet). Once answered, in this run
/// or an earlier one, the panel goes and `sceneLoader` starts its load at the next dispatcher
/// step. Main thread only.
class SetUserAccessValueForAdNetworkds
    : public foundation::Singleton<SetUserAccessValueForAdNetworkds> {
 public:
  /// Authored: the panel with the two answers, built inactive.
  engine::Ref<engine::GameObject> consentPanelToEnable;
  /// Authored: the first scene's loader, started once the player has answered.
  engine::Ref<frontend::SceneLoader> sceneLoader;

  /// The panel's two answers.
  void SetConsentToYes();
  void SetConsentToNo();

  static constexpr const char* IsConsentSettedKey = "IsConsentSetted";
  static constexpr const char* ConsentValueKey = "ConsentValue";

 protected:
  /// Main thread, when the first scene is built: an answer from an earlier run lets the
  /// scene move on at once; otherwise the game waits.
  void Awake() override;
  /// Main thread, first frame: shows the panel once the network's consent form is done.
  void Start() override;
  /// Main thread: the game never stays frozen behind a panel that has gone.
  void OnDisable() override;

 private:
  engine::Routine ShowWhenNetworkConsentIsDone();
  void Answer(int value);
  void Finish();

  bool answered_ = false;
  bool finishing_ = false;
};

}  // namespace trailhead::ads
