#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace trailhead::engagement {

/// The three "We miss you!" reminders, scheduled once per app run, counted from the launch.
/// Their ids are fixed, so each launch replaces the previous launch's. The first instance
/// survives scene changes; a later one destroys its own object. It waits for the
/// notification manager's start before it schedules. Main thread only.
class DailyRetentionCaller : public engine::Component {
 public:
  struct Reminder {
    double delaySeconds;
    int number;
    const char* unitText;
    int id;
  };
  static constexpr const char* Title = "We miss you!";
  static constexpr Reminder Reminders[] = {
      {43200.0, 12, " hours", 3}, {82800.0, 1, " day", 4}, {600000.0, 7, " day", 5}};

  inline static engine::Ref<DailyRetentionCaller> instance;

  /// "You've been away for " + number + unit.
  static std::string BodyOf(const Reminder& reminder);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Sends the three reminders now (when this is the surviving instance and the package is
  /// initialised); a failure is logged through the gate and what was scheduled stays.
  void ScheduleReminders();

 private:
  engine::Routine ScheduleWhenReady();
};

}  // namespace trailhead::engagement
