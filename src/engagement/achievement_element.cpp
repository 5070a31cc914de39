/*
 * Connects one list row's widgets to the claim and unlock state that the package stores under the
 * row's id. OnEnable redraws the button and badge from that state, and Start wires the button to
 * OnAchivementClaimed. Setting the id redraws nothing by itself. Widgets are checked before use,
 * so a row may lack some of them.
 */
#include "engagement/achievement_element.h"

#include <string>

#include "engagement/achievement_catalog.h"
#include "platform/engine/game_object.h"
#include "progress/data_container.h"

namespace trailhead::engagement {

int AchievementElement::SetAchievementID(int id) {
  achievementID_ = id;
  return achievementID_;
}

bool AchievementElement::SetAnimationState(bool playInStart) {
  playAnimationInStart_ = playInStart;
  return playAnimationInStart_;
}

bool AchievementElement::isUnlocked() const {
  return sdk::Achievements::IsUnlocked(achievementID_);
}

void AchievementElement::SetUnlocked(bool unlocked) {
  sdk::Achievements::SetUnlocked(achievementID_, unlocked);
}

bool AchievementElement::isClaimed() const { return sdk::Achievements::IsClaimed(achievementID_); }

void AchievementElement::SetClaimed(bool claimed) {
  sdk::Achievements::SetClaimed(achievementID_, claimed);
}

void AchievementElement::Fade() {
  if (animatorTriggerFadeAnimationName_.empty()) return;
  animator_.Reset(gameObject().GetComponent<engine::Animator>());
  if (animator_) animator_->SetTrigger(animatorTriggerFadeAnimationName_);
}

void AchievementElement::OnAchivementClaimed() {
  // Has to be tested before SetClaimed below, or no claim would ever count as the first. A
  // repeated call skips the callback and the event but still stores the claim and updates the
  // widgets.
  if (!isClaimed()) {
    const std::string id = std::to_string(achievementID_);
    progress::Data_Container::OnAchievementCallBack(id.c_str());
    onFirstClaim.Invoke(achievementID_);
  }
  SetClaimed(true);
  // The catalog keeps its own Claimed flag beside the package's; without this one, Report would go
  // on raising the Available flag.
  AchievementCatalog::RecordClaim(achievementID_);
  if (claimButton) claimButton->gameObject().SetActive(false);
  if (state) state->text = sdk::Achievements::StateText(sdk::AchievementStatus::Claimed);
  ShowBadge(true);
}

void AchievementElement::SetHeader(const std::string& title, const std::string& description) {
  if (header) header->text = title;
  if (descriptionText) descriptionText->text = description;
}

void AchievementElement::SetStatus(sdk::AchievementStatus status, const std::string& stateText) {
  if (state) state->text = stateText;
  ShowBadge(status == sdk::AchievementStatus::Claimed);
}

void AchievementElement::SetProgress(int current, int target) {
  if (!progressBar) return;
  // The range is set before the value, so that the value is never applied against the range of an
  // earlier achievement.
  progressBar->minValue = 0.0f;
  progressBar->maxValue = static_cast<float>(target);
  progressBar->SetValueWithoutNotify(static_cast<float>(current));
}

void AchievementElement::Start() {
  if (playAnimationInStart_) Fade();
  // The listener captures a plain pointer to this row, so it may run only while the row exists.
  if (claimButton) claimButton->onClick.AddListener([this] { OnAchivementClaimed(); });
}

void AchievementElement::OnEnable() {
  ShowClaimButtonIfClaimable();
  ShowBadge(isClaimed());
}

void AchievementElement::ShowClaimButtonIfClaimable() {
  if (claimButton) claimButton->gameObject().SetActive(isUnlocked() && !isClaimed());
}

// A claim pays nothing, so the reward slot carries a claimed badge instead of an amount.
void AchievementElement::ShowBadge(bool claimed) {
  if (rewardText) rewardText->gameObject().SetActive(claimed);
}

}  // namespace trailhead::engagement
