/*
 * Unpacks hex colours into float RGBA and names the shades the widgets share; each named colour
 * goes through Rgb on every call, so nothing is stored.
 */
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace trailhead::ui {

/// The game's UI palette, as RGBA 0 to 1.
struct UiColors {
  /// 0xRRGGBB to RGBA.
  static glm::vec4 Rgb(std::uint32_t hex, float alpha = 1.0f) {
    // Each channel is masked to one byte: 0xF29E1F gives 242, 158 and 31, or about 0.95, 0.62 and
    // 0.12.
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
            alpha};
  }
  static glm::vec4 Panel() { return Rgb(0x101820, 0.85f); }
  static glm::vec4 PrimaryButton() { return Rgb(0xF29E1F); }
  static glm::vec4 PrimaryText() { return Rgb(0x101820); }
  static glm::vec4 SecondaryButton() { return Rgb(0x2E3B48); }
  static glm::vec4 SecondaryText() { return Rgb(0xFFFFFF); }
  static glm::vec4 Success() { return Rgb(0x4CAF50); }
  static glm::vec4 Danger() { return Rgb(0xE0483D); }
  static glm::vec4 CoinGold() { return Rgb(0xFFC83D); }
  static glm::vec4 White() { return Rgb(0xFFFFFF); }
};

}  // namespace trailhead::ui
