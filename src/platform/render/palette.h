/*
 * Unpacks packed hex colours into float vectors and holds the shared constants meant for that
 * conversion. The constants carry no alpha, so opacity is passed separately at the point of use.
 */
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace trailhead::render {

/// A 0xRRGGBB colour as RGBA floats, 0 to 1.
inline glm::vec4 Rgb(std::uint32_t hex, float alpha = 1.0f) {
  // Each channel is shifted down, masked to 8 bits and divided by 255, with no gamma conversion:
  // 0xF29E1F gives about (0.949, 0.620, 0.122). Bits above the low 24 are ignored.
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
          static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
          alpha};
}

/// The authored palettes, so that scenes and screens look like one game. Pass to `Rgb`.
struct Palette {
  static constexpr std::uint32_t JungleSkyTop = 0x7FB8D9;
  static constexpr std::uint32_t JungleSkyBottom = 0xD9EEF2;
  static constexpr std::uint32_t JungleGround = 0x3E7A36;
  static constexpr std::uint32_t JungleGroundLight = 0x5E9E3A;
  static constexpr std::uint32_t JungleFoliage = 0x24542A;
  static constexpr std::uint32_t MudRoad = 0x7A5A3A;

  static constexpr std::uint32_t DesertSkyTop = 0xE9B872;
  static constexpr std::uint32_t DesertSkyBottom = 0xFBE5B6;
  // The dust preset mixes this with SandDark, so changing either also recolours the dust.
  static constexpr std::uint32_t Sand = 0xD8A35D;
  static constexpr std::uint32_t SandDark = 0xC48A45;
  static constexpr std::uint32_t DesertRock = 0x9C6B43;

  static constexpr std::uint32_t SnowSkyTop = 0xA9C7E4;
  static constexpr std::uint32_t SnowSkyBottom = 0xEEF4FA;
  static constexpr std::uint32_t Snow = 0xF2F6FA;
  static constexpr std::uint32_t SnowShade = 0xD5E2EE;
  static constexpr std::uint32_t IceRock = 0x8FA3B8;

  static constexpr std::uint32_t Water = 0x2F7FA8;
  static constexpr std::uint32_t WaterRipple = 0x5FA8CC;

  static constexpr std::uint32_t UiPanel = 0x101820;
  // A float for the `alpha` argument of `Rgb`, not a packed colour.
  static constexpr float UiPanelOpacity = 0.85f;
  // Confetti also draws on this colour, Success, Danger, CoinGold and JungleSkyTop.
  static constexpr std::uint32_t PrimaryButton = 0xF29E1F;
  static constexpr std::uint32_t SecondaryButton = 0x2E3B48;
  static constexpr std::uint32_t Success = 0x4CAF50;
  static constexpr std::uint32_t Danger = 0xE0483D;
  static constexpr std::uint32_t CoinGold = 0xFFC83D;
};

}  // namespace trailhead::render
