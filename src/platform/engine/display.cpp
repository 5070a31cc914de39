/*
 * Answers questions about resolution, insets, quality and graphics memory from the current
 * engine's DisplayState, and records requests there for the renderer. The static methods go
 * through Current(), while ViewResolution and InsetsFor work only from the values they are given.
 */
#include "platform/engine/display.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace trailhead::engine {
namespace {
// Without an engine, reads and writes share one static state, so a setter's value can still be
// read back.
DisplayState& Current() {
  static DisplayState idle;
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->display() : idle;
}
}  // namespace

const std::array<QualityLevel, 4>& QualityLevels() {
  static const std::array<QualityLevel, 4> levels{{
      {"Low", 0.7f, 0.35f, 0, false},
      {"Medium", 0.85f, 0.6f, 0, false},
      {"High", 1.0f, 0.85f, 2, false},
      {"Ultra", 1.0f, 1.0f, 4, true},
  }};
  return levels;
}

Resolution ViewResolution(const DisplayState& display) {
  // At least 1, so that a window of size 0 causes no division by zero below.
  const int windowWidth = std::max(1, display.window.width);
  const int windowHeight = std::max(1, display.window.height);
  const Resolution& request = display.requestedRender;
  if (request.width <= 0 || request.height <= 0) return {windowWidth, windowHeight};
  // The larger share wins: a 1000 x 800 request in a 2000 x 1000 window gives max(0.5, 0.8) = 0.8,
  // so 1600 x 800.
  const float scale = std::min(
      1.0f, std::max(static_cast<float>(request.width) / static_cast<float>(windowWidth),
                     static_cast<float>(request.height) / static_cast<float>(windowHeight)));
  const auto scaled = [scale](int size) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
  };
  return {scaled(windowWidth), scaled(windowHeight)};
}

int Screen::width() { return ViewResolution(Current()).width; }

int Screen::height() { return ViewResolution(Current()).height; }

Resolution Screen::currentResolution() {
  const DisplayState& d = Current();
  if (d.native.width > 0 && d.native.height > 0) return d.native;
  return {1920, 1080};
}

bool Screen::fullScreen() { return Current().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  DisplayState& d = Current();
  // Raised to 1 because ViewResolution reads 0 as a wish to follow the window.
  d.requestedRender = {std::max(1, width), std::max(1, height)};
  d.fullScreen = fullScreen;
}

void Screen::SetKeepAwake(bool keepAwake) { Current().keepAwake = keepAwake; }

ScreenInsets SafeAreaPolicy::InsetsFor(Resolution window) const {
  const float width = static_cast<float>(std::max(1, window.width));
  const float height = static_cast<float>(std::max(1, window.height));
  ScreenInsets out = device;
  // With the default limit of 2.0, 2400 x 1080 (2.22) gets the wide insets and 1920 x 1080 (1.78)
  // keeps the device's own.
  if (width / height > wideAspect) {
    out.left = std::max(out.left, wide.left);
    out.top = std::max(out.top, wide.top);
    out.right = std::max(out.right, wide.right);
    out.bottom = std::max(out.bottom, wide.bottom);
  }
  // Bad settings (negative, or more than the screen) must still leave something to lay out.
  const auto limit = [](float value, float quarter) { return std::clamp(value, 0.0f, quarter); };
  // Opposite edges take at most a quarter each, so half the window remains: at 400 pixels wide, a
  // left inset of 120 becomes 100.
  out.left = limit(out.left, width * 0.25f);
  out.right = limit(out.right, width * 0.25f);
  out.top = limit(out.top, height * 0.25f);
  out.bottom = limit(out.bottom, height * 0.25f);
  return out;
}

ScreenInsets Screen::safeAreaInsets() { return SafeAreaInsetsFor(Current().window); }

ScreenInsets Screen::SafeAreaInsetsFor(Resolution window) {
  const DisplayState& d = Current();
  // The quarter limit is applied in here, before the top grows, so the final top inset may exceed
  // a quarter of the height.
  ScreenInsets insets = d.safeArea.InsetsFor(window);
  // What the ads keep at the top sits inside the screen's safe area, so it adds to it.
  insets.top += std::max({0.0f, d.bannerTopInset, d.reservedTopInset});
  return insets;
}

int QualitySettings::GetQualityLevel() { return Current().qualityLevel; }

void QualitySettings::SetQualityLevel(int level) {
  // A level outside the table moves to the nearest end: 7 becomes 3 and -1 becomes 0.
  Current().qualityLevel = std::clamp(level, 0, static_cast<int>(QualityLevels().size()) - 1);
}

int SystemInfo::graphicsMemorySize() { return Current().graphicsMemoryMB; }

}  // namespace trailhead::engine
