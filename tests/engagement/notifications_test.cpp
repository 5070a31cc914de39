/*
 * Runs scheduled notifications through their life: channel registration, scheduling by the
 * manager, by scene components and by the retention caller, storage across launches, and delivery
 * as a banner. The tests build the objects, run frames until the package is ready, then read the
 * pending list, the store or the captured log. Two clocks are in play: frames drive
 * initialisation, commits and the banner, while the fixture's `now` moves only when a test assigns
 * it. Pending notifications are kept in the store under "PendingNotification." and their id, which
 * is how one package hands them to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engagement/daily_retention_caller.h"
#include "engagement/notification_instance.h"
#include "engagement/notification_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/notification_banner.h"
#include "platform/sdk/notifications.h"
#include "platform/store/player_prefs.h"
#include "tests/engagement/notification_fixture.h"

namespace trailhead::testing {
namespace {

using engagement::DailyRetentionCaller;
using engagement::NotificationManager;
using sdk::LocalNotificationsPackage;

TEST_F(NotificationTest, ThePackageRefusesNotificationsUntilItsInitialisationHasCompleted) {
  LocalNotificationsPackage package(&engine.workers(),
                                    engine::Ref<engine::Object>(engine.CreateObject("Owner")));
  // A plain try block, because the message is compared as well as the exception type.
  try {
    package.CreateNotification();
    FAIL() << "created before initialisation";
  } catch (const sdk::NotificationsError& error) {
    EXPECT_STREQ(error.what(), "Must call Initialize() first.");
  }
  package.Initialize(NotificationManager::Channels());
  EXPECT_FALSE(package.Initialized()) << "completes later, not inside the call";
  EXPECT_THROW(package.CreateNotification(), sdk::NotificationsError);
  // Initialisation finishes on a worker and its completion is handed back during a frame. The
  // fixture makes the workers deterministic, so exactly one frame is enough.
  Frames(1);
  EXPECT_TRUE(package.Initialized());
  EXPECT_NE(package.CreateNotification(), nullptr);
}

TEST_F(NotificationTest, TheManagerRegistersThreePopUpChannelsInOrderAndSendsOnTheDefaultOne) {
  NotificationManager& manager = AddManager();
  UntilReady(manager);
  const auto& channels = manager.package()->channels();
  ASSERT_EQ(channels.size(), 3u);
  // Order matters here: the first entry is the channel used when a notification names none, as the
  // sends below show.
  const char* expected[][3] = {{"game_channel0", "Game Alerts", "Game notifications"},
                               {"news_channel2", "News", "News and Events"},
                               {"reminder_channel1", "Reminders", "Reminder notifications"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const sdk::NotificationChannel& c = channels[i];
    EXPECT_EQ(c.id, expected[i][0]);
    EXPECT_EQ(c.name, expected[i][1]);
    EXPECT_EQ(c.description, expected[i][2]);
    EXPECT_EQ(c.style, sdk::NotificationStyle::Popup);
    EXPECT_TRUE(c.showsBadge && c.vibrates);
    EXPECT_FALSE(c.showLights || c.highPriority);
    EXPECT_EQ(c.privacy, sdk::NotificationPrivacy::Public);
    EXPECT_EQ(c.vibrationPattern, (std::vector<int>{0, 400, 200, 400}));
  }

  // An empty channel name falls back to "game_channel0". The second notification is sent later but
  // is due 30 seconds sooner, and the pending list is ordered by delivery time, so it comes out at
  // index 0.
  manager.SendNotification("Title", "Body", now + 60, 42, std::nullopt, true, "", "s", "l");
  manager.SendNotification("Badged", "Body", now + 30, 43, 7, false, "news_channel2", "s", "l");
  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0]->notification().group, "news_channel2");
  EXPECT_EQ(pending[0]->notification().badgeNumber, 7);
  EXPECT_FALSE(pending[0]->reschedule());
  EXPECT_EQ(pending[1]->notification().group, "game_channel0");
  EXPECT_EQ(pending[1]->notification().badgeNumber, std::nullopt);
  EXPECT_TRUE(pending[1]->reschedule());

  // 10:40 local: the event of a quarter past is 10:15:00 of the same day, already past.
  now = At(2026, 5, 14, 10, 40, 12.5);
  EXPECT_EQ(manager.GetNextEvent(15), (sdk::LocalDateTime{2026, 5, 14, 10, 15, 0.0}));
  // No frame runs between this call and the listing, so the alarm, due about 25 minutes before
  // `now`, is still pending instead of being delivered. Being the earliest, it is first in the
  // list.
  manager.EventAlarmTest(15, 44);
  const auto all = Pending();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->notification().title, "Event is Starting!");
  EXPECT_EQ(all[0]->notification().body, "It's 15 minutes after the hour");
  EXPECT_EQ(Local(all[0]->notification().deliveryTime), "2026-05-14T10:15:00+02:00");
  EXPECT_EQ(all[0]->notification().smallIcon, "alarm");
}

TEST_F(NotificationTest, EachLaunchSchedulesTheThreeRemindersCountedFromItself) {
  NotificationManager& manager = AddManager();
  engine.CreateObject("DailyRetentionCaller").AddComponent<DailyRetentionCaller>();
  UntilReady(manager);
  Frames(2);

  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 3u);
  // Delays are seconds from the launch: 43200 is 12 hours, 82800 is 23 hours, and 600000 is 6
  // days, 22 hours and 40 minutes.
  const struct {
    int id;
    double delay;
    const char* body;
  } expected[] = {{3, 43200, "You've been away for 12 hours"},
                  {4, 82800, "You've been away for 1 day"},
                  {5, 600000, "You've been away for 7 day"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const sdk::GameNotification& n = pending[i]->notification();
    EXPECT_EQ(n.id, expected[i].id);
    // `now` has not moved during the frames, so the difference is the bare delay, however many
    // frames the start-up took.
    EXPECT_DOUBLE_EQ(n.deliveryTime - now, expected[i].delay);
    EXPECT_EQ(n.title, "We miss you!");
    EXPECT_EQ(n.body, expected[i].body);
    EXPECT_EQ(n.group, "reminder_channel1");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.badgeNumber, std::nullopt);
    EXPECT_FALSE(pending[i]->reschedule());
    // Written to the store in this frame's commit, so a later launch finds it.
    EXPECT_TRUE(store->HasKey("PendingNotification." + std::to_string(expected[i].id)));
  }
  EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(NotificationTest, ASceneNotificationWaitsForTheManagerAndUsesItsChannel) {
  // The component is filled in before any frame runs; its values are read only once frames start.
  auto& note = engine.CreateObject("Reward").AddComponent<engagement::NotificationInstance>();
  note.uniqueId = 10;
  note.timeInHoursAndMinutesAndSeconds = {9.0f, 0.0f, 0.0f};
  note.timeToTriggerType = engagement::TimeToTriggerType::FixTime;
  note.notificationChannel_Type = engagement::NotificationChannel_type::DailyRewardChannel;
  note.doRepeat = true;
  note.notificationTitle = "Your daily reward is waiting";
  // Created after the notification, so only waiting for it keeps the notification from failing.
  NotificationManager& manager = AddManager();
  UntilReady(manager);
  Frames(2);
  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]->notification().group, "game_channel0");
  // The fixture's clock stands at 18:00 on 14 May, so 09:00 has passed and delivery falls on the
  // 15th.
  EXPECT_EQ(Local(pending[0]->notification().deliveryTime), "2026-05-15T09:00:00+02:00");
  EXPECT_TRUE(pending[0]->reschedule());

  EXPECT_EQ(engagement::NotificationInstance::ChannelIdOf(
                engagement::NotificationChannel_type::ReminderToOpenGameChannel),
            "reminder_channel1");
  // This enum value is not the manager's fallback: DefaultChannel maps to "news_channel2", while
  // an empty channel name is sent on "game_channel0".
  EXPECT_EQ(engagement::NotificationInstance::ChannelIdOf(
                engagement::NotificationChannel_type::DefaultChannel),
            "news_channel2");
}

TEST_F(NotificationTest,
       StoredRecordsSurviveARestartUnreadableOnesAreDroppedAndMissedOnesReported) {
  // Three ways to be unreadable: text that is not JSON, JSON whose id 7 disagrees with key 2 and
  // which lacks the other fields, and an integer where a string belongs. Each must cost one
  // warning and its key, without stopping the records after it.
  store->SetString("PendingNotification.1", "{not json");
  store->SetString("PendingNotification.2", R"({"id":7,"title":"wrong key"})");
  store->SetInt("PendingNotification.3", 5);
  // Spells the stored format out by hand, so a change to the field names fails here instead of
  // silently dropping players' saved notifications. The title is not escaped, so it must hold no
  // quotes or backslashes.
  const auto record = [](int id, const char* title, double when, bool reschedule) {
    return R"({"id":)" + std::to_string(id) + R"(,"channel":"game_channel0","title":")" + title +
           R"(","body":"b","smallIcon":"s","largeIcon":"l","badge":null,"deliveryTime":)" +
           std::to_string(when) + R"(,"reschedule":)" + (reschedule ? "true" : "false") + "}";
  };
  store->SetString("PendingNotification.20", record(20, "Later", now + 3600, false));
  store->SetString("PendingNotification.21", record(21, "Missed", now - 3600, false));
  store->SetString("PendingNotification.22", record(22, "Daily", now - 3600, true));

  // The capture has to exist before Initialize, since the warnings come while the records are
  // loaded.
  engine::LogCapture log;
  LocalNotificationsPackage package(&engine.workers(),
                                    engine::Ref<engine::Object>(engine.CreateObject("Owner")));
  package.Initialize(NotificationManager::Channels());
  Frames(1);
  ASSERT_TRUE(package.Initialized());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unreadable pending record"), 3);
  // Records 21 and 22 were both due an hour ago and both are reported; only 21 is dropped, because
  // 22 is set to reschedule.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "while the game was closed"), 2);
  EXPECT_TRUE(log.Contains("\"Missed\" (id 21) fell due at 2026-05-14T17:00:00+02:00"));

  const auto pending = package.PendingNotifications();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0]->notification().title, "Later");
  EXPECT_EQ(pending[1]->notification().title, "Daily");
  EXPECT_EQ(Local(pending[1]->notification().deliveryTime), "2026-05-15T17:00:00+02:00")
      << "a rescheduled one moves on to the same time on the next day";
  for (const char* gone : {"PendingNotification.1", "PendingNotification.2",
                           "PendingNotification.3", "PendingNotification.21"})
    EXPECT_FALSE(store->HasKey(gone)) << gone;

  // The next launch reports nothing again.
  engine::LogCapture again;
  // A second package over the same store stands in for the next launch.
  LocalNotificationsPackage next(&engine.workers(),
                                 engine::Ref<engine::Object>(engine.CreateObject("Owner2")));
  next.Initialize(NotificationManager::Channels());
  Frames(1);
  // Record 22 must have been saved with its new time, 17:00 on the 15th; with the old one it would
  // be reported as missed again here.
  EXPECT_EQ(again.Count(engine::LogLevel::Info, "while the game was closed"), 0);
  EXPECT_EQ(next.PendingNotifications().size(), 2u);
}

TEST_F(NotificationTest, ANotificationFallingDueWhileRunningShowsAsABannerForAFewSeconds) {
  NotificationManager& manager = AddManager();
  UntilReady(manager);
  manager.SendNotification("Your daily reward is waiting", "Claim it", now + 5, 10, std::nullopt,
                           false, "", "s", "l");
  auto* banner = manager.manager->banner();
  ASSERT_NE(banner, nullptr);
  // Frames alone do not bring the notification nearer, as `now` is still five seconds short.
  Frames(3);
  EXPECT_FALSE(banner->showing());

  // Lands exactly on the delivery time, which already counts as due.
  now += 5;
  Frames(1);
  EXPECT_TRUE(banner->showing());
  EXPECT_EQ(banner->shownTitle(), "Your daily reward is waiting");
  EXPECT_EQ(banner->shownBody(), "Claim it");
  EXPECT_TRUE(Pending().empty()) << "delivered, so no longer pending";
  EXPECT_FALSE(store->HasKey("PendingNotification.10"));

  // The banner is timed by frames, at 60 a second, and not by `now`, which stands still; the two
  // extra frames allow for rounding and for the frame that hides it.
  Frames(static_cast<int>(sdk::NotificationBanner::ShowSeconds * 60) + 2);
  EXPECT_FALSE(banner->showing());
}

// A package whose scheduling fails on a given call, to see the reminders' failure handling.
class FailingPackage : public sdk::NotificationsPackage {
 public:
  // `failOn` counts from 1, as the call counter is raised before the comparison.
  explicit FailingPackage(int failOn) : failOn_(failOn) {}
  void Initialize(std::vector<sdk::NotificationChannel> channels) override {
    channels_ = std::move(channels);
  }
  // Ready from the start, so nothing waits for a worker.
  bool Initialized() const override { return true; }
  const std::vector<sdk::NotificationChannel>& channels() const override { return channels_; }
  std::unique_ptr<sdk::GameNotification> CreateNotification() override {
    return std::make_unique<sdk::GameNotification>();
  }
  // The throw comes before the copy is stored, so a refused notification leaves no trace in
  // `scheduled`. Callers get null on success and must cope with it.
  sdk::PendingNotification* ScheduleNotification(const sdk::GameNotification& n) override {
    if (++calls_ == failOn_) throw std::runtime_error("the device refused the notification");
    scheduled.push_back(n);
    return nullptr;
  }
  // Leaves the call counter alone, so clearing does not shift which call fails.
  void CancelAllNotifications() override { scheduled.clear(); }
  std::vector<const sdk::PendingNotification*> PendingNotifications() const override { return {}; }
  void Update(double) override {}

  std::vector<sdk::GameNotification> scheduled;

 private:
  std::vector<sdk::NotificationChannel> channels_;
  int failOn_;
  int calls_ = 0;
};

TEST_F(NotificationTest, AFailureWhileSchedulingRemindersIsLoggedAndEarlierOnesStay) {
  NotificationManager& manager = AddManager();
  auto failing = std::make_unique<FailingPackage>(2);
  // Taken before the move: ownership passes to the manager's component, but the object itself
  // stays at the same address.
  FailingPackage& package = *failing;
  // Swapped in before the first frame, so the manager starts up on this package.
  manager.manager->SetPackage(std::move(failing));
  engine.CreateObject("DailyRetentionCaller").AddComponent<DailyRetentionCaller>();
  engine::LogCapture log;
  UntilReady(manager);
  Frames(2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the device refused the notification"), 1);
  // The second call, for id 4, throws. A third call would have succeeded and been recorded, so one
  // entry shows that scheduling stops at the failure and id 5 is not tried.
  ASSERT_EQ(package.scheduled.size(), 1u);
  EXPECT_EQ(package.scheduled[0].id, 3);
}

TEST_F(NotificationTest, ALaterManagerOrRetentionCallerRemovesItsOwnObject) {
  NotificationManager& first = AddManager();
  auto& caller = engine.CreateObject("DailyRetentionCaller").AddComponent<DailyRetentionCaller>();
  Frames(1);
  engine.LoadSceneNow("Other");
  // A Ref turns false once its object is destroyed, so it can be tested afterwards where a plain
  // reference would dangle.
  engine::Ref<engine::GameObject> copy = AddManager().gameObject();
  engine::Ref<engine::GameObject> callerCopy = engine.CreateObject("DailyRetentionCaller");
  callerCopy->AddComponent<DailyRetentionCaller>();
  Frames(1);
  EXPECT_FALSE(copy) << "the copy's object is destroyed";
  EXPECT_FALSE(callerCopy);
  EXPECT_EQ(NotificationManager::Instance(), &first) << "and the first survived the scene change";
  EXPECT_EQ(DailyRetentionCaller::instance.get(), &caller);
}

TEST_F(NotificationTest, WithoutAnInitialisedPackageNoRemindersAreScheduled) {
  // A caller with no manager at all: it does not wait forever and schedules nothing.
  auto& caller = engine.CreateObject("DailyRetentionCaller").AddComponent<DailyRetentionCaller>();
  engine::LogCapture log;
  Frames(3);
  EXPECT_EQ(DailyRetentionCaller::instance.get(), &caller);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // Scheduling writes a record to the store, so an empty store shows that nothing was scheduled.
  EXPECT_TRUE(store->Entries().empty());
}

}  // namespace
}  // namespace trailhead::testing
