#pragma once

namespace trailhead::frontend {

/// The sounds the menu screens ask for.
enum class UiSound { Click, Purchase };

/// Where the menu screens' sounds go. The sound manager lives with the mission and registers a
/// player here when it wakes, so the menus need not depend on the mission. Until a player is
/// registered, asking for a sound does nothing. Main thread only.
class UiSounds {
 public:
  using Player = void (*)(UiSound);

  /// Replaces the player; nullptr silences the menus again.
  static void Register(Player player) { player_ = player; }
  static void Play(UiSound sound) {
    if (player_ != nullptr) player_(sound);
  }

 private:
  inline static Player player_ = nullptr;
};

}  // namespace trailhead::frontend
