#pragma once

namespace trailhead::ads {

/// Whether the remote ad flags have arrived. The ad facade and the AppLovin controller load no
/// ads until they have. The remote flags downloader (`ShowAdsFlag_ServerDownload`) implements
/// this beside its engine component, answering with its `dataDownloadedFromServerFlag`; the
/// ads find it among the loaded scenes when they ask, so nothing here is global and no ads
/// code depends on the downloader's subsystem. No such component anywhere reads as "not yet".
/// Main thread only.
class ServerFlagsReadiness {
 public:
  virtual bool DataDownloadedFromServer() const = 0;

  /// The answer of the first active implementation in the loaded scenes; false when none.
  static bool IsDataDownloadedFromServer();

 protected:
  ~ServerFlagsReadiness() = default;
};

}  // namespace trailhead::ads
