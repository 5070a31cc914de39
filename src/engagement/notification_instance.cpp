/*
 * Sends one scene-defined notification: its settings become a channel id and an absolute UTC time,
 * which go to the notification manager. Start only launches a routine; Send runs after the manager
 * has finished cancelling old notifications, so the new one is not cancelled with them. A delay
 * therefore counts from the moment of Send, not from the scene's load.
 */
#include "engagement/notification_instance.h"

#include <cmath>
#include <exception>
#include <optional>

#include "engagement/notification_manager.h"
#include "foundation/debug_extensions.h"
#include "platform/sdk/local_clock.h"
#include "platform/store/player_prefs.h"

namespace trailhead::engagement {

int NotificationInstance::lastIdAssigned() {
  return store::PlayerPrefs::GetInt("LastIdAssigned", 100);
}

void NotificationInstance::lastIdAssigned(int value) {
  store::PlayerPrefs::SetInt("LastIdAssigned", value);
}

std::string NotificationInstance::ChannelIdOf(NotificationChannel_type channel) {
  switch (channel) {
    case NotificationChannel_type::DailyRewardChannel:
      return NotificationManager::ChannelId;
    case NotificationChannel_type::ReminderToOpenGameChannel:
      return NotificationManager::ReminderChannelId;
    case NotificationChannel_type::DefaultChannel:
      // The default kind, like any value outside the enum, ends up on the news channel.
      break;
  }
  return NotificationManager::NewsChannelId;
}

double NotificationInstance::DeliveryTime(TimeToTriggerType type, glm::vec3 time,
                                          const sdk::LocalClock& clock) {
  const double now = clock.NowUtc();
  // Hours 1.5 and minutes 30 add 5400 + 1800 = 7200 seconds.
  if (type == TimeToTriggerType::AdditiveTime)
    return now + time.x * 3600.0 + time.y * 60.0 + static_cast<double>(time.z);

  // Fractions are cut off for a time of day: 9.5 hours means 9, not 9:30.
  const int h = static_cast<int>(std::trunc(time.x));
  const int m = static_cast<int>(std::trunc(time.y));
  const int s = static_cast<int>(std::trunc(time.z));
  const sdk::LocalDateTime local = clock.ToLocal(now);
  const int second = static_cast<int>(std::floor(local.second));
  // The time counts as passed only once a later second has begun. At 14:30:10 a target of 14:30:10
  // stays today; at 14:30:11 it moves to tomorrow.
  const bool passed = local.hour > h || (local.hour == h && local.minute > m) ||
                      (local.hour == h && local.minute == m && second > s);
  // Adding to the day, not 86400 seconds, keeps the wall-clock time when a day is not 24 hours
  // long. On the 31st this gives day 32, which ToUtc has to carry into the next month.
  sdk::LocalDateTime target{local.year, local.month, local.day + (passed ? 1 : 0),
                            h,          m,           static_cast<double>(s)};
  return clock.ToUtc(target);
}

void NotificationInstance::Start() { StartCoroutine(SendWhenReady()); }

engine::Routine NotificationInstance::SendWhenReady() {
  co_await NotificationManagerReady();
  Send();
}

void NotificationInstance::Send() {
  // Both fields are set before the manager check, so the getters report the attempt even if
  // nothing is sent.
  _channelId = ChannelIdOf(notificationChannel_Type);
  notificationTimeToSend =
      DeliveryTime(timeToTriggerType, timeInHoursAndMinutesAndSeconds, sdk::LocalClock::Current());
  NotificationManager* manager = NotificationManager::Instance();
  if (manager == nullptr) {
    foundation::DebugExtensions::LogError("NotificationInstance " + notificationTitle +
                                          ": no NotificationManager");
    return;
  }
  try {
    manager->SendNotification(notificationTitle, notificationSubtitleText, notificationTimeToSend,
                              uniqueId, std::nullopt, doRepeat, _channelId,
                              NotificationManager::smallIconName,
                              NotificationManager::largeIconName);
  } catch (const std::exception& error) {
    foundation::DebugExtensions::LogError(error.what());
  }
}

}  // namespace trailhead::engagement
