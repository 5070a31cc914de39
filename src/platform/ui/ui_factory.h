#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/text_anchor.h"

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::ui {

class Button;
class Canvas;
class Image;
class Slider;
class Text;

enum class ButtonStyle { Primary, Secondary, Success, Danger };

/// Builds common widgets in the game's look, as small object trees with readable names (a
/// button "Play" has a child "Label"). Each is centred in its parent unless placed again
/// through its RectTransform. Sizes are canvas units; the defaults keep touch targets at
/// least 120 units tall. Objects go to the scene being built, else the active scene.
/// Main thread only.
class UiFactory {
 public:
  /// A root object with a Canvas (and a RectTransform that the canvas fills).
  static Canvas& CreateCanvas(const std::string& name, int sortingOrder = 0);
  /// An empty UI object with a RectTransform under `parent`.
  static engine::GameObject& CreateObject(const std::string& name, engine::GameObject& parent);
  /// A panel (UI panel colour, blocks the pointer) stretched over its parent.
  static Image& CreatePanel(const std::string& name, engine::GameObject& parent);
  static Image& CreateImage(const std::string& name, engine::GameObject& parent, glm::vec2 size,
                            glm::vec4 color);
  static Text& CreateText(const std::string& name, engine::GameObject& parent,
                          const std::string& text, float fontSize = 40.0f,
                          TextAnchor alignment = TextAnchor::MiddleCenter);
  /// A button with a label filling it (primary: dark text on orange; others: white text).
  static Button& CreateButton(const std::string& name, engine::GameObject& parent,
                              const std::string& label, ButtonStyle style = ButtonStyle::Primary,
                              glm::vec2 size = glm::vec2(360.0f, 120.0f));
  /// A horizontal slider: "Background", "Fill Area"/"Fill" and "Handle Slide Area"/"Handle".
  static Slider& CreateSlider(const std::string& name, engine::GameObject& parent,
                              glm::vec2 size = glm::vec2(600.0f, 120.0f));
};

}  // namespace trailhead::ui
