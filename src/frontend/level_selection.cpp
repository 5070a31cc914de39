/*
 * Fills the level panel for the current mode whenever it is enabled: buttons beyond the mode's
 * level count are hidden, the rest are styled as completed, playable or locked, and a pop-in
 * animation starts afresh. The unlocked figure serves as the index of the one playable level,
 * which links the database to the styling. Choosing a level stores its index in the preferences,
 * and Back returns to the vehicle panel.
 */
#include "frontend/level_selection.h"

#include <algorithm>

#include "frontend/main_menu.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "progress/static_objects.h"

namespace trailhead::frontend {

void LevelSelection::OnEnable() { CheckUnlockLevels(); }

void LevelSelection::CheckUnlockLevels() {
  const progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  const int mode = progress::PlayerPrefsHandler::CurrentMode();
  // Without a database the figure is 0, so the first level is playable and the others are locked.
  const int unlocked = database != nullptr ? database->GetModeLevelsUnlocked(mode) : 0;
  const int used = usedButtons(mode);
  for (int i = 0; i < static_cast<int>(levelButtons.size()); ++i) {
    ui::Button* button = levelButtons[static_cast<size_t>(i)].get();
    // An empty slot is skipped but still uses up its index, so the buttons after it keep their
    // level numbers.
    if (button == nullptr) continue;
    button->gameObject().SetActive(i < used);
    if (i < used) StyleButton(*button, i, unlocked);
  }
  // A routine is stopped with its object, so a reopened panel starts again from nothing; a
  // refresh while it runs restarts it too.
  if (popIn_.running()) StopCoroutine(popIn_);
  popIn_ = StartCoroutine(PopIn());
}

// A mode without an authored count shows all buttons. The clamp keeps the count within the list:
// with 10 buttons, 15 gives 10 and -1 gives 0.
int LevelSelection::usedButtons(int mode) const {
  const int all = static_cast<int>(levelButtons.size());
  if (mode < 0 || mode >= static_cast<int>(levelCounts.size())) return all;
  return std::clamp(levelCounts[static_cast<size_t>(mode)], 0, all);
}

// With unlocked at 3, indices 0 to 2 are completed, 3 is playable and 4 onwards are locked.
// Completed levels stay clickable.
void LevelSelection::StyleButton(ui::Button& button, int index, int unlocked) const {
  const char* caption = progress::StaticObjects::CompletedStr;
  const Sprite* sprite = &completed;
  if (index > unlocked) {
    caption = progress::StaticObjects::LockedStr;
    sprite = &locked;
  } else if (index == unlocked) {
    caption = progress::StaticObjects::PlayStr;
    sprite = &playable;
  }
  button.interactable = index <= unlocked;
  if (auto* image = button.gameObject().GetComponent<ui::Image>()) image->sprite = *sprite;
  // The caption goes to the button's first child, so the order of the children matters.
  if (engine::Transform* first = button.transform().GetChild(0))
    if (auto* label = first->gameObject().GetComponent<ui::Text>()) label->text = caption;
}

void LevelSelection::SelectLevel(int i) {
  if (loadingPanel) loadingPanel->SetActive(true);
  progress::PlayerPrefsHandler::CurrentLevel(i);
  PlayButtonClick();
}

void LevelSelection::Back() {
  if (vehicleSelectionPanel) vehicleSelectionPanel->SetActive(true);
  gameObject().SetActive(false);
  PlayButtonClick();
}

void LevelSelection::ScaleButtons(float scale) {
  for (const auto& button : levelButtons)
    if (button) button->transform().SetLocalScale(glm::vec3(scale));
}

// Each loop shows the scale before changing it, so the value left by one loop is first seen in the
// next. The last addition of the settle loop is never shown; keep this in mind when changing the
// step counts, since they decide the size the buttons rest at.
engine::Routine LevelSelection::PopIn() {
  // Single precision on purpose: the visible scales are the float sums of the steps.
  constexpr float Step = 0.1f;
  float scale = 0.0f;
  for (int i = 0; i < GrowSteps; ++i, scale += Step) {
    ScaleButtons(scale);
    co_await wait_;
  }
  for (int i = 0; i < ShrinkSteps; ++i, scale -= Step) {
    ScaleButtons(scale);
    co_await wait_;
  }
  for (int i = 0; i < SettleSteps; ++i, scale += Step) {
    ScaleButtons(scale);
    co_await wait_;
  }
}

}  // namespace trailhead::frontend
