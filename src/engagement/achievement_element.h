#pragma once

#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/sdk/achievements.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace trailhead::engagement {

/// One row of the achievements list: the package fills it, the player claims it here. The
/// claim button shows exactly while the achievement is unlocked and not yet claimed; a claim
/// reaches the wallet once. Main thread only.
class AchievementElement : public engine::Component, public sdk::AchievementRowView {
 public:
  engine::Ref<ui::Text> header;
  engine::Ref<ui::Text> state;
  engine::Ref<ui::Text> rewardText;
  engine::Ref<ui::Image> icon;
  engine::Ref<ui::Slider> progressBar;
  /// May be empty: a row without a claim control.
  engine::Ref<ui::Button> claimButton;
  /// May be empty: where the package writes what the achievement asks for.
  engine::Ref<ui::Text> descriptionText;
  /// Raised with the id right after the wallet hears of a first claim (sounds, effects).
  engine::Event<int> onFirstClaim;

  int GetAchievementID() const { return achievementID_; }
  int SetAchievementID(int id) override;
  /// Whether the row fades in when it starts; returns what was stored.
  bool SetAnimationState(bool playInStart);
  /// The trigger `Fade()` fires; empty disables the effect.
  void SetFadeTrigger(std::string trigger) {
    animatorTriggerFadeAnimationName_ = std::move(trigger);
  }

  bool isUnlocked() const;
  void SetUnlocked(bool unlocked);
  bool isClaimed() const;
  void SetClaimed(bool claimed);

  /// Fires the fade trigger on the row's animator (none: nothing happens).
  void Fade() override;
  /// Claim handler of the claim button: pays on the first claim only, stores the claim and
  /// hides the button.
  void OnAchivementClaimed();

  void SetHeader(const std::string& title, const std::string& description) override;
  void SetStatus(sdk::AchievementStatus status, const std::string& stateText) override;
  void SetProgress(int current, int target) override;

  void Start() override;
  void OnEnable() override;

 private:
  void ShowClaimButtonIfClaimable();
  void ShowBadge(bool claimed);

  std::string animatorTriggerFadeAnimationName_ = "Fade";
  bool playAnimationInStart_ = false;
  engine::Ref<engine::Animator> animator_;
  int achievementID_ = 0;
};

}  // namespace trailhead::engagement
