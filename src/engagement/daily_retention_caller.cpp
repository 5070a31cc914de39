/*
 * Schedules a fixed set of comeback reminders through the notification manager. Start launches a
 * routine that waits for the manager, because the manager cancels all notifications at the end of
 * its own start and would wipe any scheduled earlier.
 */
#include "engagement/daily_retention_caller.h"

#include <exception>

#include "engagement/notification_manager.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace trailhead::engagement {

std::string DailyRetentionCaller::BodyOf(const Reminder& reminder) {
  // The unit text brings its own leading space, so 12 with " hours" reads "You've been away for 12
  // hours".
  return "You've been away for " + std::to_string(reminder.number) + reminder.unitText;
}

void DailyRetentionCaller::Awake() {
  engine::Engine* engine = engine::Engine::Current();
  if (instance && instance.get() != this) {
    engine->Destroy(gameObject());
    return;
  }
  instance = this;
  transform().SetParent(nullptr);
  engine->DontDestroyOnLoad(gameObject());
}

void DailyRetentionCaller::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the survivor's reference.
  if (instance.get() == this) instance.Reset();
}

void DailyRetentionCaller::Start() { StartCoroutine(ScheduleWhenReady()); }

engine::Routine DailyRetentionCaller::ScheduleWhenReady() {
  co_await NotificationManagerReady();
  ScheduleReminders();
}

void DailyRetentionCaller::ScheduleReminders() {
  if (instance.get() != this) return;
  try {
    NotificationManager* manager = NotificationManager::Instance();
    const sdk::NotificationsPackage* package = manager != nullptr ? manager->package() : nullptr;
    if (package == nullptr || !package->Initialized()) return;
    // One try covers the whole loop, so a throw skips the reminders after it.
    for (const Reminder& reminder : Reminders)
      manager->RetentionReminderTest(reminder.delaySeconds, Title, BodyOf(reminder), reminder.id);
  } catch (const std::exception& error) {
    foundation::DebugExtensions::LogError(error.what());
  }
}

}  // namespace trailhead::engagement
