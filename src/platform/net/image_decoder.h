#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/ui_draw_list.h"

namespace trailhead::net {

/// Bounds on a downloaded picture, checked before a single pixel is decoded.
struct ImageLimits {
  int maxSide = 4096;
  std::uint64_t maxPixels = 4096ull * 4096ull;
};

/// What a picture's header declares.
struct ImageHeader {
  int width = 0;
  int height = 0;
};

/// Checks the signature (PNG or JPEG) and the declared size against the limits before any
/// decoding. Refuses a file too small to hold the picture it claims, so that a few hundred
/// bytes cannot make the decoder allocate gigabytes. nullopt, with the reason in `error`,
/// otherwise. Any thread; touches only its arguments.
std::optional<ImageHeader> CheckImageHeader(std::string_view bytes, const ImageLimits& limits,
                                            std::string* error);

/// The header check, then a decode to RGBA8 into a UI texture (top row first, smooth
/// filtering). nullptr, with the reason in `error`, when the bytes are refused or do not
/// decode. Any thread: the texture is handed to the main thread before anything draws it.
std::shared_ptr<render::UiTexture> DecodeImageTexture(std::string_view bytes,
                                                      const ImageLimits& limits,
                                                      std::string* error);

}  // namespace trailhead::net
