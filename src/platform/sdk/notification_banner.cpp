/*
 * Builds a hidden card once, then reuses it for queued messages, one at a time and in order of
 * arrival. A new message starts at once if the card is idle; otherwise it waits until the frame
 * update finds the current one's time is up. Both paths go through the same step, which either
 * fills the card and sets a new deadline or, with nothing waiting, hides it and marks the banner
 * idle.
 */
#include "platform/sdk/notification_banner.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/sdk/overlay_order.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::sdk {
namespace {

using ui::UiColors;

constexpr glm::vec2 CardSize{1160.0f, 172.0f};
constexpr float TopMargin = 28.0f;
constexpr float IconSize = 108.0f;
constexpr float Padding = 32.0f;
constexpr float RimWidth = 4.0f;

// Takes no raycasts, so the banner does not catch touches meant for the game under it.
ui::Image& Rounded(const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                   glm::vec2 size, glm::vec2 offset, const glm::vec4& color,
                   const ui::RoundedSprite& sprite) {
  ui::Image& image = ui::UiFactory::CreateImage(name, parent, size, color);
  image.gameObject().GetComponent<ui::RectTransform>()->Place(anchor, size, offset);
  image.sprite = sprite.texture;
  image.border = sprite.border;
  image.raycastTarget = false;
  return image;
}

// Keeps text on one line and lets it shrink to 60% of its size, so a 42 title can go down to 25.2.
// Rich text is off, so markup in a message is shown as written.
ui::Text& Label(const std::string& name, engine::GameObject& parent, const std::string& content,
                float fontSize, ui::TextAnchor alignment, const glm::vec4& color) {
  ui::Text& text = ui::UiFactory::CreateText(name, parent, content, fontSize, alignment);
  text.color = color;
  text.wrap = false;
  text.bestFit = true;
  text.minFontSize = fontSize * 0.6f;
  text.richText = false;
  text.raycastTarget = false;
  return text;
}

}  // namespace

void NotificationBanner::Awake() {
  engine::GameObject& root = gameObject();
  if (root.GetComponent<ui::RectTransform>() == nullptr) root.AddComponent<ui::RectTransform>();
  root.AddComponent<ui::Canvas>().sortingOrder = NotificationBannerSortingOrder;

  const ui::RoundedSprite card = ui::MakeRoundedRectSprite(36);
  const ui::RoundedSprite icon = ui::MakeRoundedRectSprite(26);
  // An orange rim tells the banner apart from the game's own dark panels below it; the card
  // is a touch more opaque than they are, since it floats over the moving world.
  const glm::vec2 rimSize = CardSize + glm::vec2(2.0f * RimWidth);
  engine::GameObject& rim = Rounded("NotificationBannerCard", root, {0.5f, 1.0f}, rimSize,
                                    {0.0f, -TopMargin}, UiColors::PrimaryButton(), card)
                                .gameObject();
  // The rim is the parent of the whole card, so switching it alone shows or hides everything.
  card_ = rim;
  engine::GameObject& cardObject = Rounded("Card", rim, {0.5f, 0.5f}, CardSize, {0.0f, 0.0f},
                                           UiColors::Rgb(0x101820, 0.97f), card)
                                       .gameObject();

  engine::GameObject& badge = Rounded("BannerIcon", cardObject, {0.0f, 0.5f}, {IconSize, IconSize},
                                      {Padding, 0.0f}, UiColors::PrimaryButton(), icon)
                                  .gameObject();
  ui::Text& mark =
      Label("Mark", badge, "T", 64.0f, ui::TextAnchor::MiddleCenter, UiColors::PrimaryText());
  mark.fontStyle = ui::FontStyle::Bold;

  // Padding, icon and padding again: 32 + 108 + 32 = 172.
  const float textLeft = Padding * 2.0f + IconSize;
  engine::GameObject& column = ui::UiFactory::CreateObject("BannerText", cardObject);
  auto& rect = *column.GetComponent<ui::RectTransform>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {0.0f, 0.5f};
  // The anchors stretch with the card, so these are amounts taken off its size: 1160 - 204 leaves
  // 956 wide, from 172 to 1128, and 172 - 52 leaves 120 high.
  rect.sizeDelta = {-(textLeft + Padding), -2.0f * 26.0f};
  rect.anchoredPosition = {textLeft, 0.0f};

  ui::Text& title = Label("Title", column, "", 42.0f, ui::TextAnchor::UpperLeft, UiColors::White());
  title.fontStyle = ui::FontStyle::Bold;
  title_ = title;
  ui::Text& body =
      Label("Body", column, "", 34.0f, ui::TextAnchor::LowerLeft, UiColors::Rgb(0xC9D3DD));
  body_ = body;

  rim.SetActive(false);
}

void NotificationBanner::Show(const std::string& title, const std::string& body) {
  waiting_.push_back({title, body});
  // The entry is queued first because ShowNext takes its message from the queue.
  if (!showing_) ShowNext();
}

void NotificationBanner::Update() {
  if (showing_ && engine::Time::realtimeSinceStartup() >= hideAt_) ShowNext();
}

void NotificationBanner::ShowNext() {
  if (waiting_.empty()) {
    // Without this reset, a later Show would only queue its message.
    showing_ = false;
    shownTitle_.clear();
    shownBody_.clear();
    if (card_) card_->SetActive(false);
    return;
  }
  // Moved out before the pop, which destroys the queue's element.
  Entry next = std::move(waiting_.front());
  waiting_.pop_front();
  shownTitle_ = std::move(next.title);
  shownBody_ = std::move(next.body);
  if (title_) title_->text = shownTitle_;
  if (body_) body_->text = shownBody_;
  if (card_) card_->SetActive(true);
  showing_ = true;
  // Counted from the moment of showing: a banner shown at 10.0 gives way at the first update from
  // 14.0 on.
  hideAt_ = engine::Time::realtimeSinceStartup() + ShowSeconds;
}

}  // namespace trailhead::sdk
