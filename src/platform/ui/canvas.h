#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/display.h"
#include "platform/ui/rect_transform.h"

namespace trailhead::engine {
class Engine;
class GameObject;
}  // namespace trailhead::engine

namespace trailhead::ui {

class Graphic;

/// How a canvas turns its reference resolution into a scale for the window.
enum class ScreenMatchMode {
  /// Blends the width and height ratios by `matchWidthOrHeight` (0 width, 1 height).
  MatchWidthOrHeight,
  /// The smaller ratio: the whole reference area always fits, and the canvas grows along
  /// the longer side (a 19.5:9 phone gets a wider canvas, a 4:3 tablet a taller one).
  Expand,
  /// The larger ratio: the canvas never exceeds the reference area (parts may be cut off).
  Shrink,
};

/// One laid-out object of a canvas, in draw order (parents before children, earlier
/// siblings before later ones). Valid until the next layout of its canvas, and never beyond
/// the end of the frame.
struct UiNode {
  engine::GameObject* object = nullptr;
  RectTransform* rectTransform = nullptr;  // nullptr: the object stretches over its parent
  Rect local;                              // in the parent's local units
  UiFrame frame;                           // maps `local` (and the children's) to canvas units
  UiSpin spin;                             // turns what it draws (window pixels); see UiSpin
  Rect world;                              // canvas units, y up
  Rect pixels;                             // window pixels, y down
  Rect clip;                               // window pixels; only when `clipped`
  bool clipped = false;
  float alpha = 1.0f;  // the canvas groups' alpha
  bool interactable = true;
  bool blocksRaycasts = true;
  std::uint32_t firstGraphic = 0;  // into Canvas::graphics()
  std::uint32_t graphicCount = 0;
};

/// Lays its object over the canvas's whole window, whatever its parent's rect and the safe
/// area, for a backdrop that must reach the screen's edges (the dim behind a dialog); its
/// children are laid out inside it. Main thread only.
class FullWindow final : public engine::Component {};

/// The root of a UI tree: lays out its object's subtree for the window, with a reference
/// resolution of 1920 × 1080 (landscape) scaled to fit. Canvases draw in `sortingOrder`
/// (higher on top; ties in creation order) and the topmost takes the pointer first. A canvas
/// below another canvas is laid out as part of the outer one. Main thread only.
class Canvas : public engine::Component {
 public:
  ~Canvas() override;

  int sortingOrder = 0;
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.5f;  // MatchWidthOrHeight only: 0 width, 1 height
  /// Lays the tree out inside the screen's safe area (`Screen::safeAreaInsets`: cut-outs,
  /// and the ad banners shown at the top) rather than the whole window, so that its controls
  /// stay clear of them. Off: the whole window.
  bool keepInSafeArea = false;

  /// Window pixels per canvas unit for a window of this size (pixels), above 0.
  float ScaleFactorFor(glm::ivec2 window) const;
  /// Lays out the whole subtree for a window of this size (pixels). Inactive objects are
  /// skipped; the results go to the nodes below and to each RectTransform.
  void Layout(glm::ivec2 window);

  /// Last layout: window pixels per canvas unit.
  float scaleFactor() const { return scale_; }
  /// Last layout: the canvas size in canvas units.
  glm::vec2 size() const { return size_; }
  /// Last layout: the window size it was laid out for, pixels.
  glm::ivec2 windowSize() const { return window_; }
  /// Last layout: the insets it kept clear at the window's edges, pixels (all 0 unless it
  /// keeps in the safe area).
  engine::ScreenInsets keptInsets() const { return kept_; }
  /// Last layout: every active object, in draw order.
  const std::vector<UiNode>& nodes() const { return nodes_; }
  /// Last layout: the enabled graphics of the nodes, in draw order.
  const std::vector<Graphic*>& graphics() const { return graphics_; }
  /// Window pixels to canvas units, for the last layout.
  glm::vec2 WindowToCanvas(glm::vec2 pixels) const;
  /// Canvas units to window pixels, for the last layout.
  Rect CanvasToWindow(const Rect& canvasRect) const;

  /// The enabled canvases of `engine` that have no canvas above them, back to front.
  static std::vector<Canvas*> RootCanvases(const engine::Engine& engine);
  /// Lays out every root canvas of `engine` for the window and returns them back to front.
  static std::vector<Canvas*> LayoutAll(const engine::Engine& engine, glm::ivec2 window);

  /// Engine hooks: an enabled canvas is found by the UI and event systems of its engine.
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Inherited {
    UiFrame frame;
    UiSpin spin;
    Rect clip;
    bool clipped = false;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  void Visit(engine::GameObject& object, const Rect& parentLocal, const Rect* assigned,
             const Inherited& parent);
  void Unregister();

  const engine::Engine* engine_ = nullptr;
  float scale_ = 1.0f;
  glm::vec2 size_{1920.0f, 1080.0f};
  glm::ivec2 window_{1920, 1080};
  engine::ScreenInsets kept_;
  std::vector<UiNode> nodes_;
  std::vector<Graphic*> graphics_;
};

}  // namespace trailhead::ui
