/*
 * Builds widgets by stacking small steps: CreateObject makes a child with a RectTransform, the
 * simpler builders add one component to it, and buttons and sliders are put together from those.
 * Sizes are set through sizeDelta or by stretching anchors over the parent. No state is kept
 * between calls, and each builder returns the component that callers are most likely to adjust
 * further. Within a composite widget, child parts are built before the references to them are
 * handed over.
 */
#include "platform/ui/ui_factory.h"

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"

namespace trailhead::ui {
namespace {

glm::vec4 ButtonColor(ButtonStyle style) {
  // Danger leaves the switch for the shared return at the end, so a value outside the enum gets
  // the Danger colour too.
  switch (style) {
    case ButtonStyle::Primary:
      return UiColors::PrimaryButton();
    case ButtonStyle::Secondary:
      return UiColors::SecondaryButton();
    case ButtonStyle::Success:
      return UiColors::Success();
    case ButtonStyle::Danger:
      break;
  }
  return UiColors::Danger();
}

}  // namespace

Canvas& UiFactory::CreateCanvas(const std::string& name, int sortingOrder) {
  engine::GameObject& object = engine::GameObject::Create(name);
  object.AddComponent<RectTransform>();
  Canvas& canvas = object.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

engine::GameObject& UiFactory::CreateObject(const std::string& name, engine::GameObject& parent) {
  engine::GameObject& object = engine::GameObject::Create(name, &parent);
  object.AddComponent<RectTransform>();
  return object;
}

Image& UiFactory::CreatePanel(const std::string& name, engine::GameObject& parent) {
  engine::GameObject& object = CreateObject(name, parent);
  object.GetComponent<RectTransform>()->FillParent();
  return AddPanel(object);
}

Image& UiFactory::CreateImage(const std::string& name, engine::GameObject& parent, glm::vec2 size,
                              glm::vec4 color) {
  engine::GameObject& object = CreateObject(name, parent);
  object.GetComponent<RectTransform>()->sizeDelta = size;
  Image& image = object.AddComponent<Image>();
  image.color = color;
  return image;
}

Text& UiFactory::CreateText(const std::string& name, engine::GameObject& parent,
                            const std::string& text, float fontSize, TextAnchor alignment) {
  engine::GameObject& object = CreateObject(name, parent);
  object.GetComponent<RectTransform>()->FillParent();
  Text& label = object.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = alignment;
  return label;
}

Button& UiFactory::CreateButton(const std::string& name, engine::GameObject& parent,
                                const std::string& label, ButtonStyle style, glm::vec2 size) {
  // The image's own object becomes the button, so the label ends up as a child of the background.
  Image& background = CreateImage(name, parent, size, ButtonColor(style));
  engine::GameObject& object = background.gameObject();
  Button& button = object.AddComponent<Button>();
  button.targetGraphic = &background;
  Text& text = CreateText("Label", object, label, 44.0f);
  text.color = style == ButtonStyle::Primary ? UiColors::PrimaryText() : UiColors::SecondaryText();
  text.fontStyle = FontStyle::Bold;
  text.bestFit = true;
  text.minFontSize = 20.0f;
  return button;
}

Slider& UiFactory::CreateSlider(const std::string& name, engine::GameObject& parent,
                                glm::vec2 size) {
  engine::GameObject& object = CreateObject(name, parent);
  object.GetComponent<RectTransform>()->sizeDelta = size;
  // The whole height takes the pointer, though the bar itself is thin.
  Image& hitArea = object.AddComponent<Image>();
  // Zero alpha makes this image invisible; unlike the fill and the handle, it keeps its default
  // raycastTarget.
  hitArea.color = glm::vec4(0.0f);

  Image& background =
      CreateImage("Background", object, glm::vec2(0.0f), UiColors::SecondaryButton());
  // Anchors at 0.4 and 0.6 span the middle fifth of the height: 24 units of the default 120. The
  // fill area below uses the same span so that both bars line up.
  background.gameObject().GetComponent<RectTransform>()->SetAnchors({0.0f, 0.4f}, {1.0f, 0.6f});

  engine::GameObject& fillArea = CreateObject("Fill Area", object);
  fillArea.GetComponent<RectTransform>()->SetAnchors({0.0f, 0.4f}, {1.0f, 0.6f});
  Image& fill = CreateImage("Fill", fillArea, glm::vec2(0.0f), UiColors::PrimaryButton());
  fill.raycastTarget = false;
  // Both x anchors start at 0, so the fill has no width of its own yet; its rect is passed to the
  // slider below.
  fill.gameObject().GetComponent<RectTransform>()->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});

  engine::GameObject& handleArea = CreateObject("Handle Slide Area", object);
  handleArea.GetComponent<RectTransform>()->FillParent();
  Image& handle = CreateImage("Handle", handleArea, glm::vec2(60.0f, 0.0f), UiColors::White());
  handle.raycastTarget = false;
  auto* handleRect = handle.gameObject().GetComponent<RectTransform>();
  // Equal x anchors leave the 60 of sizeDelta as the handle's width, while y anchors of 0 and 1
  // turn its 0 into the full height of the area.
  handleRect->anchorMin = {0.0f, 0.0f};
  handleRect->anchorMax = {0.0f, 1.0f};

  Slider& slider = object.AddComponent<Slider>();
  slider.targetGraphic = &handle;
  slider.fillRect = fill.gameObject().GetComponent<RectTransform>();
  slider.handleRect = handleRect;
  // Has to follow the assignments above, as the slider has no fill or handle rect before them.
  slider.UpdateVisuals();
  return slider;
}

}  // namespace trailhead::ui
