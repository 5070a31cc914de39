#pragma once

#include <functional>
#include <string>
#include <vector>

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::sdk {

/// One achievement as the game defines it.
struct AchievementDefinition {
  int id = 0;
  std::string title;
  std::string description;
  int progressTarget = 1;
};

/// Where an achievement stands.
enum class AchievementStatus { Locked, Unlocked, Claimed };

/// What the package fills on each row it builds; the game's row component implements it.
class AchievementRowView {
 public:
  virtual int SetAchievementID(int id) = 0;
  virtual void SetHeader(const std::string& title, const std::string& description) = 0;
  virtual void SetStatus(AchievementStatus status, const std::string& stateText) = 0;
  /// `current` of `target`, already clamped to 0..target.
  virtual void SetProgress(int current, int target) = 0;
  /// The package's unlock effect.
  virtual void Fade() = 0;

 protected:
  virtual ~AchievementRowView() = default;
};

/// Makes one row object under `parent` for `definition` and returns its view (owned by the
/// row's object).
using AchievementRowFactory =
    std::function<AchievementRowView&(engine::GameObject& parent, const AchievementDefinition&)>;

/// The achievements list: definitions, their unlocked/claimed state in the store under
/// "isUnlocked<n>" and "isAchievementClaimed<n>" (0 or 1, absent reads 0), and the rows that
/// show them. Progress comes from `progress`, which the game provides. Main thread only.
class Achievements {
 public:
  explicit Achievements(std::vector<AchievementDefinition> definitions);

  /// Current progress of an achievement toward its target; unset reads 0.
  std::function<int(const AchievementDefinition&)> progress;

  const std::vector<AchievementDefinition>& definitions() const { return definitions_; }

  static std::string UnlockedKey(int id) { return "isUnlocked" + std::to_string(id); }
  static std::string ClaimedKey(int id) { return "isAchievementClaimed" + std::to_string(id); }
  static bool IsUnlocked(int id);
  static void SetUnlocked(int id, bool unlocked);
  static bool IsClaimed(int id);
  static void SetClaimed(int id, bool claimed);
  /// Claimed wins over unlocked: a claimed achievement stays claimed.
  static AchievementStatus StatusOf(int id);
  /// "LOCKED", "UNLOCKED" or "CLAIMED".
  static const char* StateText(AchievementStatus status);

  /// Creates one row per definition under `parent`, in order, and fills each.
  std::vector<AchievementRowView*> BuildRows(engine::GameObject& parent,
                                             const AchievementRowFactory& factory) const;
  /// Writes id, header, state and progress of `definition` into `row`; plays the unlock
  /// effect on an unlocked, unclaimed row.
  void Fill(AchievementRowView& row, const AchievementDefinition& definition) const;
  /// The definition with this id, or nullptr.
  const AchievementDefinition* Find(int id) const;

 private:
  std::vector<AchievementDefinition> definitions_;
};

}  // namespace trailhead::sdk
