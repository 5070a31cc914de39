/*
 * Gives each camera target its own id and a texture handle that carries the size and id for UI
 * images.
 */
#include "platform/render/render_texture.h"

#include <algorithm>
#include <atomic>

namespace trailhead::render {
namespace {
std::uint64_t NextTargetId() {
  // Counts from 1 because the renderer takes a renderTargetId of 0 for an ordinary texture.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      id_(NextTargetId()),
      uiTexture_(std::make_shared<UiTexture>()) {
  uiTexture_->image.width = width_;
  uiTexture_->image.height = height_;
  uiTexture_->renderTargetId = id_;
}

}  // namespace trailhead::render
