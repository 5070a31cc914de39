#pragma once

// Stand-in until the shared decoder lands; same signature.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/ui_draw_list.h"

namespace trailhead::net {
struct ImageLimits {
  int maxSide = 4096;
  std::uint64_t maxPixels = 4096ull * 4096ull;
};
struct ImageHeader {
  int width = 0;
  int height = 0;
};
std::optional<ImageHeader> CheckImageHeader(std::string_view bytes, const ImageLimits& limits,
                                            std::string* error);
std::shared_ptr<render::UiTexture> DecodeImageTexture(std::string_view bytes,
                                                      const ImageLimits& limits,
                                                      std::string* error);
}  // namespace trailhead::net
