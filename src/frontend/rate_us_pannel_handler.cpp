/*
 * Takes the rating popup from opening to closing. OnEnable clears the rating, StarClicked records
 * one and reveals the rate button, and that button shows the thanks and schedules one of two
 * outcomes by name. Both outcomes and the not-now button end in Close; only the high rating goes
 * on to the store page.
 */
#include "frontend/rate_us_pannel_handler.h"

#include <cstddef>

#include "frontend/store_links.h"

namespace trailhead::frontend {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->SetActive(visible);
}

// Ratings that earn a trip to the store page.
constexpr int StoreWorthyAbove = 3;

}  // namespace

void RateUsPannelHandler::Awake() {
  // These names must match the strings passed to Invoke in RateUsButtonClicked.
  RegisterInvokable("AfterRateUsContinued", [this] { AfterRateUsContinued(); });
  RegisterInvokable("AfterRateUsNotContinued", [this] { AfterRateUsNotContinued(); });
}

// NOT NOW is the popup's way out, so it is there before any star is chosen.
void RateUsPannelHandler::OnEnable() {
  Show(rateUsButton, false);
  Show(notNowButton, true);
  givenStars = 0;
  for (const auto& star : stars) Show(star, false);
}

void RateUsPannelHandler::StarClicked(int n) {
  givenStars = n;
  // Choosing 3 shows indexes 0 to 2 and hides the rest, so a lower second choice also displays
  // correctly.
  for (std::size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) < n);
  Show(rateUsButton, true);
  Show(notNowButton, true);
}

void RateUsPannelHandler::RateUsButtonClicked() {
  Show(thanksToRateUsWindow, true);
  Invoke(givenStars > StoreWorthyAbove ? "AfterRateUsContinued" : "AfterRateUsNotContinued",
         ThanksSeconds);
}

void RateUsPannelHandler::AfterRateUsContinued() {
  Close();
  OpenLink(StorePageAddress());
}

void RateUsPannelHandler::AfterRateUsNotContinued() { Close(); }

void RateUsPannelHandler::NotNowButtonClicked() { Close(); }

void RateUsPannelHandler::Close() {
  // Hidden separately so that the next opening does not begin with the thanks showing.
  Show(thanksToRateUsWindow, false);
  gameObject().SetActive(false);
}

}  // namespace trailhead::frontend
