#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/display.h"
#include "platform/ui/layout_group.h"

namespace trailhead::engine {
class Settings;
}

namespace trailhead::ui {

/// Window pixels kept clear at each edge of the screen (cut-outs, rounded corners).
struct SafeAreaInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

/// Where the insets come from: the device's own (all zero on desktop), and a default for
/// screens wider than `wideAspect` (width / height), where a camera cut-out sits at a short
/// edge and the corners are rounded. Each edge keeps the larger of the two. The screen's own
/// policy (`DisplayState::safeArea`) is one of these, applied from the settings at boot.
struct SafeAreaSettings {
  SafeAreaInsets device;
  float wideAspect = 2.0f;
  SafeAreaInsets wide{120.0f, 24.0f, 120.0f, 24.0f};

  /// Reads "/ui/safeArea" ("left", "top", "right", "bottom", pixels) and "/ui/wideSafeArea"
  /// (the same plus "minAspect"); what is missing keeps the values above. Main thread.
  static SafeAreaSettings FromSettings(const engine::Settings& settings);
  /// The insets for a window of this size, pixels; negative values read as 0, and none takes
  /// more than a quarter of the window's width or height.
  SafeAreaInsets InsetsFor(glm::ivec2 window) const;
  /// As the screen's policy, which canvases that keep in the safe area follow.
  engine::SafeAreaPolicy AsPolicy() const;
};

/// Makes the settings' safe area the screen's: what every canvas that keeps in the safe area
/// lays out inside (with the top kept for the ads). Main thread, at boot.
void ApplySafeAreaSettings(const engine::Settings& settings, engine::DisplayState& display);

/// Stretches each child over its object's rect less the safe-area insets of the window its
/// canvas is laid out for, so that everything placed inside keeps clear of the screen's
/// cut-outs. What its canvas already keeps clear (`Canvas::keepInSafeArea`) is not kept
/// again: each edge ends up with the larger of the two insets, never their sum. Put it on an
/// object that fills the screen. Main thread only.
class SafeArea final : public LayoutGroup {
 public:
  SafeAreaSettings settings;

  /// The insets of the last window laid out for, pixels.
  SafeAreaInsets insets() const { return insets_; }

  void Arrange(const Rect& content, const std::vector<RectTransform*>& children,
               std::vector<Rect>& out) const override;

 private:
  mutable SafeAreaInsets insets_;
};

/// Keeps the top `height` canvas units of the window out of the screen's safe area while it
/// is enabled, for a bar drawn across the top edge on its own canvas: canvases that keep in
/// the safe area lay out below it rather than under it. Put it on the bar's canvas object.
/// Main thread only.
class TopBarReservation final : public engine::Component {
 public:
  /// Canvas units, at the canvas's scale for the window.
  float height = 0.0f;

  void OnEnable() override;
  /// Follows the window's size (its scale) every frame, before the frame is laid out.
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Reserve(float pixels);
};

}  // namespace trailhead::ui
