#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::ui {

/// Keeps a card free of an empty band where an optional offer sits: placed on the offer's
/// object, it gives `card` its full height while the offer is shown and makes it `offerBand`
/// shorter while the offer is hidden. The card changes in the same moment as the offer shows
/// or hides; content that hangs from the card's top or stands on its bottom stays in place.
/// Main thread only.
class OfferFit final : public engine::Component {
 public:
  /// The card to resize (an object with a RectTransform).
  engine::Ref<engine::GameObject> card;
  /// The card's height with the offer shown, canvas units.
  float fullHeight = 0.0f;
  /// How much shorter the card is with the offer hidden, canvas units.
  float offerBand = 0.0f;

  /// Engine hook, each time the offer becomes active and enabled: the full height.
  void OnEnable() override;
  /// Engine hook, each time the offer is hidden or disabled: the shorter height.
  void OnDisable() override;

 private:
  void Fit(bool offered);
};

}  // namespace trailhead::ui
