#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/sdk/notifications.h"

namespace trailhead::sdk {

class NotificationBanner;

/// The notifications package's scene component: holds the package (the local stand-in unless
/// a binding is set), drives it once a frame with the local clock, and shows what falls due
/// while the game runs on its banner. Main thread only.
class GameNotificationsManager : public engine::Component {
 public:
  /// Builds the banner (a child object) and subscribes it to the package.
  void Awake() override;
  /// Delivers what is due by `LocalClock::Current()`.
  void Update() override;

  /// The package; made on first use.
  NotificationsPackage& package();
  /// Replaces the package (a real binding, or a test's); before anything uses it.
  void SetPackage(std::unique_ptr<NotificationsPackage> package);
  /// The banner, once awake.
  NotificationBanner* banner() const { return banner_.get(); }

 private:
  void Subscribe();

  std::unique_ptr<NotificationsPackage> package_;
  engine::Ref<NotificationBanner> banner_;
};

}  // namespace trailhead::sdk
