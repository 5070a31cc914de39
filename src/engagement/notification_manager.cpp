/*
 * Prepares the notifications package and schedules notifications through it. Initialize registers
 * the channels, waits for the package, cancels what is pending and only then raises
 * initializationDone_; other components hold back on that flag through NotificationManagerReady.
 * The convenience methods work out a delivery time in UTC seconds, choose a channel and icons, and
 * end in SendNotification. The package belongs to a separate manager component and is fetched
 * through package() at each use, so without it a send does nothing.
 */
#include "engagement/notification_manager.h"

#include <exception>
#include <memory>

#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/game_notifications_manager.h"

namespace trailhead::engagement {

using foundation::DebugExtensions;

std::vector<sdk::NotificationChannel> NotificationManager::Channels() {
  const std::vector<int> pattern{0, 400, 200, 400};
  // The channels differ only in id, name and description; the other settings are shared, so a
  // change here reaches all three.
  auto channel = [&](const char* id, const char* name, const char* description) {
    sdk::NotificationChannel c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.style = sdk::NotificationStyle::Popup;
    c.showsBadge = true;
    c.showLights = false;
    c.vibrates = true;
    c.highPriority = false;
    c.privacy = sdk::NotificationPrivacy::Public;
    c.vibrationPattern = pattern;
    return c;
  };
  return {channel(ChannelId, "Game Alerts", "Game notifications"),
          channel(NewsChannelId, "News", "News and Events"),
          channel(ReminderChannelId, "Reminders", "Reminder notifications")};
}

void NotificationManager::Awake() {
  if (!manager) manager = gameObject().GetComponent<sdk::GameNotificationsManager>();
  engine::Engine* engine = engine::Engine::Current();
  if (instance && instance.get() != this) {
    engine->Destroy(gameObject());
    return;
  }
  instance = this;
  // Detached first, so the object that outlives the scene does not hang from a parent that belongs
  // to it.
  transform().SetParent(nullptr);
  engine->DontDestroyOnLoad(gameObject());
}

void NotificationManager::OnDestroy() {
  // A destroyed duplicate must leave the survivor's reference alone.
  if (instance.get() == this) instance.Reset();
}

void NotificationManager::Start() {
  // Without this test a duplicate could run the start again and cancel notifications already
  // scheduled through the survivor.
  if (instance.get() != this) return;
  StartCoroutine(Initialize());
}

engine::Routine NotificationManager::Initialize() {
  sdk::NotificationsPackage* notifications = package();
  if (notifications == nullptr) {
    DebugExtensions::LogError("NotificationManager: no notifications package manager");
    // The failure branches set the flag too; otherwise the components waiting on it would never go
    // on.
    initializationDone_ = true;
    co_return;
  }
  try {
    notifications->Initialize(Channels());
  } catch (const std::exception& error) {
    DebugExtensions::LogError(std::string("NotificationManager: ") + error.what());
    initializationDone_ = true;
    co_return;
  }
  // A named awaiter: GCC 12 destroys a temporary one twice when the routine is destroyed while
  // it waits (the scene ends before the package has initialised).
  const engine::WaitUntil initialised{[this] {
    // Fetched at every check, not captured, so losing the package manager ends the wait.
    sdk::NotificationsPackage* current = package();
    return current == nullptr || current->Initialized();
  }};
  co_await initialised;
  try {
    // Cancelling has to come before the flag goes up, or it would wipe what the waiting components
    // schedule. A failure here is logged and still counts as done.
    if (sdk::NotificationsPackage* current = package()) current->CancelAllNotifications();
  } catch (const std::exception& error) {
    DebugExtensions::LogError(std::string("NotificationManager: ") + error.what());
  }
  initializationDone_ = true;
}

sdk::NotificationsPackage* NotificationManager::package() const {
  sdk::GameNotificationsManager* entry = manager.get();
  return entry != nullptr ? &entry->package() : nullptr;
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           double deliveryTime, int uniqueId,
                                           std::optional<int> badgeNumber, bool reschedule,
                                           const std::string& channelId,
                                           const std::string& smallIcon,
                                           const std::string& largeIcon) {
  sdk::NotificationsPackage* notifications = package();
  if (notifications == nullptr) return;
  std::unique_ptr<sdk::GameNotification> notification = notifications->CreateNotification();
  if (notification == nullptr) return;
  notification->title = title;
  notification->body = body;
  notification->group = channelId.empty() ? std::string(ChannelId) : channelId;
  notification->deliveryTime = deliveryTime;
  notification->smallIcon = smallIcon;
  notification->largeIcon = largeIcon;
  notification->id = uniqueId;
  // Without a number the field is left as the package created it.
  if (badgeNumber) notification->badgeNumber = *badgeNumber;
  // Repeating is set on the pending entry, which exists only after scheduling has returned one.
  if (sdk::PendingNotification* pending = notifications->ScheduleNotification(*notification))
    pending->SetReschedule(reschedule);
}

void NotificationManager::RetentionReminderTest(double seconds, const std::string& _title,
                                                const std::string& _body, int unique_id) {
  // The relative delay becomes an absolute time: 43200 seconds means 12 hours after this call.
  SendNotification(_title, _body, sdk::LocalClock::Current().NowUtc() + seconds, unique_id,
                   std::nullopt, false, ReminderChannelId, retentionIconName,
                   retentionLargeIconName);
}

void NotificationManager::ShortNote(int unique_id) {
  // Uses the icon names shared by all instances; the retention and event notes use this instance's
  // own.
  SendNotification("Thanks for playing!", "Hope you had fun!",
                   sdk::LocalClock::Current().NowUtc() + shortDelay, unique_id, std::nullopt, false,
                   ChannelId, smallIconName, largeIconName);
}

void NotificationManager::LongNote(int unique_id) {
  SendNotification("Play again soon!", "We miss you!",
                   sdk::LocalClock::Current().NowUtc() + longDelay, unique_id, std::nullopt, false,
                   ChannelId, smallIconName, largeIconName);
}

void NotificationManager::EventAlarmTest(int minutesOnTheHour, int unique_id) {
  // The event time is local, so it must pass through ToUtc before it can serve as a delivery time.
  const double when = sdk::LocalClock::Current().ToUtc(GetNextEvent(minutesOnTheHour));
  SendNotification("Event is Starting!",
                   "It's " + std::to_string(minutesOnTheHour) + " minutes after the hour", when,
                   unique_id, std::nullopt, false, ChannelId, eventIconName, eventLargeIconName);
}

sdk::LocalDateTime NotificationManager::GetNextEvent(int minutesOnTheHour) const {
  // Only minute and second change: at 14:05:40, a value of 30 gives 14:30:00 the same day.
  sdk::LocalDateTime next = sdk::LocalClock::Current().NowLocal();
  next.minute = minutesOnTheHour;
  next.second = 0.0;
  return next;
}

engine::WaitUntil NotificationManagerReady() {
  return engine::WaitUntil{[] {
    // Looked up at each check, so a manager destroyed meanwhile ends the wait, and with no manager
    // at all there is nothing to wait for.
    const NotificationManager* manager = NotificationManager::Instance();
    return manager == nullptr || manager->initializationDone();
  }};
}

}  // namespace trailhead::engagement
