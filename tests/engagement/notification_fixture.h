#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement/notification_manager.h"
#include "foundation/debug_extensions.h"
#include "foundation/main_thread_dispatcher.h"
#include "platform/sdk/game_notifications_manager.h"
#include "platform/sdk/local_clock.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {

/// Berlin, read from the system's time-zone database: a zone with daylight-saving changes.
inline sdk::TimeZone Berlin() {
  std::string error;
  std::optional<sdk::TimeZone> zone = sdk::TimeZone::Load("Europe/Berlin", &error);
  EXPECT_TRUE(zone.has_value()) << error;
  return zone.value_or(sdk::TimeZone::Utc());
}

/// A deterministic engine with a store, the dispatcher (worker completions come back through it),
/// an open logging gate, and a local clock standing wherever the test puts `now`, in Berlin.
class NotificationTest : public StoreEngineTest {
 protected:
  NotificationTest() : clock_(Berlin(), [this] { return now; }) {
    // Worker completions land at a fixed point of each frame, as in the game's fixed-step runs.
    engine.workers().SetDeterministic(true);
    engine.AddCommitHook([this] { store->Commit(); });
    engine.CreateObject("Dispatcher").AddComponent<foundation::MainThreadDispatcher>();
    auto& gate = engine.CreateObject("Gate").AddComponent<foundation::DebugExtensions>();
    gate.onlyDebugInEditorMode = false;
    now = At(2026, 5, 14, 18, 0, 0);
  }

  static double At(int year, int month, int day, int hour, int minute, double second) {
    return sdk::LocalClock::Current().ToUtc({year, month, day, hour, minute, second});
  }
  static std::string Local(double utc) { return sdk::LocalClock::Current().FormatLocal(utc); }

  /// The package's scene component with the app's manager on the same object.
  engagement::NotificationManager& AddManager() {
    engine::GameObject& object = engine.CreateObject("NotificationManager");
    object.AddComponent<sdk::GameNotificationsManager>();
    return object.AddComponent<engagement::NotificationManager>();
  }
  /// Frames until the manager has initialised the package and cleared earlier notifications.
  void UntilReady(const engagement::NotificationManager& manager) {
    for (int i = 0; i < 30 && !manager.initializationDone(); ++i) Frames(1);
    ASSERT_TRUE(manager.initializationDone());
  }
  static std::vector<const sdk::PendingNotification*> Pending() {
    return engagement::NotificationManager::Instance()->package()->PendingNotifications();
  }

  double now = 0.0;

 private:
  sdk::ScopedLocalClock clock_;
};

}  // namespace trailhead::testing
