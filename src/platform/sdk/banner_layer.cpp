/*
 * Draws test banners on one canvas, made on first use, and reports the space they take at the top
 * of the window. Each banner is kept under a key with its look, visibility and objects; Build
 * creates the objects and Refresh sizes and places them. Refresh also runs every frame, so a
 * resized window is followed without a rebuild. It works out the top inset from zero each time, so
 * hiding or removing a banner gives its space back.
 */
#include "platform/sdk/banner_layer.h"

#include <algorithm>
#include <utility>

#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::sdk {
namespace {

using ui::UiColors;
using ui::UiFactory;

constexpr float PhoneShortSideDp = 411.0f;

ui::RectTransform& Rect(engine::GameObject& object) {
  return *object.GetComponent<ui::RectTransform>();
}

// The anchor of a slot: x from the left, y from the bottom, 0 to 1.
glm::vec2 AnchorOf(BannerSlot slot) {
  switch (slot) {
    case BannerSlot::TopLeft:
      return {0.0f, 1.0f};
    case BannerSlot::TopRight:
      return {1.0f, 1.0f};
    case BannerSlot::Bottom:
      return {0.5f, 0.0f};
    case BannerSlot::BottomLeft:
      return {0.0f, 0.0f};
    case BannerSlot::BottomRight:
      return {1.0f, 0.0f};
    case BannerSlot::Center:
      return {0.5f, 0.5f};
    case BannerSlot::Top:
    case BannerSlot::TopCenter:
      break;
  }
  return {0.5f, 1.0f};
}

// Asks AnchorOf instead of listing slots, so the two cannot disagree about which ones are at the
// top.
bool AtTop(BannerSlot slot) { return AnchorOf(slot).y >= 1.0f; }

}  // namespace

BannerLayer::BannerLayer(engine::Engine& engine) : engine_(engine) {}

BannerLayer::~BannerLayer() = default;

float BannerLayer::pixelsPerDp() const {
  const engine::Resolution window = engine_.display().window;
  // At least 1, so the density is never zero when SizeFor divides by it.
  const int shortSide = std::max(1, std::min(window.width, window.height));
  return static_cast<float>(shortSide) / PhoneShortSideDp;
}

glm::vec2 BannerLayer::SizeFor(const BannerLook& look) const {
  const engine::Resolution window = engine_.display().window;
  const float density = pixelsPerDp();
  float height = static_cast<float>(look.heightDp);
  // A negative height picks one from the window's height in dp. A 1280x720 window has a density of
  // about 1.75 and is 411 dp high, giving 50 dp or about 88 pixels; 1080x1920 is about 731 dp high
  // and gets 90 dp.
  if (look.heightDp < 0) {
    const float windowDp = static_cast<float>(window.height) / density;
    height = windowDp <= 400.0f ? 32.0f : windowDp <= 720.0f ? 50.0f : 90.0f;
  }
  // A negative width means the whole window. Otherwise 320 dp at 1280x720 is about 561 pixels, and
  // the return below caps the result at the window's width.
  const float width = look.widthDp < 0 ? static_cast<float>(window.width)
                                       : static_cast<float>(look.widthDp) * density;
  return {std::min(width, static_cast<float>(window.width)), height * density};
}

glm::vec2 BannerLayer::PixelSize(const std::string& key) const {
  const auto it = banners_.find(key);
  return it != banners_.end() ? SizeFor(it->second.look) : glm::vec2(0.0f);
}

void BannerLayer::EnsureCanvas() {
  if (canvas_) return;
  ui::Canvas& canvas = UiFactory::CreateCanvas(StandInAdScreens::BannerCanvas, SortingOrder);
  engine_.DontDestroyOnLoad(canvas.gameObject());
  canvas_ = &canvas.gameObject();
}

