/*
 * Copies links and pictures from a list's feed into a view and rotates through the filled slots
 * with named, timed steps. PickList sets the index that Feed uses, RecheckForData copies by
 * position, and ChangeGame shows one slot and schedules the next step. Because the view works on
 * copies, data that reaches the feed later appears only after another RecheckForData, which the
 * rotation and the poll both perform.
 */
#include "promo/custom_native_ad_view.h"

#include <cstddef>
#include <utility>

#include "foundation/debug_extensions.h"
#include "promo/custom_cross_promotional_reference_container.h"
#include "promo/json_parsing.h"
#include "promo/promo_network.h"

namespace trailhead::promo {
namespace {

constexpr float ShownSeconds = 4.0f;
constexpr float SkipSeconds = 0.2f;
constexpr float PollSeconds = 1.0f;
// Used both to register and to schedule, so the two always agree; step n has index n - 1.
const std::array<const char*, 5> StepNames{"ChangeGame1", "ChangeGame2", "ChangeGame3",
                                           "ChangeGame4", "ChangeGame5"};

}  // namespace

CustomNativeAdView::CustomNativeAdView(std::string who) : who_(std::move(who)) {
  // The step is captured by value, so each registered name keeps its own number after the loop
  // ends.
  for (int step = 1; step <= 5; ++step)
    RegisterInvokable(StepNames[step - 1], [this, step] { ChangeGame(step); });
  RegisterInvokable("CheckForAllImagesToDownload", [this] { CheckForAllImagesToDownload(); });
}

// Pointers into this object in slot order, valid only while the view exists.
std::array<const std::string*, 5> CustomNativeAdView::links() const {
  return {&Game1UrlWithoutInternet, &Game2UrlWithoutInternet, &Game3UrlWithoutInternet,
          &Game4UrlWithoutInternet, &Game5UrlWithoutInternet};
}

std::array<std::string*, 5> CustomNativeAdView::ownLinks() {
  return {&Game1UrlWithoutInternet, &Game2UrlWithoutInternet, &Game3UrlWithoutInternet,
          &Game4UrlWithoutInternet, &Game5UrlWithoutInternet};
}

void CustomNativeAdView::OnDisable() {
  // Cancelled first, so that no pending step can show an icon again after the view is hidden.
  CancelInvoke();
  HideIcons();
}

void CustomNativeAdView::PickList() {
  const int index = ListIndex(customPrmotionalListNo);
  if (index >= 0) listNoToGo = index;
}

JsonParsing* CustomNativeAdView::Feed() const {
  CustomCrossPromotionalReferenceContainer* container =
      CustomCrossPromotionalReferenceContainer::Instance();
  // A missing container and an unregistered feed both end as nullptr, with the same log line.
  JsonParsing* feed = container != nullptr ? container->Feed(listNoToGo) : nullptr;
  if (feed == nullptr)
    foundation::DebugExtensions::LogError(who_ + ": no promotion feed for list " +
                                          std::to_string(listNoToGo + 1));
  return feed;
}

bool CustomNativeAdView::HasPicture(const engine::Ref<ui::Image>& slot) {
  return slot && slot->sprite != nullptr;
}

void CustomNativeAdView::RecheckForData() {
  JsonParsing* feed = Feed();
  if (feed == nullptr) return;
  const std::array<std::string*, 5> own = ownLinks();
  // std::as_const selects the const overload of Links, whose array type matches this one.
  const std::array<const std::string*, 5> fed = std::as_const(*feed).Links();
  for (std::size_t i = 0; i < own.size(); ++i) *own[i] = *fed[i];
  // A view with fewer slots than its feed shows the first ones; the rest have nowhere to go.
  for (std::size_t i = 0; i < feed->GameImageArray.size() && i < GameImageArray.size(); ++i) {
    ui::Image* slot = GameImageArray[i].get();
    const ui::Image* source = feed->GameImageArray[i].get();
    if (slot != nullptr) slot->sprite = source != nullptr ? source->sprite : nullptr;
  }
}

// Examines the feed's slots, not this view's copies. A fifth picture is not waited for.
bool CustomNativeAdView::AllImagesToDownloaded() const {
  const JsonParsing* feed = Feed();
  if (feed == nullptr || feed->GameImageArray.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (!HasPicture(feed->GameImageArray[i])) return false;
  return true;
}

void CustomNativeAdView::CheckForAllImagesToDownload() {
  // Read before the copy, so when it is true the copy that follows already holds all four pictures
  // and polling can stop.
  const bool complete = AllImagesToDownloaded();
  RecheckForData();
  showIcons();
  if (!complete) Invoke("CheckForAllImagesToDownload", PollSeconds);
}

void CustomNativeAdView::ChangeGame1() { ChangeGame(1); }
void CustomNativeAdView::ChangeGame2() { ChangeGame(2); }
void CustomNativeAdView::ChangeGame3() { ChangeGame(3); }
void CustomNativeAdView::ChangeGame4() { ChangeGame(4); }
void CustomNativeAdView::ChangeGame5() { ChangeGame(5); }

void CustomNativeAdView::ChangeGame(int step) {
  const std::size_t slot = static_cast<std::size_t>(step - 1);
  // The remainder wraps the cycle: step 4 gives index 4, "ChangeGame5", and step 5 gives index 0,
  // "ChangeGame1".
  const char* next = StepNames[static_cast<std::size_t>(step % 5)];
  // Pictures that arrived since the last copy are picked up twice a cycle.
  if (step == 4) RecheckForData();
  if (slot < GameImageArray.size() && HasPicture(GameImageArray[slot])) {
    // The link changes together with the visible icon, so ShowGame opens the game on display. An
    // empty slot changes neither, and the previous icon stays up during the short skip. With four
    // of five pictures present, a cycle lasts 4 × 4 + 0.2 = 16.2 s.
    GenaricURL = *ownLinks()[slot];
    EnableDisableImages(step - 1);
    Invoke(next, ShownSeconds);
  } else {
    Invoke(next, SkipSeconds);
  }
  if (step == 5) RecheckForData();
}

// An index that matches no slot hides them all.
void CustomNativeAdView::EnableDisableImages(int EnableIndex) {
  for (std::size_t i = 0; i < GameImageArray.size(); ++i)
    if (ui::Image* slot = GameImageArray[i].get())
      slot->gameObject().SetActive(static_cast<int>(i) == EnableIndex);
}

void CustomNativeAdView::ShowGame() {
  foundation::DebugExtensions::Log("GenaricURL" + GenaricURL);
  OpenPromotedLink(GenaricURL, who_);
}

void CustomNativeAdView::ShowGameWithId(int id) {
  if (id < 0 || id > 3) return;
  // Uses the copied link for the id, so the result does not depend on the rotation.
  OpenPromotedLink(*links()[static_cast<std::size_t>(id)], who_);
}

}  // namespace trailhead::promo
