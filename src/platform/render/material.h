#pragma once

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/ui_draw_list.h"

namespace trailhead::render {

/// Pixels a material samples; the same type the overlay draws, uploaded once per `version`.
using Texture = UiTexture;

/// How a surface looks. Shared between renderers through `std::shared_ptr<Material>`, so that
/// changing one (scrolling water) changes them all. Main thread.
class Material {
 public:
  Material() = default;
  /// A plain material of one colour.
  explicit Material(const glm::vec4& baseColor) : color(baseColor) {}

  glm::vec4 color{1.0f};  // multiplies the vertex colours; alpha is used when transparent
  std::shared_ptr<const Texture> mainTexture;  // none: vertex colours only
  glm::vec2 mainTextureScale{1.0f};
  bool transparent = false;  // blended, drawn after the opaque geometry, back to front
  bool lit = true;           // false: vertex colour only, no light
  bool fog = true;
  bool doubleSided = false;

  /// Offset of a texture's UVs, in texture repeats. Only "_MainTex" exists; other names are
  /// ignored, as the engine's shaders have no other texture.
  void SetTextureOffset(std::string_view textureName, const glm::vec2& offset);
  glm::vec2 GetTextureOffset(std::string_view textureName) const;
  const glm::vec2& mainTextureOffset() const { return mainTextureOffset_; }

 private:
  glm::vec2 mainTextureOffset_{0.0f};
};

}  // namespace trailhead::render