void BannerLayer::Build(Banner& banner) {
  EnsureCanvas();
  // The old row goes first, so a second Put on the same key replaces the banner and does not leave
  // two.
  if (banner.row) engine_.DestroyImmediate(*banner.row);
  const BannerLook& look = banner.look;
  // The row carries the background colour across the window's width, as the network's own
  // banner container does; it lets the pointer through where it is transparent.
  ui::Image& row =
      UiFactory::CreateImage("TestBannerRow", *canvas_, glm::vec2(0.0f), look.background);
  row.raycastTarget = look.background.a > 0.0f;
  ui::Image& bar = UiFactory::CreateImage("TestBanner", row.gameObject(), glm::vec2(0.0f),
                                          UiColors::Rgb(0xF4F6F8));
  ui::Image& stripe = UiFactory::CreateImage("TestBannerStripe", bar.gameObject(), glm::vec2(0.0f),
                                             UiColors::CoinGold());
  Rect(stripe.gameObject()).SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  Rect(stripe.gameObject()).pivot = {0.0f, 0.5f};
  ui::Text& label =
      UiFactory::CreateText("TestBannerLabel", bar.gameObject(),
                            "Test banner · " + look.network + "\n" + look.adUnitId, 28.0f);
  label.color = UiColors::PrimaryText();
  label.bestFit = true;
  label.minFontSize = 8.0f;
  Rect(label.gameObject()).FillParent(4.0f);
  banner.row = &row.gameObject();
  banner.bar = &bar.gameObject();
  // The flag outlives a rebuild, so a Put on a hidden banner leaves it hidden.
  row.gameObject().SetActive(banner.visible);
}

void BannerLayer::Put(const std::string& key, BannerLook look) {
  Banner& banner = banners_[key];
  banner.look = std::move(look);
  Build(banner);
  Refresh();
}

void BannerLayer::SetVisible(const std::string& key, bool visible) {
  const auto it = banners_.find(key);
  if (it == banners_.end()) return;
  it->second.visible = visible;
  if (it->second.row) it->second.row->SetActive(visible);
  Refresh();
}

// Recolours the existing row in place. Size and position do not depend on the colour, so no
// Refresh is needed, but the raycast rule has to match the one in Build.
void BannerLayer::SetBackground(const std::string& key, glm::vec4 color) {
  const auto it = banners_.find(key);
  if (it == banners_.end()) return;
  it->second.look.background = color;
  if (it->second.row) {
    auto* row = it->second.row->GetComponent<ui::Image>();
    row->color = color;
    row->raycastTarget = color.a > 0.0f;
  }
}

void BannerLayer::Remove(const std::string& key) {
  const auto it = banners_.find(key);
  if (it == banners_.end()) return;
  if (it->second.row) engine_.DestroyImmediate(*it->second.row);
  banners_.erase(it);
  Refresh();
}

bool BannerLayer::visible(const std::string& key) const {
  const auto it = banners_.find(key);
  return it != banners_.end() && it->second.visible;
}

void BannerLayer::BeginFrame() { Refresh(); }

void BannerLayer::Refresh() {
  float topInset = 0.0f;
  const engine::Resolution window = engine_.display().window;
  ui::Canvas* canvas = canvas_ ? canvas_->GetComponent<ui::Canvas>() : nullptr;
  const float scale =
      canvas != nullptr ? canvas->ScaleFactorFor({window.width, window.height}) : 1.0f;
  for (auto& [key, banner] : banners_) {
    if (!banner.row || !banner.bar) continue;
    const glm::vec2 pixels = SizeFor(banner.look);
    // Layout works in canvas units: at a scale of 2, a banner 100 pixels high gets 50 units and
    // still covers 100 pixels.
    const glm::vec2 units = pixels / scale;
    const glm::vec2 anchor = AnchorOf(banner.look.slot);
    ui::RectTransform& row = Rect(*banner.row);
    // The row spans the full width, with anchor and pivot at the same height. A bottom row
    // therefore grows up from the lower edge and a top row hangs down from the upper one.
    row.anchorMin = {0.0f, anchor.y};
    row.anchorMax = {1.0f, anchor.y};
    row.pivot = {0.5f, anchor.y};
    row.anchoredPosition = {0.0f, 0.0f};
    row.sizeDelta = {0.0f, units.y};
    Rect(*banner.bar).Place({anchor.x, 0.5f}, units);
    // The stripe is found as the bar's first child, so Build must create it before the label. Its
    // width is 12% of the height but at least 4: 50 units give 6, and 20 give 4.
    if (auto* stripe = banner.bar->children().empty() ? nullptr : banner.bar->children()[0].get())
      Rect(*stripe).sizeDelta = {std::max(4.0f, units.y * 0.12f), 0.0f};
    // Top banners share the edge and do not stack, so the tallest visible one decides: 50 and 90
    // pixels give 90. The inset is in pixels, not canvas units.
    if (banner.visible && AtTop(banner.look.slot)) topInset = std::max(topInset, pixels.y);
  }
  engine_.display().bannerTopInset = topInset;
}

}  // namespace trailhead::sdk
