#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace trailhead::store {
class KeyValueStore;
}
namespace trailhead::engine {
class WorkerService;
}

namespace trailhead::sdk {

class LocalClock;

/// How a channel's notifications appear, least to most intrusive.
enum class NotificationStyle { None, NoPopup, Popup };
/// What the lock screen shows of them.
enum class NotificationPrivacy { Secret, Private, Public };

/// An Android notification channel with all its attributes.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationStyle style = NotificationStyle::Popup;
  bool showsBadge = true;
  bool showLights = false;
  bool vibrates = true;
  bool highPriority = false;
  NotificationPrivacy privacy = NotificationPrivacy::Public;
  /// Milliseconds: wait, vibrate, pause, vibrate, ...
  std::vector<int> vibrationPattern;
};

/// What the package raises when asked for a notification before initialisation completed.
inline constexpr const char* NotInitializedMessage = "Must call Initialize() first.";

/// A refused package call; `what()` is the package's message.
class NotificationsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One notification as the game fills it in.
struct GameNotification {
  std::optional<int> id;  // the package assigns one when unset
  std::string title;
  std::string body;
  std::string group;          // the channel id
  double deliveryTime = 0.0;  // seconds since 1970-01-01 UTC
  std::string smallIcon;
  std::string largeIcon;
  std::optional<int> badgeNumber;
};

/// A scheduled notification as the package keeps it.
class PendingNotification {
 public:
  const GameNotification& notification() const { return notification_; }
  /// Kept after delivery and moved on by whole days, to the same local time.
  bool reschedule() const { return reschedule_; }
  /// Changes the flag; the stored record follows in this frame's commit.
  void SetReschedule(bool reschedule);

 private:
  friend class LocalNotificationsPackage;
  PendingNotification(class LocalNotificationsPackage* package, GameNotification notification)
      : package_(package), notification_(std::move(notification)) {}

  class LocalNotificationsPackage* package_;
  GameNotification notification_;
  bool reschedule_ = false;
};

/// The mobile notifications package as the game uses it. A real binding implements this over
/// the device's notification service. Main thread only.
class NotificationsPackage {
 public:
  virtual ~NotificationsPackage() = default;

  /// Starts the initialisation with these channels, registered in this order. It completes
  /// later, on the main thread, and `Initialized` then reads true.
  virtual void Initialize(std::vector<NotificationChannel> channels) = 0;
  virtual bool Initialized() const = 0;
  /// The channels registered, in order.
  virtual const std::vector<NotificationChannel>& channels() const = 0;
  /// A new, empty notification. Throws NotificationsError(NotInitializedMessage) before the
  /// initialisation has completed.
  virtual std::unique_ptr<GameNotification> CreateNotification() = 0;
  /// Schedules it, replacing any pending one with the same id; returns the pending entry
  /// (valid until the next package call that changes the pending set). Throws as Create does.
  virtual PendingNotification* ScheduleNotification(const GameNotification& notification) = 0;
  /// Cancels every pending notification.
  virtual void CancelAllNotifications() = 0;
  /// The pending notifications, soonest first.
  virtual std::vector<const PendingNotification*> PendingNotifications() const = 0;
  /// Once a frame with the clock's current instant: delivers what is due.
  virtual void Update(double nowUtc) = 0;

  /// A notification that fell due while the game runs, as it is delivered.
  std::function<void(const GameNotification&)> onNotificationDelivered;
};

/// The stand-in package. Pending notifications are records in the store (bound to
/// store::PlayerPrefs), one key per id, so they are written in the frame's commit and
/// survive restarts. The initialisation completes through the worker service (the device's
/// permission prompt, answered at once) and, back on the main thread under `owner`, reads the
/// stored records: one that cannot be read is dropped with a log line, one that fell due
/// while the game was closed is reported once in the log.
class LocalNotificationsPackage : public NotificationsPackage {
 public:
  static constexpr const char* KeyPrefix = "PendingNotification.";

  /// `workers` may be null (then the initialisation completes at the next Update).
  LocalNotificationsPackage(engine::WorkerService* workers, engine::Ref<engine::Object> owner);
  ~LocalNotificationsPackage() override;

  void Initialize(std::vector<NotificationChannel> channels) override;
  bool Initialized() const override { return initialized_; }
  const std::vector<NotificationChannel>& channels() const override { return channels_; }
  std::unique_ptr<GameNotification> CreateNotification() override;
  PendingNotification* ScheduleNotification(const GameNotification& notification) override;
  void CancelAllNotifications() override;
  std::vector<const PendingNotification*> PendingNotifications() const override;
  void Update(double nowUtc) override;

  /// A stored record and its reschedule flag.
  struct Stored {
    GameNotification notification;
    bool reschedule = false;
  };
  /// Every readable record of the store, soonest first; each unreadable key goes to
  /// `unreadable` (may be null). Main thread.
  static std::vector<Stored> ReadStored(const store::KeyValueStore& store,
                                        std::vector<std::string>* unreadable);
  /// One line: {"id":…,"channel":…,"title":…,"body":…,"deliveryTime":ISO 8601 local,
  /// "reschedule":…}, no newline.
  static std::string ToJsonLine(const Stored& stored, const LocalClock& clock);

 private:
  friend class PendingNotification;
  void CompleteInitialization();
  void Write(const PendingNotification& pending) const;
  void Erase(int id) const;

  engine::WorkerService* workers_;
  engine::Ref<engine::Object> owner_;
  std::vector<NotificationChannel> channels_;
  std::map<int, std::unique_ptr<PendingNotification>> pending_;
  bool initializing_ = false;
  bool initialized_ = false;
  int nextId_ = 1;
  // The initialisation's completion checks this, so a package replaced meanwhile is left be.
  std::shared_ptr<LocalNotificationsPackage*> self_;
};

}  // namespace trailhead::sdk
