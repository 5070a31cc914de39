#pragma once

#include <array>
#include <string>

namespace trailhead::engine {

struct Resolution {
  int width = 0;
  int height = 0;
};

/// One engine quality level; the renderer reads these when it draws.
struct QualityLevel {
  std::string name;
  float resolutionScale = 1.0f;   // fraction of the render target's size actually drawn
  float particleFraction = 1.0f;  // share of each emitter's authored particle count
  int msaaSamples = 0;
  bool shadows = false;
};

/// The four engine quality levels, 0 (lowest) to 3.
const std::array<QualityLevel, 4>& QualityLevels();

/// Distances in from each edge of the window, pixels.
struct ScreenInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

/// What keeps controls clear of a screen's edges: the device's own insets, and a default for
/// screens wider than `wideAspect` (width / height), where a camera cut-out sits at a short
/// edge and the corners are rounded. Each edge keeps the larger of the two.
struct SafeAreaPolicy {
  ScreenInsets device;
  float wideAspect = 2.0f;
  ScreenInsets wide{120.0f, 24.0f, 120.0f, 24.0f};

  /// The insets for a window of this size, pixels; negative values read as 0, and none takes
  /// more than a quarter of the window's width or height. Pure; any thread.
  ScreenInsets InsetsFor(Resolution window) const;
};

/// The display and quality state an engine owns. The renderer applies the requests when it
/// draws; without a renderer they are only recorded.
struct DisplayState {
  Resolution native{1920, 1080};
  Resolution window{1920, 1080};
  Resolution requestedRender{0, 0};  // 0 × 0: follow the window
  bool fullScreen = false;
  bool keepAwake = false;
  int qualityLevel = 2;
  int graphicsMemoryMB = 4096;
  /// The screen's own safe area (cut-outs, rounded corners), window pixels, and the default
  /// for wide screens (the settings' "/ui/safeArea" and "/ui/wideSafeArea").
  SafeAreaPolicy safeArea;
  /// Window pixels that the ad banners shown at the top edge take (0 when none is shown).
  float bannerTopInset = 0.0f;
  /// Window pixels that a bar drawn across the top edge keeps for itself while it is shown
  /// (the black bar behind the banners); banners lie over it, so the larger of the two counts.
  float reservedTopInset = 0.0f;
};

/// Pixel size of the 3D view before the quality level's scale: the window, or for a
/// requested rendering resolution the window's shape scaled to the request along the side
/// where the request is the larger share of the window (never above the window), so a request
/// made for a screen of another shape keeps its detail and the picture is never stretched.
/// Pure; any thread.
Resolution ViewResolution(const DisplayState& display);

/// The screen, as the game sees it. Main thread only.
class Screen {
 public:
  /// Size in pixels of what the 3D view renders at (ViewResolution of the current display).
  static int width();
  static int height();
  /// The display's native mode, never 0 × 0.
  static Resolution currentResolution();
  static bool fullScreen();
  /// Asks for a 3D rendering resolution; the renderer clamps it to the window.
  static void SetResolution(int width, int height, bool fullScreen);
  /// Keeps the display awake while the game runs.
  static void SetKeepAwake(bool keepAwake);
  /// Where controls and labels may go, as insets from the window's edges in pixels: the
  /// screen's safe area, its top grown by the height of what the ads keep at the top edge
  /// (their banners, or the bar behind them, whichever is taller).
  static ScreenInsets safeAreaInsets();
  /// The same for a window of this size, pixels.
  static ScreenInsets SafeAreaInsetsFor(Resolution window);
};

class QualitySettings {
 public:
  static int GetQualityLevel();
  /// Clamped to 0..3.
  static void SetQualityLevel(int level);
};

class SystemInfo {
 public:
  /// Graphics memory in MB, from the driver where it reports it, else the settings.
  static int graphicsMemorySize();
};

}  // namespace trailhead::engine
