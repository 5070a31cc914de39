#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/sdk/local_clock.h"
#include "platform/sdk/notifications.h"

namespace trailhead::sdk {
class GameNotificationsManager;
}

namespace trailhead::engagement {

/// The app's side of the notifications package: the three channels and the send operation.
/// The first instance survives scene changes; a later one destroys its own object. When it
/// starts it registers the channels, runs the package's initialisation to completion and
/// cancels what earlier runs scheduled; `initializationDone` then reads true, and the
/// reminders and scene-defined notifications, which wait for it, go ahead. Main thread only.
class NotificationManager : public engine::Component {
 public:
  static constexpr const char* ChannelId = "game_channel0";
  static constexpr const char* ReminderChannelId = "reminder_channel1";
  static constexpr const char* NewsChannelId = "news_channel2";

  inline static engine::Ref<NotificationManager> instance;
  inline static std::string smallIconName = "icon_0";
  inline static std::string largeIconName = "icon_1";

  /// Authored; else the package manager on the same object.
  engine::Ref<sdk::GameNotificationsManager> manager;
  double shortDelay = 10.0;  // seconds
  double longDelay = 60.0;   // seconds
  std::string retentionIconName = "icon_0";
  std::string retentionLargeIconName = "icon_1";
  std::string eventIconName = "alarm";
  std::string eventLargeIconName = "icon_1";

  /// The surviving instance, or nullptr.
  static NotificationManager* Instance() { return instance.get(); }
  /// The three channels, in registration order.
  static std::vector<sdk::NotificationChannel> Channels();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Schedules one notification for `deliveryTime` (seconds since 1970 UTC). An empty
  /// channel id sends on "game_channel0". Throws what the package throws.
  void SendNotification(const std::string& title, const std::string& body, double deliveryTime,
                        int uniqueId, std::optional<int> badgeNumber, bool reschedule,
                        const std::string& channelId, const std::string& smallIcon,
                        const std::string& largeIcon);
  /// Title and body on "reminder_channel1", `seconds` from now.
  void RetentionReminderTest(double seconds, const std::string& _title, const std::string& _body,
                             int unique_id);
  void ShortNote(int unique_id);
  void LongNote(int unique_id);
  void EventAlarmTest(int minutesOnTheHour, int unique_id);
  /// Today's date and the current local hour with this minute and second 0 (may be past).
  sdk::LocalDateTime GetNextEvent(int minutesOnTheHour) const;

  /// The package, or nullptr without a manager.
  sdk::NotificationsPackage* package() const;
  /// The initialisation has run its course (successfully or not) and earlier notifications
  /// are cancelled.
  bool initializationDone() const { return initializationDone_; }

 private:
  engine::Routine Initialize();

  bool initializationDone_ = false;
};

/// Waits until the surviving manager (if any) has finished its start: what scheduled
/// notifications await before they ask the package for anything.
engine::WaitUntil NotificationManagerReady();

}  // namespace trailhead::engagement
