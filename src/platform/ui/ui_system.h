#pragma once

#include "platform/engine/engine.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/font_library.h"

namespace trailhead::ui {

/// Draws the UI: lays out every active canvas for the window and fills the overlay's draw
/// list, back to front (canvases by sorting order, then each tree parents first). It is the
/// renderer's overlay source, and a frame system only so that others find it through
/// `engine.FindSystem<UiSystem>()`; it owns the fonts. One per engine; the owner adds it
/// to the engine and to the renderer, and removes it from both before it goes.
/// Main thread only.
class UiSystem : public engine::FrameSystem, public render::OverlaySource {
 public:
  /// `engine` must outlive this.
  explicit UiSystem(engine::Engine& engine);

  /// The UI system added to the current engine, or nullptr.
  static UiSystem* current();

  FontLibrary& fonts() { return fonts_; }

  /// Appends this frame's UI for a window of that size (pixels) to `list`.
  void FillOverlay(render::UiDrawList& list, int windowWidth, int windowHeight) override;
  /// The same for the engine's window size (headless checks).
  void Fill(render::UiDrawList& list);

  struct Stats {
    int canvases = 0;
    int nodes = 0;
    int graphics = 0;
  };
  /// What the last fill drew.
  const Stats& lastStats() const { return stats_; }

 private:
  engine::Engine& engine_;
  FontLibrary fonts_;
  Stats stats_;
};

}  // namespace trailhead::ui
