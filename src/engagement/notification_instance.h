#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace trailhead::sdk {
class LocalClock;
}

namespace trailhead::engagement {

enum class TimeToTriggerType { AdditiveTime = 0, FixTime = 1 };
enum class NotificationChannel_type {
  DailyRewardChannel = 0,
  ReminderToOpenGameChannel = 1,
  DefaultChannel = 2
};

/// One notification defined in a scene: its text, channel, and either a delay or a time of
/// day. It is sent when the component starts, once the notification manager has finished
/// its own start. Main thread only.
class NotificationInstance : public engine::Component {
 public:
  int uniqueId = 0;
  /// Hours, minutes, seconds: the delay (fractions allowed), or the time of day.
  glm::vec3 timeInHoursAndMinutesAndSeconds{0.0f};
  TimeToTriggerType timeToTriggerType = TimeToTriggerType::AdditiveTime;
  NotificationChannel_type notificationChannel_Type = NotificationChannel_type::DefaultChannel;
  bool doRepeat = false;
  std::string notificationTitle;
  std::string notificationSubtitleText;

  /// Stored under "LastIdAssigned", default 100; nothing reads or advances it.
  static int lastIdAssigned();
  static void lastIdAssigned(int value);

  static std::string ChannelIdOf(NotificationChannel_type channel);
  /// The delivery time (seconds since 1970 UTC) of this definition, read on `clock` now.
  static double DeliveryTime(TimeToTriggerType type, glm::vec3 time, const sdk::LocalClock& clock);

  void Start() override;
  /// Computes the time and sends; a refusal of the package is logged through the gate.
  void Send();

  double deliveryTime() const { return notificationTimeToSend; }
  const std::string& channelId() const { return _channelId; }

 private:
  engine::Routine SendWhenReady();

  double notificationTimeToSend = 0.0;
  std::string _channelId;
};

}  // namespace trailhead::engagement
