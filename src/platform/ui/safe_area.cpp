/*
 * Turns configured edge insets into the screen's safe-area policy, into child rects, and into a
 * strip held back for a bar along the top. The settings become two sets of insets and an aspect
 * threshold, and the engine's policy object built from them works out the insets for a given
 * window. SafeArea asks its own settings for those insets during layout and takes off what the
 * root canvas has kept already. TopBarReservation talks to the display directly, writing a
 * reserved height while enabled and zero when disabled.
 */
#include "platform/ui/safe_area.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/settings.h"
#include "platform/ui/canvas.h"

namespace trailhead::ui {
namespace {

// Reads four numbers below the path, such as "/ui/safeArea/left"; a missing one falls back to the
// matching edge of `fallback`, so a partly filled section is fine.
SafeAreaInsets ReadInsets(const engine::Settings& settings, const std::string& at,
                          const SafeAreaInsets& fallback) {
  const auto side = [&](const char* name, float value) {
    return static_cast<float>(settings.GetDouble(at + "/" + name, value));
  };
  return {side("left", fallback.left), side("top", fallback.top), side("right", fallback.right),
          side("bottom", fallback.bottom)};
}

engine::ScreenInsets ToScreen(const SafeAreaInsets& insets) {
  return {insets.left, insets.top, insets.right, insets.bottom};
}

// The outermost canvas: a canvas below another is laid out as part of it, so the outermost
// one is what decides whether the safe area has already been kept.
const Canvas* RootCanvasAbove(const engine::GameObject& object) {
  const Canvas* found = nullptr;
  for (const engine::GameObject* at = &object; at != nullptr; at = at->parent()) {
    // Each canvas met on the way up replaces the one before, so the last one found wins. The
    // object itself counts, and null means there is no canvas at all.
    if (const auto* canvas = at->GetComponent<Canvas>()) found = canvas;
  }
  return found;
}

}  // namespace

SafeAreaSettings SafeAreaSettings::FromSettings(const engine::Settings& settings) {
  SafeAreaSettings result;
  result.device = ReadInsets(settings, "/ui/safeArea", result.device);
  result.wide = ReadInsets(settings, "/ui/wideSafeArea", result.wide);
  result.wideAspect =
      static_cast<float>(settings.GetDouble("/ui/wideSafeArea/minAspect", result.wideAspect));
  return result;
}

engine::SafeAreaPolicy SafeAreaSettings::AsPolicy() const {
  return {ToScreen(device), wideAspect, ToScreen(wide)};
}

SafeAreaInsets SafeAreaSettings::InsetsFor(glm::ivec2 window) const {
  const engine::ScreenInsets out = AsPolicy().InsetsFor({window.x, window.y});
  return {out.left, out.top, out.right, out.bottom};
}

void ApplySafeAreaSettings(const engine::Settings& settings, engine::DisplayState& display) {
  display.safeArea = SafeAreaSettings::FromSettings(settings).AsPolicy();
}

void SafeArea::Arrange(const Rect& content, const std::vector<RectTransform*>& children,
                       std::vector<Rect>& out) const {
  const Canvas* canvas = RootCanvasAbove(gameObject());
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  // Without a canvas the layout assumes the reference window at scale 1. The stored insets are the
  // full ones, before the canvas's share is taken off.
  insets_ = settings.InsetsFor(canvas != nullptr ? canvas->windowSize() : glm::ivec2(1920, 1080));
  const engine::ScreenInsets kept =
      canvas != nullptr ? canvas->keptInsets() : engine::ScreenInsets{};
  // With 120 pixels wanted and 50 already kept, 70 are added; at a scale of 2 that is 35 canvas
  // units.
  const auto more = [](float wanted, float already) { return std::max(0.0f, wanted - already); };
  const float left = more(insets_.left, kept.left);
  const float top = more(insets_.top, kept.top);
  const float right = more(insets_.right, kept.right);
  const float bottom = more(insets_.bottom, kept.bottom);
  // The rect's y runs up, so the bottom inset moves the origin and the top one just shortens the
  // height. Oversized insets give an empty rect, not a negative one.
  const Rect inner{content.x + left / scale, content.y + bottom / scale,
                   std::max(0.0f, content.width - (left + right) / scale),
                   std::max(0.0f, content.height - (top + bottom) / scale)};
  for (std::size_t i = 0; i < children.size(); ++i) out.push_back(inner);
}

void TopBarReservation::Reserve(float pixels) {
  if (engine::Engine* engine = engine::Engine::Current())
    engine->display().reservedTopInset = pixels;
}

// Reserves at once instead of waiting for the next LateUpdate.
void TopBarReservation::OnEnable() { LateUpdate(); }

void TopBarReservation::LateUpdate() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return;
  const engine::Resolution window = engine->display().window;
  const auto* canvas = gameObject().GetComponent<Canvas>();
  const float scale =
      canvas != nullptr ? canvas->ScaleFactorFor({window.width, window.height}) : 1.0f;
  // The reservation is in window pixels: a height of 90 at scale 1.5 reserves 135. A negative
  // height reserves nothing.
  Reserve(std::max(0.0f, height) * scale);
}

void TopBarReservation::OnDisable() { Reserve(0.0f); }

}  // namespace trailhead::ui
