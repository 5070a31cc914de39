/*
 * Keeps each achievement's unlocked and claimed flags as integers in PlayerPrefs and combines them
 * with the definitions to fill the rows of a list. The flags are keyed by id alone, so they work
 * without an instance and for ids that have no definition. BuildRows makes rows through the game's
 * factory and passes each to Fill, which reads the status at that moment; a later change needs
 * another Fill to show.
 */
#include "platform/sdk/achievements.h"

#include <algorithm>
#include <utility>

#include "platform/store/player_prefs.h"

namespace trailhead::sdk {

using store::PlayerPrefs;

Achievements::Achievements(std::vector<AchievementDefinition> definitions)
    : definitions_(std::move(definitions)) {}

bool Achievements::IsUnlocked(int id) { return PlayerPrefs::GetInt(UnlockedKey(id), 0) != 0; }

void Achievements::SetUnlocked(int id, bool unlocked) {
  PlayerPrefs::SetInt(UnlockedKey(id), unlocked ? 1 : 0);
}

bool Achievements::IsClaimed(int id) { return PlayerPrefs::GetInt(ClaimedKey(id), 0) != 0; }

void Achievements::SetClaimed(int id, bool claimed) {
  PlayerPrefs::SetInt(ClaimedKey(id), claimed ? 1 : 0);
}

AchievementStatus Achievements::StatusOf(int id) {
  // The claimed flag is tested first and alone, so claimed 1 with unlocked 0 still reads Claimed.
  if (IsClaimed(id)) return AchievementStatus::Claimed;
  return IsUnlocked(id) ? AchievementStatus::Unlocked : AchievementStatus::Locked;
}

const char* Achievements::StateText(AchievementStatus status) {
  switch (status) {
    case AchievementStatus::Unlocked:
      return "UNLOCKED";
    case AchievementStatus::Claimed:
      return "CLAIMED";
    case AchievementStatus::Locked:
      break;
  }
  return "LOCKED";
}

std::vector<AchievementRowView*> Achievements::BuildRows(
    engine::GameObject& parent, const AchievementRowFactory& factory) const {
  std::vector<AchievementRowView*> rows;
  rows.reserve(definitions_.size());
  for (const AchievementDefinition& definition : definitions_) {
    AchievementRowView& row = factory(parent, definition);
    Fill(row, definition);
    rows.push_back(&row);
  }
  return rows;
}

void Achievements::Fill(AchievementRowView& row, const AchievementDefinition& definition) const {
  const AchievementStatus status = StatusOf(definition.id);
  // A target of 0 or less becomes 1, so the clamp's upper bound never falls below its lower one.
  // With a target of 5, a measure of 7 shows 5 and -2 shows 0.
  const int target = std::max(definition.progressTarget, 1);
  // Once unlocked the bar is full even if the measure behind it has since moved on.
  const int current = status == AchievementStatus::Locked
                          ? std::clamp(progress ? progress(definition) : 0, 0, target)
                          : target;
  row.SetAchievementID(definition.id);
  row.SetHeader(definition.title, definition.description);
  row.SetStatus(status, StateText(status));
  row.SetProgress(current, target);
  if (status == AchievementStatus::Unlocked) row.Fade();
}

const AchievementDefinition* Achievements::Find(int id) const {
  const auto it = std::find_if(definitions_.begin(), definitions_.end(),
                               [id](const AchievementDefinition& d) { return d.id == id; });
  return it != definitions_.end() ? &*it : nullptr;
}

}  // namespace trailhead::sdk
