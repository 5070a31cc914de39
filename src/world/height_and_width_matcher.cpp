#include "world/height_and_width_matcher.h"

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace trailhead::world {
namespace {

// The last layout's rect transform of `object`, or nullptr when there is none yet: sizes
// read before the first layout would all be zero.
ui::RectTransform* LaidOut(const engine::GameObject* object) {
  if (object == nullptr) return nullptr;
  ui::RectTransform* rect = object->GetComponent<ui::RectTransform>();
  return rect != nullptr && rect->laidOut() ? rect : nullptr;
}

}  // namespace

void HeightAndWidthMatcher::Update() {
  if (!isSetted) isSetted = TryMatch();
}

bool HeightAndWidthMatcher::TryMatch() {
  if (!_image) _image = gameObject().GetComponent<ui::Image>();
  if (!_image) return false;
  engine::GameObject& imageObject = _image->gameObject();
  ui::RectTransform* own = LaidOut(&imageObject);
  const ui::RectTransform* parent = LaidOut(imageObject.parent());
  if (own == nullptr || parent == nullptr) return false;
  _image->preserveAspect = true;
  own->sizeDelta = {parent->rect().height, own->rect().height};
  return true;
}

}  // namespace trailhead::world
