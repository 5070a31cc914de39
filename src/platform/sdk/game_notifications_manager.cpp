/*
 * Connects a notifications package to an on-screen banner and passes it the local clock's UTC time
 * at each Update. Package and banner can be created in either order, so every place that sets one
 * of them subscribes again.
 */
#include "platform/sdk/game_notifications_manager.h"

#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/local_clock.h"
#include "platform/sdk/notification_banner.h"

namespace trailhead::sdk {

void GameNotificationsManager::Awake() {
  engine::GameObject& object = engine::GameObject::Create("NotificationBanner", &gameObject());
  banner_ = object.AddComponent<NotificationBanner>();
  Subscribe();
}

void GameNotificationsManager::Update() { package().Update(LocalClock::Current().NowUtc()); }

NotificationsPackage& GameNotificationsManager::package() {
  if (package_ == nullptr) {
    engine::Engine* engine = engine::Engine::Current();
    package_ = std::make_unique<LocalNotificationsPackage>(
        engine != nullptr ? &engine->workers() : nullptr, engine::Ref<engine::Object>(this));
    Subscribe();
  }
  return *package_;
}

void GameNotificationsManager::SetPackage(std::unique_ptr<NotificationsPackage> package) {
  package_ = std::move(package);
  Subscribe();
}

// The handler holds its own copy of the banner reference. One set before Awake therefore holds an
// empty reference, and Awake has to replace it.
void GameNotificationsManager::Subscribe() {
  if (package_ == nullptr) return;
  package_->onNotificationDelivered = [banner = banner_](const GameNotification& notification) {
    if (NotificationBanner* shown = banner.get())
      shown->Show(notification.title, notification.body);
  };
}

}  // namespace trailhead::sdk
