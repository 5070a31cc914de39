/*
 * Keeps a single UV offset, for the main texture: setting another name does nothing, and reading
 * another name gives zero.
 */
#include "platform/render/material.h"

namespace trailhead::render {
namespace {
constexpr std::string_view MainTexture = "_MainTex";
}

void Material::SetTextureOffset(std::string_view textureName, const glm::vec2& offset) {
  if (textureName == MainTexture) mainTextureOffset_ = offset;
}

glm::vec2 Material::GetTextureOffset(std::string_view textureName) const {
  return textureName == MainTexture ? mainTextureOffset_ : glm::vec2(0.0f);
}

}  // namespace trailhead::render
