#pragma once

namespace trailhead::sdk {

/// Canvas sorting orders of what the stand-in SDKs draw over the game. The game's own
/// screens keep to orders below both.
/// The in-game banner of a notification that falls due while the game runs.
inline constexpr int NotificationBannerSortingOrder = 30000;
/// Full-screen ads (and their consent forms) draw above everything, the banner included.
inline constexpr int FullScreenAdSortingOrder = 32000;

}  // namespace trailhead::sdk
