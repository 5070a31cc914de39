#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/png_writer.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {

/// A `width` x `height` picture in one colour, each pixel's red set to its column so that
/// orientation shows.
inline render::Image SolidImage(int width, int height, std::uint8_t green) {
  render::Image image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.rgba.insert(image.rgba.end(),
                        {static_cast<std::uint8_t>(x), green, static_cast<std::uint8_t>(y), 255});
  return image;
}

/// The bytes of `image` as a PNG file, through the game's own writer.
inline std::string PngBytes(const render::Image& image) {
  TempDir dir;
  const std::string path = (dir.path() / "fixture.png").string();
  std::string error;
  if (!render::WritePng(path, image, &error)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// `png` with the size in its header replaced (the checksum is left stale, as a forger would).
inline std::string WithDeclaredSize(std::string png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

}  // namespace trailhead::testing
