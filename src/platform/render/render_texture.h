#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/ui_draw_list.h"

namespace trailhead::render {

/// A texture a camera renders into (the minimap), which UI images can show. Create with
/// `std::make_shared`; cameras and images share it. Main thread.
class RenderTexture {
 public:
  /// Size in pixels, at least 1 × 1.
  RenderTexture(int width, int height);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  /// Pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  /// Process-unique; what `UiTexture::renderTargetId` names.
  std::uint64_t id() const { return id_; }
  /// The handle a UI image draws: the renderer puts this target's latest frame in its place
  /// (headless runs draw nothing). Lives as long as this texture or its users.
  std::shared_ptr<const UiTexture> uiTexture() const { return uiTexture_; }

 private:
  int width_;
  int height_;
  std::uint64_t id_;
  std::shared_ptr<UiTexture> uiTexture_;
};

}  // namespace trailhead::render
