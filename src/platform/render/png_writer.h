#pragma once

#include <string>

#include "platform/render/ui_draw_list.h"

namespace trailhead::render {

/// Writes RGBA pixels (top row first) as a PNG file. False, with the reason in `error`, when
/// the image is empty or the file cannot be written. Any thread.
bool WritePng(const std::string& path, const Image& image, std::string* error);

/// Reads a PNG (or any format stb_image knows) into RGBA pixels; false when it cannot.
bool ReadImage(const std::string& path, Image* image);

}  // namespace trailhead::render
