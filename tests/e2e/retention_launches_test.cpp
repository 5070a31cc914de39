#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engagement/notification_manager.h"
#include "platform/sdk/local_clock.h"
#include "platform/store/key_value_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

using engagement::NotificationManager;

// Launches the whole game on `dataDir` and returns its pending notifications by id, as
// delivery time minus the launch's instant, once the first scene has scheduled them.
std::map<int, double> Launch(const std::string& dataDir, double launchedAt) {
  app::Options options;
  options.dataDir = dataDir;
  TestGame game(options);
  EXPECT_TRUE(game.Boot());
  std::map<int, double> pending;
  const bool scheduled = game.StepUntil(
      [&] {
        const NotificationManager* manager = NotificationManager::Instance();
        return manager != nullptr && manager->initializationDone() &&
               manager->package()->PendingNotifications().size() >= 4;
      },
      120);
  EXPECT_TRUE(scheduled);
  if (!scheduled) return pending;
  for (const auto* entry : NotificationManager::Instance()->package()->PendingNotifications())
    pending[*entry->notification().id] = entry->notification().deliveryTime - launchedAt;
  game.Step();
  int stored = 0;
  for (const store::Entry& entry : game.game().store().Entries())
    stored += entry.key.starts_with("PendingNotification.") ? 1 : 0;
  EXPECT_EQ(stored, 4) << "one record per pending notification";
  return pending;
}

TEST(RetentionLaunches, TwoLaunchesFiveHoursApartLeaveOneOfEachReminderFromTheSecond) {
  TempDir dir;
  double now = 1.8e9;  // 2027-01-15, 08:00 UTC
  sdk::ScopedLocalClock clock(sdk::TimeZone::Utc(), [&] { return now; });

  const std::map<int, double> first = Launch(dir.str(), now);
  EXPECT_EQ(first.at(3), 43200.0);
  now += 5 * 3600.0;
  const std::map<int, double> second = Launch(dir.str(), now);
  ASSERT_EQ(second.size(), 4u) << "the three reminders and the daily reward, nothing doubled";
  EXPECT_EQ(second.at(3), 43200.0);
  EXPECT_EQ(second.at(4), 82800.0);
  EXPECT_EQ(second.at(5), 600000.0);
  // The daily reward at 09:00 the next morning: 13:00 now, so 20 hours ahead.
  EXPECT_EQ(second.at(10), 20 * 3600.0);
}

}  // namespace
}  // namespace trailhead::testing
