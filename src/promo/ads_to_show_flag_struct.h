#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trailhead::promo {

/// One record of the flags document: the ad switches and spacings for one application. Keys a
/// record omits keep these values.
struct AdsToShowFlagStruct {
  std::optional<std::string> BundleId;
  bool ShowAdsFlag = false;
  bool DoShowMediatedBanner = false;
  bool DoShowMediatedAppOpen = false;
  bool DoShowAppOpenAfterAd = false;
  bool ShowCustomNativeAdsFlag = false;
  bool ShowBannerAdsFlag = true;
  bool ShowRewardedAdsFlag = true;
  bool ShowInGameAds = true;
  std::string InGameAdsDelayTime = "120";
  std::optional<std::string> BundleVersionCode;
  std::string InterstitialAdDelayTime = "10";
  std::string RewardedAdDelayTime = "30";
};

/// The flags document: one record per application. `AdIds` is shared with the application
/// routines walking it, and cleared (null) once walked.
struct AdsToShowFlagStructList {
  std::shared_ptr<const std::vector<AdsToShowFlagStruct>> AdIds =
      std::make_shared<const std::vector<AdsToShowFlagStruct>>();

  /// Reads a downloaded body. The whole document is refused (nullopt, with the reason in
  /// `error`) when it is not JSON, its root is not an object, or any known key has the wrong
  /// type; no record is ever half read. `BundleId` and `BundleVersionCode` may be null.
  static std::optional<AdsToShowFlagStructList> Parse(std::string_view text,
                                                      const std::string& name, std::string* error);
};

/// A 32-bit signed decimal whole number, white space around it and a leading sign allowed.
std::optional<int> ParseInt32(std::string_view text);

}  // namespace trailhead::promo
