#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace trailhead::progress {

/// Vehicle and level unlocks and the menu's one-shot flag, over the store. One lives in the
/// first scene and is kept across scene loads; later copies remove their whole object.
class DatabaseManager : public engine::Component {
 public:
  inline static engine::Ref<DatabaseManager> instance;

  /// Authored links the main menu opens.
  std::string moreGamesURL;
  std::string privacyPolicyURL;

  int GetVehicleUnlocked(int i) const;
  void SetVehicleUnlocked(int i);
  int GetModeLevelsUnlocked(int modeNo) const;
  void SetModeLevelsUnlocked(int modeNo, int levelNo);
  int GetModesonNextButton() const;
  void SetModesonNextButton(int i);

  int GetGenericInt(const std::string& key) const;
  float GetGenericFloat(const std::string& key) const;
  std::string GetGenericString(const std::string& key) const;
  void SetGenericInt(const std::string& key, int value);
  void SetGenericFloat(const std::string& key, float value);
  void SetGenericString(const std::string& key, const std::string& value);

  static std::string VehicleKey(int i);
  static std::string ModeLevelsKey(int modeNo);

 protected:
  void Awake() override;
};

}  // namespace trailhead::progress
