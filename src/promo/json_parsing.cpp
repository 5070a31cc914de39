/*
 * Acts as the source of one promotion list: it downloads links, texts and pictures and keeps them
 * for the views to copy. Start launches three independent routines, so their results can land in
 * any order and each is stored without waiting for the others. A failed download leaves the stored
 * values in place. It can also rotate its own icons, a cycle of named steps in which each
 * schedules its successor.
 */
#include "promo/json_parsing.h"

#include <memory>
#include <optional>

#include "foundation/debug_extensions.h"
#include "platform/net/http_client.h"
#include "promo/promo_network.h"

namespace trailhead::promo {
namespace {

constexpr float StepSeconds = 4.0f;
constexpr const char* Who = "JsonParsing";
const std::array<const char*, 5> StepNames{"ChangeGame1", "ChangeGame2", "ChangeGame3",
                                           "ChangeGame4", "ChangeGame5"};

}  // namespace

JsonParsing::JsonParsing() {
  // Registers a name for each step, since Invoke finds the callback by name; capturing the step by
  // value ties each name to its number.
  for (int step = 1; step <= 5; ++step)
    RegisterInvokable(StepNames[step - 1], [this, step] { ChangeGame(step); });
}

// The writable form, through which ApplyCredentials stores links by position; the const form below
// serves readers.
std::array<std::string*, 5> JsonParsing::Links() {
  return {&Game1UrlWithoutInternet, &Game2UrlWithoutInternet, &Game3UrlWithoutInternet,
          &Game4UrlWithoutInternet, &Game5UrlWithoutInternet};
}

std::array<const std::string*, 5> JsonParsing::Links() const {
  return {&Game1UrlWithoutInternet, &Game2UrlWithoutInternet, &Game3UrlWithoutInternet,
          &Game4UrlWithoutInternet, &Game5UrlWithoutInternet};
}

void JsonParsing::Start() {
  foundation::DebugExtensions::Log("start from json parsing");
  StartCoroutine(ReadDataFromURL());
  StartCoroutine(ReadDataFromURLForNameAndDescription());
  StartCoroutine(DownloadImages());
}

engine::Routine JsonParsing::ReadDataFromURL() {
  std::shared_ptr<net::HttpRequest> request = RequestPromoDocument(ServerUrlForLinks, Who);
  if (request == nullptr) co_return;
  // A named awaiter: GCC 12 destroys a temporary one twice when the routine is destroyed while
  // it waits.
  const engine::WaitUntil finished{[request] { return request->isDone(); }};
  co_await finished;
  const std::optional<Credentials> credentials =
      RecordFromRequest<Credentials>(request, ServerUrlForLinks, "JsonParsing");
  // Without a valid record the links keep their present values.
  if (credentials) ApplyCredentials(*credentials);
}

engine::Routine JsonParsing::ReadDataFromURLForNameAndDescription() {
  std::shared_ptr<net::HttpRequest> request =
      RequestPromoDocument(ServerUrlForNameAndDescription, Who);
  if (request == nullptr) co_return;
  // The waiting lambda shares ownership of the request, which therefore outlives the wait whatever
  // else releases it.
  const engine::WaitUntil finished{[request] { return request->isDone(); }};
  co_await finished;
  const std::optional<NamesAndDescription> names = RecordFromRequest<NamesAndDescription>(
      request, ServerUrlForNameAndDescription, "JsonParsing");
  if (names) ApplyNamesAndDescription(*names);
}

engine::Routine JsonParsing::DownloadImages() {
  // Tested once, before the loop; a connection lost later shows up as failures of single pictures.
  if (!Reachable()) {
    foundation::DebugExtensions::Log("internet is not available for images downloading");
    co_return;
  }
  net::HttpClient* client = PromoHttpClient(Who);
  if (client == nullptr) co_return;
  // Pictures are fetched one after another: the next request is made only when the previous one
  // has finished. Address i belongs to slot i, so the order of the addresses decides which icon
  // gets which picture.
  for (std::size_t i = 0; i < GameImagesURLs.size(); ++i) {
    // Checked before the request is made. With six addresses and five slots, five pictures are
    // fetched and the sixth pass logs and ends the routine.
    if (i >= GameImageArray.size()) {
      // More addresses than slots: the rest have nowhere to go.
      foundation::DebugExtensions::LogError(
          "JsonParsing: " + std::to_string(GameImagesURLs.size()) + " image addresses for " +
          std::to_string(GameImageArray.size()) + " icon slots; the rest are not fetched");
      co_return;
    }
    std::shared_ptr<net::HttpRequest> request =
        client->Get(GameImagesURLs[i], net::BodyKind::Image);
    const engine::WaitUntil finished{[request] { return request->isDone(); }};
    co_await finished;
    std::string error;
    std::shared_ptr<render::UiTexture> picture = PictureFromRequest(*request, &error);
    request.reset();
    // One failed picture does not stop the rest; its slot keeps the sprite it had.
    if (picture == nullptr) {
      foundation::DebugExtensions::Log(error);
      continue;
    }
    if (ui::Image* slot = GameImageArray[i].get()) slot->sprite = std::move(picture);
  }
}

// Runs through the whole address list again, including slots that already hold a picture.
void JsonParsing::DownloadImagesHandler() { StartCoroutine(DownloadImages()); }

void JsonParsing::ApplyCredentials(const Credentials& credentials) {
  const std::array<std::string*, 5> links = Links();
  const auto read = credentials.Links();
  // The document has four links and this object five, so the fifth is never changed here.
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::optional<std::string>& link = *read[i];
    // An absent key is skipped silently, while a refused link is logged; both keep the stored
    // value.
    if (!link) continue;
    if (!IsAllowedLink(*link)) {
      foundation::DebugExtensions::LogError("JsonParsing: ignored link " + std::to_string(i + 1) +
                                            ", which is not http, https or market: \"" +
                                            Printable(*link) + "\"");
      continue;
    }
    *links[i] = *link;
  }
}

