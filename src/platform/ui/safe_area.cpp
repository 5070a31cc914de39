#include "platform/ui/safe_area.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/settings.h"
#include "platform/ui/canvas.h"

namespace trailhead::ui {
namespace {

SafeAreaInsets ReadInsets(const engine::Settings& settings, const std::string& at,
                          const SafeAreaInsets& fallback) {
  const auto side = [&](const char* name, float value) {
    return static_cast<float>(settings.GetDouble(at + "/" + name, value));
  };
  return {side("left", fallback.left), side("top", fallback.top), side("right", fallback.right),
          side("bottom", fallback.bottom)};
}

const Canvas* CanvasAbove(const engine::GameObject& object) {
  for (const engine::GameObject* at = &object; at != nullptr; at = at->parent()) {
    if (const auto* canvas = at->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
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

SafeAreaInsets SafeAreaSettings::InsetsFor(glm::ivec2 window) const {
  const glm::vec2 size = glm::max(glm::vec2(window), glm::vec2(1.0f));
  SafeAreaInsets out = device;
  if (size.x / size.y > wideAspect) {
    out.left = std::max(out.left, wide.left);
    out.top = std::max(out.top, wide.top);
    out.right = std::max(out.right, wide.right);
    out.bottom = std::max(out.bottom, wide.bottom);
  }
  // Bad settings (negative, or more than the screen) must still leave something to lay out.
  const auto limit = [](float value, float half) { return std::clamp(value, 0.0f, half); };
  out.left = limit(out.left, size.x * 0.25f);
  out.right = limit(out.right, size.x * 0.25f);
  out.top = limit(out.top, size.y * 0.25f);
  out.bottom = limit(out.bottom, size.y * 0.25f);
  return out;
}

void SafeArea::Arrange(const Rect& content, const std::vector<RectTransform*>& children,
                       std::vector<Rect>& out) const {
  const Canvas* canvas = CanvasAbove(gameObject());
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  insets_ = settings.InsetsFor(canvas != nullptr ? canvas->windowSize() : glm::ivec2(1920, 1080));
  const Rect inner{content.x + insets_.left / scale, content.y + insets_.bottom / scale,
                   content.width - (insets_.left + insets_.right) / scale,
                   content.height - (insets_.top + insets_.bottom) / scale};
  for (std::size_t i = 0; i < children.size(); ++i) out.push_back(inner);
}

}  // namespace trailhead::ui
