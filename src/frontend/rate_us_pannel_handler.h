#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::frontend {

/// The rate-us popup: one to five stars, a thank-you, and for four or five stars the game's
/// store page two seconds later. The rating is not kept; every opening asks again. Whoever
/// shows the popup only activates its object. Main thread only.
class RateUsPannelHandler : public engine::Component {
 public:
  /// The filled-star images, first to last.
  std::vector<engine::Ref<engine::GameObject>> stars;
  /// Hidden until a star has been chosen.
  engine::Ref<engine::GameObject> rateUsButton;
  /// Shown at every opening: the way out, with or without a rating.
  engine::Ref<engine::GameObject> notNowButton;
  engine::Ref<engine::GameObject> thanksToRateUsWindow;
  /// Stars chosen; 0 after every opening.
  std::int32_t givenStars = 0;

  /// `n` counts from 1.
  void StarClicked(int n);
  void RateUsButtonClicked();
  void NotNowButtonClicked();
  /// The two outcomes `RateUsButtonClicked` schedules by name, 2 s of game time later.
  void AfterRateUsContinued();
  void AfterRateUsNotContinued();

  /// Seconds of scaled time between the thank-you and the outcome.
  static constexpr float ThanksSeconds = 2.0f;

  void Awake() override;
  void OnEnable() override;

 private:
  void Close();
};

}  // namespace trailhead::frontend
