#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace trailhead::sdk {

/// Where a stand-in banner sits, both networks' positions in one list.
enum class BannerSlot {
  Top,
  TopLeft,
  TopCenter,
  TopRight,
  Bottom,
  BottomLeft,
  BottomRight,
  Center
};

/// One banner as the layer draws it.
struct BannerLook {
  std::string network;
  std::string adUnitId;
  /// Density-independent pixels; a width below 0 spans the window, a height below 0 is
  /// chosen from the window (32, 50 or 90 dp).
  int widthDp = 320;
  int heightDp = 50;
  BannerSlot slot = BannerSlot::Top;
  /// Drawn over the banner's whole row behind it; transparent for none.
  glm::vec4 background{0.0f};
};

/// The banners of both stand-in networks: bars of their real sizes at their positions on a
/// canvas above the game's UI (below the full-screen test ads). While banners are shown at
/// the top the display's `bannerTopInset` holds their height, so the safe area grows by it.
/// 1 dp is the window's shorter side / 411 (a phone held sideways). A frame system, so that
/// the bars follow the window's size. Main thread only.
class BannerLayer : public engine::FrameSystem {
 public:
  /// `engine` must outlive this; the owner adds it to the engine.
  explicit BannerLayer(engine::Engine& engine);
  ~BannerLayer() override;

  /// Main thread. Adds or replaces a banner under `key`; it is drawn while visible.
  void Put(const std::string& key, BannerLook look);
  void SetVisible(const std::string& key, bool visible);
  void SetBackground(const std::string& key, glm::vec4 color);
  void Remove(const std::string& key);
  bool visible(const std::string& key) const;
  /// Size in window pixels on the current window (0 × 0 for an unknown key).
  glm::vec2 PixelSize(const std::string& key) const;
  /// Window pixels per dp on the current window.
  float pixelsPerDp() const;

  /// Frame hook: lays the bars out for the window and updates the safe area.
  void BeginFrame() override;
  /// Lays the bars out now (after a change, so that the frame's drawing has them).
  void Refresh();

  static constexpr int SortingOrder = 31000;

 private:
  struct Banner {
    BannerLook look;
    bool visible = false;
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::GameObject> bar;
  };
  void EnsureCanvas();
  void Build(Banner& banner);
  glm::vec2 SizeFor(const BannerLook& look) const;

  engine::Engine& engine_;
  std::map<std::string, Banner> banners_;
  engine::Ref<engine::GameObject> canvas_;
};

}  // namespace trailhead::sdk
