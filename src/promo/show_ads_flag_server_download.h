#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/server_flags_readiness.h"
#include "foundation/singleton.h"
#include "platform/engine/routine.h"
#include "promo/ads_to_show_flag_struct.h"

namespace trailhead::promo {

/// Downloads the remote ad flags at start and copies the record for this application into the
/// ad facade, which then starts loading ads. Until a record has been applied it retries, at
/// gaps of 5, 5, 10, 15, 20... seconds of game time while the network is reachable. Main
/// thread only; the transfers run on the engine's HTTP client.
class ShowAdsFlag_ServerDownload : public foundation::Singleton<ShowAdsFlag_ServerDownload>,
                                   public ads::ServerFlagsReadiness {
 public:
  /// Authored: the flags document's address; the stamp is appended to it as it is.
  std::string serverUrlForLinks;
  /// True once a record for this application has been applied.
  bool dataDownloadedFromServerFlag = false;
  /// The last document read.
  AdsToShowFlagStructList adsToShowFlagStructList;

  bool DataDownloadedFromServer() const override { return dataDownloadedFromServerFlag; }

  /// Whole seconds since 1970-01-01 UTC, in decimal.
  static std::string getUTCTime();

  // Read-only views of the retry schedule.
  float UpdateCounter() const { return updateCounter; }
  int AttemptCounter() const { return attemptCounter; }
  bool IsStartCalled() const { return isStartCalled; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine ReadJsonDataForAdIds();
  engine::Routine SettingGameAdIdsToDataBaseCoroutine(
      std::shared_ptr<const std::vector<AdsToShowFlagStruct>> adIds);
  /// Copies one matching record; false when a delay is not a 32-bit whole number, which ends
  /// the walk with the fields copied so far left as they are.
  bool ApplyRecord(const AdsToShowFlagStruct& record);

  bool isStartCalled = false;
  float updateCounter = 5.0f;
  int attemptCounter = 0;
};

}  // namespace trailhead::promo