void JsonParsing::ApplyNamesAndDescription(const NamesAndDescription& names) {
  // Grows the lists to at least four so the indexing below stays in bounds; longer lists keep
  // their extra entries.
  if (gameNames.size() < 4) gameNames.resize(4);
  if (gameDescriptions.size() < 4) gameDescriptions.resize(4);
  const auto readNames = names.Names();
  const auto readDescriptions = names.Descriptions();
  // The first dereference reaches the optional, the second its string. Names and descriptions are
  // tested separately, so a document may replace a game's name and leave its description alone.
  for (std::size_t i = 0; i < 4; ++i)
    if (*readNames[i]) gameNames[i] = **readNames[i];
  for (std::size_t i = 0; i < 4; ++i)
    if (*readDescriptions[i]) gameDescriptions[i] = **readDescriptions[i];
}

void JsonParsing::showIcons() {
  // When offline, the icons are not activated and the rotation is not started.
  if (!Reachable()) return;
  if (engine::GameObject* icons = IconObject.get()) icons->SetActive(true);
  ChangeGame1();
}

void JsonParsing::HideIcons() {
  // The pending step is left to run, as the rotation does not stop by itself.
  if (engine::GameObject* icons = IconObject.get()) icons->SetActive(false);
}

void JsonParsing::ChangeGame1() { ChangeGame(1); }
void JsonParsing::ChangeGame2() { ChangeGame(2); }
void JsonParsing::ChangeGame3() { ChangeGame(3); }
void JsonParsing::ChangeGame4() { ChangeGame(4); }
void JsonParsing::ChangeGame5() { ChangeGame(5); }

// Expects a step from 1 to 5. Unlike the views' rotation, it does not test for a picture, so an
// empty slot gets its full turn. After step 5 the remainder is 0, which leads back to
// "ChangeGame1".
void JsonParsing::ChangeGame(int step) {
  foundation::DebugExtensions::Log(StepNames[step - 1]);
  GenaricURL = *Links()[step - 1];
  // With only four slots, step 5 passes index 4, which matches none, so all icons are hidden for
  // that turn.
  EnableDisableImages(step - 1);
  Invoke(StepNames[step % 5], StepSeconds);
}

void JsonParsing::EnableDisableImages(int EnableIndex) {
  for (std::size_t i = 0; i < GameImageArray.size(); ++i)
    if (ui::Image* slot = GameImageArray[i].get())
      slot->gameObject().SetActive(static_cast<int>(i) == EnableIndex);
}

void JsonParsing::ShowGame() {
  foundation::DebugExtensions::Log("GenaricURL" + GenaricURL);
  // Opens the link stored by the latest step, which belongs to the slot that step selected.
  OpenPromotedLink(GenaricURL, Who);
}

}  // namespace trailhead::promo
