/*
 * Fills and shows the large panel, where all available icons appear together instead of rotating.
 * Enabling it copies the data and shows it at once, then schedules the inherited poll, which calls
 * this class's RecheckForData and showIcons until the feed is complete.
 */
#include "promo/custom_native_advance_ad_auto_loader.h"

#include <cstddef>
#include <string>

#include "promo/json_parsing.h"
#include "promo/promo_network.h"

namespace trailhead::promo {
namespace {

constexpr float FirstPollSeconds = 1.0f;

// A document's text is data: its tags must show as typed, never turn into colours.
void ShowPlain(const std::vector<std::string>& texts,
               const std::vector<engine::Ref<ui::Text>>& fields) {
  // Stops at the shorter array; fields beyond the texts keep what they show.
  for (std::size_t i = 0; i < texts.size() && i < fields.size(); ++i) {
    if (ui::Text* field = fields[i].get()) {
      field->richText = false;
      field->text = texts[i];
    }
  }
}

}  // namespace

void CustomNativeAdvanceAdAutoLoader::OnEnable() {
  PickList();
  RecheckForData();
  showIcons();
  Invoke("CheckForAllImagesToDownload", FirstPollSeconds);
}

void CustomNativeAdvanceAdAutoLoader::RecheckForData() {
  // The base copies links and pictures; only the texts are added here.
  CustomNativeAdView::RecheckForData();
  const JsonParsing* feed = Feed();
  if (feed == nullptr) return;
  ShowPlain(feed->gameNames, GameNamesArray);
  ShowPlain(feed->gameDescriptions, GameDescriptionArray);
}

void CustomNativeAdvanceAdAutoLoader::showIcons() {
  if (!Reachable()) return;
  if (engine::GameObject* body = IconObject.get()) body->SetActive(true);
  // Slots without a picture are left as they are, and a later poll activates them once theirs has
  // arrived.
  for (const engine::Ref<ui::Image>& slot : GameImageArray)
    if (HasPicture(slot)) slot->gameObject().SetActive(true);
}

void CustomNativeAdvanceAdAutoLoader::HideIcons() {
  if (engine::GameObject* body = IconObject.get()) body->SetActive(false);
}

}  // namespace trailhead::promo
