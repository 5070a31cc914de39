/*
 * Runs an image popup in two chained downloads: a document that settles which game is advertised,
 * then that game's picture. ApplyCredentials sits between them and sets the flag by which
 * DownloadChartBoostImage picks its address, so the picture must come second. The popup opens only
 * once isImageDownloaded is set, and GameURL holds the link its button opens.
 */
#include "promo/chartboost_manager.h"

#include <memory>
#include <optional>

#include "foundation/debug_extensions.h"
#include "platform/engine/application.h"
#include "platform/net/http_client.h"
#include "promo/promo_network.h"

namespace trailhead::promo {
namespace {

constexpr const char* Who = "ChartboostManager";

}  // namespace

void ChartboostManager::Start() { StartCoroutine(ReadDataFromURL()); }

engine::Routine ChartboostManager::ReadDataFromURL() {
  std::shared_ptr<net::HttpRequest> request = RequestPromoDocument(serverlink, Who);
  // Without a request there is nothing to wait for, and the picture is not fetched from here
  // either.
  if (request == nullptr) co_return;
  // A named awaiter: GCC 12 destroys a temporary one twice when the routine is destroyed while
  // it waits.
  const engine::WaitUntil finished{[request] { return request->isDone(); }};
  co_await finished;
  const std::optional<ChartBoostCredentials> credentials =
      RecordFromRequest<ChartBoostCredentials>(request, serverlink, "ChartboostManager");
  // With no usable document the choice stays on the first game, and showchartBoost can still start
  // the picture download later.
  if (!credentials) co_return;
  ApplyCredentials(*credentials);
  StartCoroutine(DownloadChartBoostImage());
}

void ChartboostManager::ApplyCredentials(const ChartBoostCredentials& credentials) {
  const std::string first = credentials.FirstGameBundleID.value_or("");
  // When FirstGameBundleID equals the running app's identifier the flag turns false, which selects
  // Gameurl2 here and ChartboostSecondImageLink in the download.
  firstChartboostImageFlag = first != engine::Application::identifier();
  const std::optional<std::string>& link =
      firstChartboostImageFlag ? credentials.Gameurl1 : credentials.Gameurl2;
  const std::string chosen = link.value_or("");
  if (!IsAllowedLink(chosen)) {
    foundation::DebugExtensions::LogError(
        "ChartboostManager: ignored a store link that is not http, https or market: \"" +
        Printable(chosen) + "\"");
    // A refused link leaves GameURL as it was; the picture choice made above still stands.
    return;
  }
  GameURL = chosen;
}

engine::Routine ChartboostManager::DownloadChartBoostImage() {
  if (!Reachable()) {
    foundation::DebugExtensions::Log("internet is not available for images downloading");
    co_return;
  }
  net::HttpClient* client = PromoHttpClient(Who);
  if (client == nullptr) co_return;
  std::shared_ptr<net::HttpRequest> request =
      client->Get(firstChartboostImageFlag ? ChartboostImageLink : ChartboostSecondImageLink,
                  net::BodyKind::Image);
  // The lambda holds its own shared_ptr, so the request stays alive for as long as the routine is
  // waiting on it.
  const engine::WaitUntil finished{[request] { return request->isDone(); }};
  co_await finished;
  std::string error;
  std::shared_ptr<render::UiTexture> picture = PictureFromRequest(*request, &error);
  request.reset();
  // A failed download leaves isImageDownloaded unset, so the next showchartBoost tries again.
  if (picture == nullptr) {
    foundation::DebugExtensions::Log(error);
    co_return;
  }
  if (ui::Image* image = ChartboostImage.get()) image->sprite = std::move(picture);
  isImageDownloaded = true;
}

void ChartboostManager::showchartBoost() {
  if (!Reachable()) {
    foundation::DebugExtensions::Log("internet is not available");
    return;
  }
  if (isImageDownloaded) {
    if (engine::GameObject* popup = ChartboostBg.get()) popup->SetActive(true);
    return;
  }
  // This only starts the download; nothing opens the popup when it ends, so the user has to ask
  // again.
  StartCoroutine(DownloadChartBoostImage());
}

void ChartboostManager::GoToPlayStore() {
  CloseChartBoost();
  OpenPromotedLink(GameURL, Who);
}

// Hides the popup but keeps the picture and its flag, so reopening needs no new download.
void ChartboostManager::CloseChartBoost() {
  if (engine::GameObject* popup = ChartboostBg.get()) popup->SetActive(false);
}

}  // namespace trailhead::promo
