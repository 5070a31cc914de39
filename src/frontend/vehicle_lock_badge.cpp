/*
 * Shows the badge while the selection's buy button is active and writes the current vehicle's
 * price with thousands separators, polling the selection late in each frame.
 */
#include "frontend/vehicle_lock_badge.h"

#include <cstddef>
#include <string>

namespace trailhead::frontend {

std::string GroupedPrice(int coins) {
  // Widened before negation, because the lowest int has no positive int counterpart.
  const std::string digits = std::to_string(coins < 0 ? -static_cast<long long>(coins) : coins);
  std::string grouped = coins < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 12500 gets one before index 2,
    // giving 12,500.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

void VehicleLockBadge::LateUpdate() {
  if (!selection || !badge) return;
  const bool forSale = selection->buyButton && selection->buyButton->activeSelf();
  if (badge->activeSelf() != forSale) badge->SetActive(forSale);
  const int i = selection->currentVehicle;
  if (forSale && priceLabel && i >= 0 && i < static_cast<int>(selection->prices.size()))
    priceLabel->text = GroupedPrice(selection->prices[static_cast<std::size_t>(i)]);
}

}  // namespace trailhead::frontend
