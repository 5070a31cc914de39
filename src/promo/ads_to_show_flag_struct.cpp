/*
 * Turns the text of a flags document into shared, read-only records, and turns numeric text into
 * range-checked integers. Parse hands ReadRecord to the list reader and judges the reader's state
 * once, after the whole walk, so ReadRecord reports no failure itself. ParseInt32 stands apart
 * from that path and shares only the white-space test.
 */
#include "promo/ads_to_show_flag_struct.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/engine/json_reader.h"

namespace trailhead::promo {
namespace {

// Starts from the struct's defaults and hands each member's address to the reader. A value that is
// not an object yields the bare defaults, which Parse drops if the reader holds an error.
AdsToShowFlagStruct ReadRecord(const engine::JsonValue& value) {
  AdsToShowFlagStruct record;
  if (!value.ExpectObject()) return record;
  value.Read("BundleId", &record.BundleId);
  value.Read("ShowAdsFlag", &record.ShowAdsFlag);
  value.Read("DoShowMediatedBanner", &record.DoShowMediatedBanner);
  value.Read("DoShowMediatedAppOpen", &record.DoShowMediatedAppOpen);
  value.Read("DoShowAppOpenAfterAd", &record.DoShowAppOpenAfterAd);
  value.Read("ShowCustomNativeAdsFlag", &record.ShowCustomNativeAdsFlag);
  value.Read("ShowBannerAdsFlag", &record.ShowBannerAdsFlag);
  value.Read("ShowRewardedAdsFlag", &record.ShowRewardedAdsFlag);
  value.Read("ShowInGameAds", &record.ShowInGameAds);
  value.Read("InGameAdsDelayTime", &record.InGameAdsDelayTime);
  value.Read("BundleVersionCode", &record.BundleVersionCode);
  value.Read("InterstitialAdDelayTime", &record.InterstitialAdDelayTime);
  value.Read("RewardedAdDelayTime", &record.RewardedAdDelayTime);
  return record;
}

// The cast matters: std::isspace is undefined for a negative char other than EOF.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<AdsToShowFlagStructList> AdsToShowFlagStructList::Parse(std::string_view text,
                                                                      const std::string& name,
                                                                      std::string* error) {
  engine::JsonReader reader;
  std::vector<AdsToShowFlagStruct> records;
  if (reader.ParseText(text, name)) {
    const engine::JsonValue root = reader.root();
    if (root.ExpectObject())
      root.ReadList("AdIds", &records, engine::Presence::Optional, ReadRecord);
  }
  // Checked before the list is built, so records filled ahead of a failure are discarded with it.
  if (!reader.ok()) {
    if (error != nullptr) *error = reader.error();
    return std::nullopt;
  }
  AdsToShowFlagStructList list;
  // Allocated even when no records were read, so a successful parse gives a non-null, possibly
  // empty, list.
  list.AdIds = std::make_shared<const std::vector<AdsToShowFlagStruct>>(std::move(records));
  return list;
}

std::optional<int> ParseInt32(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  // The sign is taken off by hand because std::from_chars does not accept a leading plus.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Requiring a digit here rejects "+-5", whose remaining "-5" std::from_chars would accept.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  std::int64_t magnitude = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The 64-bit magnitude lets "-2147483648" through: 2147483648 is read, negated, and fits. The
  // same digits without the minus exceed the int maximum and give nullopt.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace trailhead::promo
