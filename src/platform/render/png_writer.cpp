/*
 * Saves RGBA images as PNG files and loads image files back into the same four-byte pixel layout,
 * both through stb.
 */
#include "platform/render/png_writer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace trailhead::render {

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  // The cast comes first so that the whole product is computed as std::size_t: 40000 by 20000
  // pixels need 3.2 billion bytes, more than an int holds.
  const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 4;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() < bytes) {
    *error = "no pixels to write";
    return false;
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                     image.width * 4) == 0) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadImage(const std::string& path, Image* image) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for 4 channels makes stb expand grey and RGB files to RGBA; channels still reports the
  // file's own count.
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  image->width = width;
  image->height = height;
  image->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace trailhead::render
