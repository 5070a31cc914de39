/*
 * Gathers fixed strings and ready-made wait objects, so that their users share one definition of
 * each.
 */
#pragma once

#include "platform/engine/routine.h"

namespace trailhead::progress {

/// Shared tags, label texts and reusable waits.
class StaticObjects {
 public:
  // These are plain char pointers, so == between two of them compares addresses, not text.
  static constexpr const char* PlayerTag = "Player";
  static constexpr const char* AreaTriggerTag = "AreaTrigger";
  static constexpr const char* Vehicle = "Vehicle";
  static constexpr const char* ParkingPointTag = "ParkingPoint";
  static constexpr const char* PickPointTag = "PickPoint";
  static constexpr const char* _MainTex = "_MainTex";
  static constexpr const char* WaterTag = "Water";
  // The trailing space is part of the label, so a price can be appended directly.
  static constexpr const char* BuyText = "Buy: ";
  static constexpr const char* PlayStr = "PLAYABLE";
  static constexpr const char* CompletedStr = "COMPLETED";
  static constexpr const char* LockedStr = "LOCKED";
  static constexpr const char* nextRefillText = "Next Refill In  ";
  static constexpr const char* colonText = " : ";
  static constexpr const char* percentage = " %";

  /// Waits of scaled game time, reusable by any number of routines at once.
  static inline const engine::WaitForSeconds waitOneSecond{1.0f};
  // Inline static members are one object for the whole program, and const keeps one user from
  // changing another's wait.
  static inline const engine::WaitForSeconds waitHalfSecond{0.5f};
  static inline const engine::WaitForSeconds wait_02Seconds{0.02f};
  static inline const engine::EndOfFrame waitFrame{};
  static inline const engine::NextFixedUpdate waitFixedUpdate{};
};

}  // namespace trailhead::progress
