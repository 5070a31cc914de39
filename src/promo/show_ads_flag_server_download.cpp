/*
 * Fetches the remote ad flags document, finds the records for the running application and copies
 * them into the ad facade. Start makes the first attempt and Update schedules further ones until a
 * record has been applied. Each attempt runs as a routine that waits for the transfer, parses the
 * body and starts a second routine, which walks the records a few per frame. The walk sets the
 * flag that ends the retries, and then tells the facade to begin its ad calls.
 */
#include "promo/show_ads_flag_server_download.h"

#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"

namespace trailhead::promo {
namespace {

bool Reachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// Lands exactly on the target once it is within maxDelta, so the countdown in Update can be
// compared with 0.0f directly and does not step past it.
float MoveTowards(float current, float target, float maxDelta) {
  if (current - target <= maxDelta && target - current <= maxDelta) return target;
  return current > target ? current - maxDelta : current + maxDelta;
}

}  // namespace

std::string ShowAdsFlag_ServerDownload::getUTCTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

void ShowAdsFlag_ServerDownload::Start() {
  StartCoroutine(ReadJsonDataForAdIds());
  isStartCalled = true;
}

void ShowAdsFlag_ServerDownload::Update() {
  // While the network is unreachable the countdown stands still and resumes from the same value.
  // The isStartCalled test keeps Update from retrying before the first attempt has been made.
  if (dataDownloadedFromServerFlag || !isStartCalled || !Reachable()) return;
  updateCounter = MoveTowards(updateCounter, 0.0f, engine::Time::deltaTime());
  if (updateCounter != 0.0f) return;
  ++attemptCounter;
  StartCoroutine(ReadJsonDataForAdIds());
  // The gap grows with the attempts made: the field begins at 5, the first retry sets 5 * 1 = 5,
  // the second 5 * 2 = 10, the third 15. It is counted from the start of an attempt, not from its
  // end.
  updateCounter = 5.0f * static_cast<float>(attemptCounter);
}

engine::Routine ShowAdsFlag_ServerDownload::ReadJsonDataForAdIds() {
  if (!Reachable()) co_return;
  net::HttpClient* client = net::HttpClient::Current();
  if (client == nullptr) {
    foundation::DebugExtensions::LogError("ShowAdsFlag_ServerDownload: no HTTP client is running");
    co_return;
  }
  // The stamp changes once per second, so attempts made in different seconds ask for different
  // addresses.
  std::shared_ptr<net::HttpRequest> request = client->Get(serverUrlForLinks + getUTCTime());
  // A named awaiter: GCC 12 destroys a temporary one twice when the routine is destroyed while
  // it waits.
  const engine::WaitUntil finished{[request] { return request->isDone(); }};
  co_await finished;
  if (request->result() != net::HttpResult::Success) {
    foundation::DebugExtensions::Log(request->error());
    co_return;
  }
  std::string error;
  std::optional<AdsToShowFlagStructList> document =
      AdsToShowFlagStructList::Parse(request->text(), serverUrlForLinks, &error);
  request.reset();
  if (!document) {
    foundation::DebugExtensions::LogError("ShowAdsFlag_ServerDownload: " + error);
    co_return;
  }
  // Stored before the walk starts, because the walk compares its own pointer with this member when
  // it ends.
  adsToShowFlagStructList = std::move(*document);
  StartCoroutine(SettingGameAdIdsToDataBaseCoroutine(adsToShowFlagStructList.AdIds));
}

// The shared pointer is taken by value so that the records outlive the waits between frames, even
// when a later attempt replaces the stored document meanwhile.
engine::Routine ShowAdsFlag_ServerDownload::SettingGameAdIdsToDataBaseCoroutine(
    std::shared_ptr<const std::vector<AdsToShowFlagStruct>> adIds) {
  const std::string& identifier = engine::Application::identifier();
  for (std::size_t i = 0; i < adIds->size(); ++i) {
    // Waits before records 0, 6, 12 and so on, so at most six records are looked at per frame.
    if (i % 6 == 0) co_await engine::EndOfFrame{};
    const AdsToShowFlagStruct& record = (*adIds)[i];
    // A record without a bundle id is skipped. The walk goes on after a match, so a second record
    // for the same application is copied over the first.
    if (!record.BundleId || *record.BundleId != identifier) continue;
    // Ending here leaves dataDownloadedFromServerFlag as it was; if no record had been applied
    // before, Update keeps retrying.
    if (!ApplyRecord(record)) co_return;
    dataDownloadedFromServerFlag = true;
    engine::Log::Info("remote flags: applied the record for " + identifier);
    if (ads::ShowAdsController* facade = ads::ShowAdsController::Instance())
      facade->InitialAdsCallForAllNetworks();
  }
  // Only the walked document lets go of its records; a newer one may have replaced it.
  if (adsToShowFlagStructList.AdIds == adIds) adsToShowFlagStructList.AdIds.reset();
}

bool ShowAdsFlag_ServerDownload::ApplyRecord(const AdsToShowFlagStruct& record) {
  ads::ShowAdsController* facade = ads::ShowAdsController::Instance();
  if (facade == nullptr) {
    foundation::DebugExtensions::LogError(
        "ShowAdsFlag_ServerDownload: no ad facade to apply the flags to");
    return false;
  }
  facade->showInterstitialAdsFlag = record.ShowAdsFlag;
  facade->doShowMediatedBanner = record.DoShowMediatedBanner;
  facade->doShowMediatedAppOpen = record.DoShowMediatedAppOpen;
  facade->doShowAppOpenAfterAd = record.DoShowAppOpenAfterAd;
  facade->showCustomNativeAdsFlag = record.ShowCustomNativeAdsFlag;
  facade->showBannerAdsFlag = record.ShowBannerAdsFlag;
  facade->showRewardedAdsFlag = record.ShowRewardedAdsFlag;
  facade->doShowInGameAds = record.ShowInGameAds;
  // Pairs each delay text with the facade field it fills, in the order they are converted. If the
  // second text does not convert, the first delay and the flags above have already been written.
  const std::array<std::pair<const std::string*, float*>, 3> delays{{
      {&record.InGameAdsDelayTime, &facade->inGameAdsDelayTime},
      {&record.InterstitialAdDelayTime, &facade->interstitialAdDelayTime},
      {&record.RewardedAdDelayTime, &facade->rewardedAdDelayTime},
  }};
  for (const auto& [text, field] : delays) {
    const std::optional<int> seconds = ParseInt32(*text);
    if (!seconds) {
      foundation::DebugExtensions::LogError("ShowAdsFlag_ServerDownload: the delay \"" + *text +
                                            "\" is not a whole number of seconds");
      return false;
    }
    *field = static_cast<float>(*seconds);
  }
  // Runs after the copy so that it overrides the record: when the record names the running
  // version, these five flags go off whatever the record says. The mediated banner, mediated
  // app-open and app-open-after-ad flags keep the record's values.
  if (record.BundleVersionCode && *record.BundleVersionCode == engine::Application::version()) {
    facade->showInterstitialAdsFlag = false;
    facade->showCustomNativeAdsFlag = false;
    facade->showRewardedAdsFlag = false;
    facade->showBannerAdsFlag = false;
    facade->doShowInGameAds = false;
  }
  return true;
}

}  // namespace trailhead::promo
