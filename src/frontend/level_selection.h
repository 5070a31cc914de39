#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/button.h"

namespace trailhead::frontend {

/// The level choice of the current mode: one button per level, passed, next-to-play or
/// locked by the mode's unlocked index; a choice stores the level and raises the loading
/// panel into the mission. The buttons pop in each time the panel opens. Sits on the level
/// selection panel itself; every field is authored. Main thread only.
class LevelSelection : public engine::Component {
 public:
  using Sprite = std::shared_ptr<const render::UiTexture>;

  engine::Ref<engine::GameObject> vehicleSelectionPanel;
  engine::Ref<engine::GameObject> loadingPanel;
  /// In level order; each with an image and a text label as its first child.
  std::vector<engine::Ref<ui::Button>> levelButtons;
  /// Levels of each mode, by mode number. A mode's extra buttons are hidden, so one grid
  /// serves every mode; without an entry for the mode every button is used.
  std::vector<int> levelCounts;
  Sprite playable;
  Sprite completed;
  Sprite locked;

  /// Pause between two steps of the pop-in, seconds (in practice at least a frame).
  static constexpr float StepWait = 0.01f;
  /// Steps of the pop-in: grow, overshoot back, settle.
  static constexpr int GrowSteps = 12;
  static constexpr int ShrinkSteps = 4;
  static constexpr int SettleSteps = 3;

  /// Restyles every button for the current mode and restarts the pop-in.
  void CheckUnlockLevels();
  void SelectLevel(int i);
  void Back();

  void OnEnable() override;

 private:
  int usedButtons(int mode) const;
  void StyleButton(ui::Button& button, int index, int unlocked) const;
  void ScaleButtons(float scale);
  engine::Routine PopIn();
  /// Shared by every step of the pop-in.
  const engine::WaitForSeconds wait_{StepWait};
  engine::Coroutine popIn_;
};

}  // namespace trailhead::frontend
