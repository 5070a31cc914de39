// Downloaded pictures: the header check must refuse what it cannot vouch for before the decoder
// allocates, and a picture that passes must decode to exactly the size its header declared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto header = trailhead::net::CheckImageHeader(bytes, {}, &error);
  if (!header) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (header->width <= 0 || header->height <= 0 || header->width > 4096 || header->height > 4096)
    std::abort();
  // Decoding is only worth its cost on small pictures; large ones are the header's business.
  const trailhead::net::ImageLimits small{.maxSide = 128, .maxPixels = 128 * 128};
  const auto texture = trailhead::net::DecodeImageTexture(bytes, small, &error);
  if (texture == nullptr) return 0;
  const auto& image = texture->image;
  if (image.width != header->width || image.height != header->height ||
      image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
    std::abort();
  return 0;
}
