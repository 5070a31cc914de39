#include "platform/net/image_decoder.h"

#include <stb_image.h>

namespace trailhead::net {
std::optional<ImageHeader> CheckImageHeader(std::string_view bytes, const ImageLimits& limits,
                                            std::string* error) {
  int w = 0, h = 0, c = 0;
  if (bytes.empty() || !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &c)) {
    if (error) *error = "not an image";
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
      static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > limits.maxPixels) {
    if (error) *error = "too large";
    return std::nullopt;
  }
  return ImageHeader{w, h};
}
std::shared_ptr<render::UiTexture> DecodeImageTexture(std::string_view bytes,
                                                      const ImageLimits& limits,
                                                      std::string* error) {
  if (!CheckImageHeader(bytes, limits, error)) return nullptr;
  int w = 0, h = 0, c = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &c, 4);
  if (pixels == nullptr) {
    if (error) *error = "does not decode";
    return nullptr;
  }
  auto texture = std::make_shared<render::UiTexture>();
  texture->image.width = w;
  texture->image.height = h;
  texture->image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return texture;
}
}  // namespace trailhead::net
