/*
 * Creates the advertising objects and copies the settings onto their fields. Each object is marked
 * to outlive its scene and goes straight to its own configure function, which writes into the
 * component's fields. The value a field holds before the read is its fallback, so a key that is
 * absent leaves the authored default in place. The flags downloader comes last, and only when the
 * settings give it an address.
 */
#include "content/ad_setup.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "ads/admob_ads_controller.h"
#include "ads/applovin_ads_controller.h"
#include "ads/google_mobile_ads_consent_controller.h"
#include "ads/show_ads_controller.h"
#include "content/ad_overlays.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "promo/show_ads_flag_server_download.h"

namespace trailhead::content {
namespace {

// Gives each component an object of its own and returns it for the caller to configure. The flag
// is set once AddComponent has returned, so T's constructor cannot rely on it.
template <class T>
T& LongLivedAds(const char* name) {
  engine::GameObject& object = engine::GameObject::Create(name);
  T& component = object.AddComponent<T>();
  component.dontDestroyOnLoad = true;
  return component;
}

// An enumeration named in the settings by its values' names.
template <class Enum, std::size_t N>
void ReadNamed(const engine::Settings& settings, const std::string& pointer,
               const std::array<std::pair<const char*, Enum>, N>& names, Enum* value) {
  // An absent key is a normal case: it returns here, so only a key that is present can reach the
  // error log below.
  if (!settings.Has(pointer)) return;
  const std::string named = settings.GetString(pointer);
  for (const auto& [name, candidate] : names) {
    // The match is exact and case-sensitive: "TopLeft" is found, "topleft" is logged as unknown.
    if (named == name) {
      *value = candidate;
      return;
    }
  }
  // Reached only when no name matched; `*value` has not been touched, so the caller's field still
  // holds what it held before.
  engine::Log::Error("settings: " + pointer + " names no known value (\"" + named +
                     "\"); the authored one is kept");
}

void ReadString(const engine::Settings& settings, const std::string& pointer, std::string* value) {
  // The current value is passed as the fallback too, which covers a key that is present but does
  // not hold a string.
  if (settings.Has(pointer)) *value = settings.GetString(pointer, *value);
}

void ConfigureFacade(ads::ShowAdsController& facade, const engine::Settings& settings) {
  const std::string at = "/ads/facade/";
  // Pairs each settings key with the field it fills, so a new switch needs one more row and a
  // larger count. A count above the number of rows would leave null entries, which the loop below
  // would dereference.
  const std::array<std::pair<const char*, bool*>, 8> switches{{
      {"showInterstitialAdsFlag", &facade.showInterstitialAdsFlag},
      {"showRewardedAdsFlag", &facade.showRewardedAdsFlag},
      {"showBannerAdsFlag", &facade.showBannerAdsFlag},
      {"showCustomNativeAdsFlag", &facade.showCustomNativeAdsFlag},
      {"doShowMediatedBanner", &facade.doShowMediatedBanner},
      {"doShowMediatedAppOpen", &facade.doShowMediatedAppOpen},
      {"doShowAppOpenAfterAd", &facade.doShowAppOpenAfterAd},
      {"doShowInGameAds", &facade.doShowInGameAds},
  }};
  // The field's own value is the default, so "/ads/facade/showBannerAdsFlag" changes the banner
  // switch only when the settings hold it.
  for (const auto& [name, field] : switches) *field = settings.GetBool(at + name, *field);
  const std::array<std::pair<const char*, float*>, 4> seconds{{
      {"inGameAdsDelayTime", &facade.inGameAdsDelayTime},
      {"interstitialAdDelayTime", &facade.interstitialAdDelayTime},
      {"rewardedAdDelayTime", &facade.rewardedAdDelayTime},
      {"waitTimeToCallAppOpenAfterHideBanner", &facade.waitTimeToCallAppOpenAfterHideBanner},
  }};
  for (const auto& [name, field] : seconds) {
    // Read as a double and checked before it is narrowed to the float field. Zero is accepted and
    // means no wait; -5 is logged and the authored seconds stay.
    const double value = settings.GetDouble(at + name, *field);
    if (value < 0.0) {
      engine::Log::Error("settings: " + at + name + " must not be negative; the authored " +
                         std::to_string(*field) + " s is kept");
      // Skips this one delay only; the ones after it are still read.
      continue;
    }
    *field = static_cast<float>(value);
  }
  // The enum and the count are spelled out because the compiler cannot deduce them from a nested
  // brace list.
  ReadNamed<ads::BannerCountType, 2>(settings, at + "bannerCountType",
                                     {{{"SingleBanner", ads::BannerCountType::SingleBanner},
                                       {"DualBanner", ads::BannerCountType::DualBanner}}},
                                     &facade.bannerCountType);
  // The overlays have no settings key: these three are assigned on every call, whatever the facade
  // held before.
  facade.canvasBlackBarTemplate = BlackBarCanvasTemplate();
  facade.canvasBlackAppOpenTemplate = BlackAppOpenCanvasTemplate();
  facade.adNotAvailableCanvasTemplate = AdNotAvailableCanvasTemplate();
}

void ConfigureAdmob(ads::AdmobAdsController& admob, const engine::Settings& settings) {
  const std::string at = "/ads/admob/";
  ReadString(settings, at + "appOpenAd_id", &admob.appOpenAd_id);
  ReadString(settings, at + "_bannerID", &admob._bannerID);
  ReadString(settings, at + "_bannerID_2", &admob._bannerID_2);
  ReadString(settings, at + "_interstitialID", &admob._interstitialID);
  ReadString(settings, at + "_rewarded_interstitialID", &admob._rewarded_interstitialID);
  ReadNamed<ads::BannerSize, 5>(settings, at + "adSize_InSingleMode",
                                {{{"Banner", ads::BannerSize::Banner},
                                  {"SmartBanner", ads::BannerSize::SmartBanner},
                                  {"MediumRectangle", ads::BannerSize::MediumRectangle},
                                  {"IABBanner", ads::BannerSize::IABBanner},
                                  {"Leaderboard", ads::BannerSize::Leaderboard}}},
                                &admob.adSize_InSingleMode);
  ReadNamed<sdk::AdPosition, 7>(settings, at + "adPosition_InSingleMode",
                                {{{"Top", sdk::AdPosition::Top},
                                  {"Bottom", sdk::AdPosition::Bottom},
                                  {"TopLeft", sdk::AdPosition::TopLeft},
                                  {"TopRight", sdk::AdPosition::TopRight},
                                  {"BottomLeft", sdk::AdPosition::BottomLeft},
                                  {"BottomRight", sdk::AdPosition::BottomRight},
                                  {"Center", sdk::AdPosition::Center}}},
                                &admob.adPosition_InSingleMode);
  // The simulator marker always; the build's test device when it names one.
  ads::AdmobAdsController::TestDeviceIds = {"SIMULATOR"};
  // TestDeviceIds is static and has just been replaced, not appended to, so a repeated call does
  // not pile up entries. It ends with one entry, or two when the settings name a device.
  const std::string testDevice = settings.GetString(at + "testDeviceId");
  if (!testDevice.empty()) ads::AdmobAdsController::TestDeviceIds.push_back(testDevice);
}

void ConfigureApplovin(ads::ApplovinAdsController& applovin, const engine::Settings& settings) {
  const std::string at = "/ads/applovin/";
  // A missing key or ad-unit id is not reported here; the field just keeps its authored value.
  ReadString(settings, at + "MaxSdkKey", &applovin.MaxSdkKey);
  ReadString(settings, at + "AppOpenAdUnitId", &applovin.AppOpenAdUnitId);
  ReadString(settings, at + "BannerAdUnitId_1", &applovin.BannerAdUnitId_1);
  ReadString(settings, at + "BannerAdUnitId_2", &applovin.BannerAdUnitId_2);
  ReadString(settings, at + "InterstitialAdUnitId", &applovin.InterstitialAdUnitId);
  ReadString(settings, at + "RewardedAdUnitId", &applovin.RewardedAdUnitId);
}

// Without an address the flags never arrive, so the facade never starts loading ads.
void AddRemoteFlags(const engine::Settings& settings) {
  const std::string address = settings.GetString("/remote/flagsUrl");
  if (address.empty()) {
    engine::Log::Info("remote flags: no address in the settings (/remote/flagsUrl); no ads load");
    // Leaves before the object is created, so without an address the scene holds no downloader at
    // all.
    return;
  }
  LongLivedAds<promo::ShowAdsFlag_ServerDownload>("ShowAdsFlag_ServerDownload").serverUrlForLinks =
      address;
}

}  // namespace

// Each controller is created and configured before the next one is created, and the facade follows
// both networks. Nothing here looks for existing objects, so a second call would add a second
// long-lived set.
void AddAds(const engine::Settings& settings) {
  LongLivedAds<ads::GoogleMobileAdsConsentController>("GoogleMobileAdsConsentController");
  ConfigureAdmob(LongLivedAds<ads::AdmobAdsController>("AdmobAdsController"), settings);
  ConfigureApplovin(LongLivedAds<ads::ApplovinAdsController>("ApplovinAdsController"), settings);
  ConfigureFacade(LongLivedAds<ads::ShowAdsController>("ShowAdsController"), settings);
  AddRemoteFlags(settings);
}

}  // namespace trailhead::content
