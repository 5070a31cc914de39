// The flags document comes from a server: whatever it sends must be read or refused whole,
// never crash, and never leave a refused document without a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "promo/ads_to_show_flag_struct.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto document = trailhead::promo::AdsToShowFlagStructList::Parse(text, "fuzz", &error);
  if (!document) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (document->AdIds == nullptr) std::abort();
  for (const trailhead::promo::AdsToShowFlagStruct& record : *document->AdIds) {
    trailhead::promo::ParseInt32(record.InGameAdsDelayTime);
    trailhead::promo::ParseInt32(record.InterstitialAdDelayTime);
    trailhead::promo::ParseInt32(record.RewardedAdDelayTime);
  }
  trailhead::promo::ParseInt32(text);
  return 0;
}
