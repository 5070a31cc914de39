/*
 * Turns each root canvas's object tree into flat lists of nodes and graphics in draw order.
 * Enabled canvases sit in a shared registry; LayoutAll picks one engine's roots from it and lays
 * each out. Layout fixes the scale and canvas size first, because the recursive Visit converts to
 * window pixels with them. Visit hands scaling, rotation, clipping and group state down by value,
 * so siblings do not affect each other.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/display.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"

namespace trailhead::ui {
namespace {

// The enabled canvases of every engine, each tagged with its engine; found by the UI and
// event systems without walking whole scenes every frame.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// The search starts at the parent, so a canvas does not count itself. A disabled outer canvas is
// passed over, which lets the inner one be a root.
bool HasCanvasAbove(const Canvas& canvas) {
  for (const engine::GameObject* at = canvas.gameObject().parent(); at != nullptr;
       at = at->parent()) {
    if (const Canvas* outer = at->GetComponent<Canvas>(); outer != nullptr && outer->enabled())
      return true;
  }
  return false;
}

// What one pass over an object's components found. Disabled groups, layouts, masks and full-window
// markers leave no trace here; the rect is taken without that test.
struct NodeComponents {
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  LayoutGroup* layout = nullptr;
  bool mask = false;
  bool fullWindow = false;
};

// A rotation as seen face-on, in window pixels (y down): the x and y rows and columns of its
// matrix, with y flipped on both sides.
glm::mat2 FaceOnTurn(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);
  // The four values fill the matrix column by column. A quarter turn counter-clockwise gives
  // columns (0, -1) and (1, 0), so a vector pointing right ends up pointing up, which is negative
  // y in window pixels.
  return {m[0][0], -m[0][1], -m[1][0], m[1][1]};
}

}  // namespace

// Repeats what OnDisable does, so the registry keeps no dangling pointer even if that hook did not
// run; erasing an absent entry does nothing.
Canvas::~Canvas() { Unregister(); }

void Canvas::OnEnable() {
  engine_ = engine::Engine::Current();
  // Keeps one entry per canvas when the hook runs again; a second entry would have it laid out and
  // returned twice.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void Canvas::OnDisable() { Unregister(); }

void Canvas::Unregister() { std::erase(Registry(), this); }

float Canvas::ScaleFactorFor(glm::ivec2 window) const {
  const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
  // Both sides are at least 1, so the ratios are positive and finite for the divisions by scale
  // and the logarithms below.
  const glm::vec2 ratio = glm::max(glm::vec2(window), glm::vec2(1.0f)) / reference;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
      return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending in log space makes 0.5 treat doubling the width like doubling the height.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a 3840 × 1080 window, a 1920 × 1080 reference and match 0.5, the ratios 2 and 1 have
  // logarithms 1 and 0, giving 2^0.5, about 1.41.
  return std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), match));
}

glm::vec2 Canvas::WindowToCanvas(glm::vec2 pixels) const {
  return {pixels.x / scale_, size_.y - pixels.y / scale_};
}

Rect Canvas::CanvasToWindow(const Rect& r) const {
  // The height is subtracted too, as a rect starts at its bottom edge in canvas units but at its
  // top edge in pixels. With scale 2 and canvas height 540, y 40 and height 100 give a top of 800.
  return {r.x * scale_, (size_.y - r.y - r.height) * scale_, r.width * scale_, r.height * scale_};
}

void Canvas::Layout(glm::ivec2 window) {
  window_ = glm::max(window, glm::ivec2(1));
  scale_ = ScaleFactorFor(window_);
  size_ = glm::vec2(window_) / scale_;
  nodes_.clear();
  graphics_.clear();
  Rect area{0.0f, 0.0f, size_.x, size_.y};
  kept_ = {};
  if (keepInSafeArea) {
    const engine::ScreenInsets insets = engine::Screen::SafeAreaInsetsFor({window_.x, window_.y});
    kept_ = insets;
    area.x = insets.left / scale_;
    area.y = insets.bottom / scale_;
    area.width = std::max(0.0f, size_.x - (insets.left + insets.right) / scale_);
    area.height = std::max(0.0f, size_.y - (insets.top + insets.bottom) / scale_);
  }
  // The area is also passed as the assigned rect, so the canvas object fills it instead of
  // computing a rect from its own RectTransform.
  Visit(gameObject(), area, &area, Inherited{});
}

void Canvas::Visit(engine::GameObject& object, const Rect& parentLocal, const Rect* assigned,
                   const Inherited& parent) {
  NodeComponents parts;
  const auto firstGraphic = static_cast<std::uint32_t>(graphics_.size());
  for (const auto& owned : object.components()) {
    engine::Component* component = owned.get();
    if (component->destroyPending()) continue;
    if (auto* graphic = engine::ComponentAs<Graphic>(component)) {
      if (graphic->enabled()) graphics_.push_back(graphic);
    } else if (auto* rect = engine::ComponentAs<RectTransform>(component)) {
      parts.rect = rect;
    } else if (auto* group = engine::ComponentAs<CanvasGroup>(component)) {
      if (group->enabled()) parts.group = group;
    } else if (engine::ComponentAs<FullWindow>(component) != nullptr) {
      parts.fullWindow = parts.fullWindow || component->enabled();
    } else if (engine::ComponentAs<RectMask>(component) != nullptr) {
      parts.mask = parts.mask || component->enabled();
    } else if (auto* layout = engine::ComponentAs<LayoutGroup>(component)) {
      if (layout->enabled()) parts.layout = layout;
    }
  }

  // The first match wins: a full-window marker overrides even a slot given by the parent's layout
  // group, and an object with no rect at all takes its parent's.
  const Rect local = parts.fullWindow        ? Rect{0.0f, 0.0f, size_.x, size_.y}
                     : assigned != nullptr   ? *assigned
                     : parts.rect != nullptr ? parts.rect->ComputeLocalRect(parentLocal)
                                             : parentLocal;
  Inherited own = parent;
  const glm::vec2 scale(object.transform.localScale());
  if (scale != glm::vec2(1.0f) && &object != &gameObject()) {
    const glm::vec2 pivot = parts.rect != nullptr ? parts.rect->pivot : glm::vec2(0.5f);
    const glm::vec2 pivotPoint = local.min() + pivot * local.size();
    // Offsets the scaling so that the pivot stays put: for a pivot at 100 and scale 2 the offset
    // is -100, and 2 × 100 - 100 is 100 again.
    own.frame.origin = parent.frame.Apply(pivotPoint - scale * pivotPoint);
    own.frame.scale = parent.frame.scale * scale;
  }
  if (const glm::quat rotation = object.transform.localRotation();
      rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && &object != &gameObject()) {
    const glm::vec2 pivot = parts.rect != nullptr ? parts.rect->pivot : glm::vec2(0.5f);
    const glm::vec2 pivotCanvas = parent.frame.Apply(local.min() + pivot * local.size());
    own.spin = parent.spin.Then({pivotCanvas.x * scale_, (size_.y - pivotCanvas.y) * scale_},
                                FaceOnTurn(rotation));
  }
  if (parts.group != nullptr) {
    const CanvasGroup& group = *parts.group;
    const bool reset = group.ignoreParentGroups;
    // Alphas multiply down the tree: a group of 0.5 under another 0.5 gives 0.25, or 0.5 if it
    // ignores its parents.
    own.alpha = (reset ? 1.0f : own.alpha) * group.alpha;
    own.interactable = (reset || own.interactable) && group.interactable;
    own.blocksRaycasts = (reset || own.blocksRaycasts) && group.blocksRaycasts;
  }

  UiNode node;
  node.object = &object;
  node.rectTransform = parts.rect;
  node.local = local;
  node.frame = own.frame;
  node.spin = own.spin;
  node.world = own.frame.Apply(local);
  node.pixels = CanvasToWindow(node.world);
  if (parts.mask) {
    // Done before the node's clip is copied, so a mask clips its own object as well as its
    // descendants, and nested masks can only narrow the area.
    own.clip = own.clipped ? Intersect(own.clip, node.pixels) : node.pixels;
    own.clipped = true;
  }
  node.clip = own.clip;
  node.clipped = own.clipped;
  node.alpha = own.alpha;
  node.interactable = own.interactable;
  node.blocksRaycasts = own.blocksRaycasts;
  node.firstGraphic = firstGraphic;
  // Counted before the children are visited, since their graphics are appended to the same list.
  node.graphicCount = static_cast<std::uint32_t>(graphics_.size()) - firstGraphic;
  if (parts.rect != nullptr) parts.rect->StoreLayout(local, node.world, node.pixels);
  nodes_.push_back(node);

  const auto& children = object.children();
  if (parts.layout == nullptr) {
    for (const auto& child : children) {
      if (child->activeInHierarchy()) Visit(*child, local, nullptr, own);
    }
    return;
  }
  std::vector<RectTransform*> arranged;
  std::vector<engine::GameObject*> arrangedObjects;
  for (const auto& child : children) {
    if (!child->activeInHierarchy()) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) {
      arranged.push_back(rect);
      arrangedObjects.push_back(child.get());
    }
  }
  std::vector<Rect> rects;
  rects.reserve(arranged.size());
  // Arrange must leave one rect per arranged child, in the same order, because the loop below
  // indexes the result by position.
  parts.layout->Arrange(local, arranged, rects);
  std::size_t next = 0;
  for (const auto& child : children) {
    if (!child->activeInHierarchy()) continue;
    // Children without a RectTransform take no slot: for A, B, C with only B lacking one, A gets
    // rects[0], B gets null and C gets rects[1].
    const bool placed = next < arrangedObjects.size() && arrangedObjects[next] == child.get();
    Visit(*child, local, placed ? &rects[next] : nullptr, own);
    if (placed) ++next;
  }
}

std::vector<Canvas*> Canvas::RootCanvases(const engine::Engine& engine) {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : Registry()) {
    if (canvas->engine_ != &engine || !canvas->isActiveAndEnabled()) continue;
    // A canvas awaiting destruction can still be registered, so it is filtered out here.
    if (canvas->destroyPending() || canvas->gameObject().destroyPending()) continue;
    if (!HasCanvasAbove(*canvas)) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instanceId() < b->instanceId();
  });
  return roots;
}

std::vector<Canvas*> Canvas::LayoutAll(const engine::Engine& engine, glm::ivec2 window) {
  std::vector<Canvas*> roots = RootCanvases(engine);
  // Nested canvases get no Layout call of their own; their objects appear among the outer canvas's
  // nodes.
  for (Canvas* canvas : roots) canvas->Layout(window);
  return roots;
}

}  // namespace trailhead::ui
