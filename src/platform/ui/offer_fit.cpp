/*
 * Resizes a card when its offer turns on or off, computing from `fullHeight` each time so changes
 * never accumulate.
 */
#include "platform/ui/offer_fit.h"

#include "platform/ui/rect_transform.h"

namespace trailhead::ui {

void OfferFit::OnEnable() { Fit(true); }

void OfferFit::OnDisable() { Fit(false); }

void OfferFit::Fit(bool offered) {
  if (!card) return;
  if (auto* rect = card->GetComponent<RectTransform>())
    rect->sizeDelta.y = offered ? fullHeight : fullHeight - offerBand;
}

}  // namespace trailhead::ui
