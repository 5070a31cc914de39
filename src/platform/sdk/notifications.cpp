/*
 * Schedules, stores and delivers local notifications, with a map in memory as the working set and
 * one JSON record per id in PlayerPrefs as its copy. Initialize starts the work and
 * CompleteInitialization later fills the map from the store; until then creating or scheduling
 * throws and Update delivers nothing. After that, a change to a pending entry goes with a Write or
 * an Erase, which keeps map and store in step. Update first moves on or removes what is due, and
 * only then calls the delivery listener.
 */
#include "platform/sdk/notifications.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/worker_service.h"
#include "platform/sdk/local_clock.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"

namespace trailhead::sdk {
namespace {

using nlohmann::json;
using store::PlayerPrefs;

std::string KeyOf(int id) { return LocalNotificationsPackage::KeyPrefix + std::to_string(id); }

nlohmann::ordered_json ToRecord(const GameNotification& n, bool reschedule) {
  return nlohmann::ordered_json{
      {"id", n.id.value_or(0)},
      {"channel", n.group},
      {"title", n.title},
      {"body", n.body},
      {"smallIcon", n.smallIcon},
      {"largeIcon", n.largeIcon},
      {"badge", n.badgeNumber ? nlohmann::ordered_json(*n.badgeNumber) : nullptr},
      {"deliveryTime", n.deliveryTime},
      {"reschedule", reschedule}};
}

// A record is read only when every field has its kind and the id matches its key.
std::optional<LocalNotificationsPackage::Stored> FromRecord(std::string_view key,
                                                            const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next test.
  const json record = json::parse(text, nullptr, false);
  if (!record.is_object()) return std::nullopt;
  auto has = [&](const char* name, json::value_t kind) {
    const auto found = record.find(name);
    return found != record.end() && found->type() == kind;
  };
  const auto number = [&](const char* name) {
    const auto found = record.find(name);
    return found != record.end() && found->is_number();
  };
  if (!number("id") || !record["id"].is_number_integer() || !number("deliveryTime") ||
      !has("channel", json::value_t::string) || !has("title", json::value_t::string) ||
      !has("body", json::value_t::string) || !has("smallIcon", json::value_t::string) ||
      !has("largeIcon", json::value_t::string) || !has("reschedule", json::value_t::boolean))
    return std::nullopt;
  // The badge is the one optional field: a missing one reads the same as null, and any other kind
  // than an integer rejects the record.
  const json& badge = record.contains("badge") ? record["badge"] : json(nullptr);
  if (!badge.is_null() && !badge.is_number_integer()) return std::nullopt;
  const json& id = record["id"];
  // Checked before the cast to int, which would otherwise change the value: 2147483648 is refused
  // here, not turned into another id.
  if (id.get<std::int64_t>() < INT32_MIN || id.get<std::int64_t>() > INT32_MAX) return std::nullopt;
  const double delivery = record["deliveryTime"].get<double>();
  if (!std::isfinite(delivery)) return std::nullopt;

  LocalNotificationsPackage::Stored stored;
  GameNotification& n = stored.notification;
  n.id = static_cast<int>(id.get<std::int64_t>());
  // Rebuilding the key catches a record filed under another id: id 7 is accepted only under the
  // prefix followed by "7", not by "07" or "8".
  if (KeyOf(*n.id) != key) return std::nullopt;
  n.group = record["channel"].get<std::string>();
  n.title = record["title"].get<std::string>();
  n.body = record["body"].get<std::string>();
  n.smallIcon = record["smallIcon"].get<std::string>();
  n.largeIcon = record["largeIcon"].get<std::string>();
  if (badge.is_number_integer()) n.badgeNumber = badge.get<int>();
  n.deliveryTime = delivery;
  stored.reschedule = record["reschedule"].get<bool>();
  return stored;
}

// The same local time on the first later day that is after `now`.
double NextDayAfter(double deliveryTime, double now) {
  const LocalClock& clock = LocalClock::Current();
  LocalDateTime local = clock.ToLocal(deliveryTime);
  double next = deliveryTime;
  for (int days = 1; next <= now && days < 100000; ++days) {
    // Each try counts from the original local time, not from the previous try, so a clock change
    // on one day does not shift the days after it. The day may run past the month's end, which
    // ToUtc has to accept.
    LocalDateTime later = local;
    later.day += days;
    next = clock.ToUtc(later);
  }
  return next;
}

}  // namespace

void PendingNotification::SetReschedule(bool reschedule) {
  reschedule_ = reschedule;
  package_->Write(*this);
}

LocalNotificationsPackage::LocalNotificationsPackage(engine::WorkerService* workers,
                                                     engine::Ref<engine::Object> owner)
    : workers_(workers),
      owner_(std::move(owner)),
      self_(std::make_shared<LocalNotificationsPackage*>(this)) {}

// Completions still queued hold their own share of `self_`, so they find null here instead of a
// pointer to a destroyed package.
LocalNotificationsPackage::~LocalNotificationsPackage() { *self_ = nullptr; }

void LocalNotificationsPackage::Initialize(std::vector<NotificationChannel> channels) {
  channels_ = std::move(channels);
  // A repeated call replaces the channels but does not start a second initialisation.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  if (workers_ == nullptr) return;
  // The job itself is empty; only the completion callback, run for `owner_`, does any work.
  workers_->Run([] {}, owner_,
                [self = self_] {
                  if (*self != nullptr) (*self)->CompleteInitialization();
                });
}

void LocalNotificationsPackage::CompleteInitialization() {
  if (initialized_) return;
  if (const store::KeyValueStore* store = PlayerPrefs::bound()) {
    std::vector<std::string> unreadable;
    std::vector<Stored> records = ReadStored(*store, &unreadable);
    // Keys are deleted after ReadStored has returned, not while it walks the store's entries.
    for (const std::string& key : unreadable) {
      engine::Log::Warning("notifications: dropped the unreadable pending record " + key);
      PlayerPrefs::DeleteKey(key);
    }
    const LocalClock& clock = LocalClock::Current();
    const double now = clock.NowUtc();
    for (Stored& record : records) {
      GameNotification& n = record.notification;
      // Runs before the due check, so ids of records dropped below are passed over too: stored ids
      // 3 and 7 make the next assigned id at least 8.
      nextId_ = std::max(nextId_, *n.id + 1);
      if (n.deliveryTime <= now) {
        engine::Log::Info("notifications: \"" + n.title + "\" (id " + std::to_string(*n.id) +
                          ") fell due at " + clock.FormatLocal(n.deliveryTime) +
                          " while the game was closed");
        // A one-off that fell due while the game was closed is only logged: it never enters the
        // map, so the delivery listener is not called for it.
        if (!record.reschedule) {
          Erase(*n.id);
          continue;
        }
        n.deliveryTime = NextDayAfter(n.deliveryTime, now);
      }
      // The constructor is private to this friend class, so std::make_unique cannot call it.
      auto entry = std::unique_ptr<PendingNotification>(new PendingNotification(this, n));
      entry->reschedule_ = record.reschedule;
      Write(*entry);
      pending_[*n.id] = std::move(entry);
    }
  }
  // Reached without a bound store as well; the package then starts with nothing pending.
  initializing_ = false;
  initialized_ = true;
}

std::unique_ptr<GameNotification> LocalNotificationsPackage::CreateNotification() {
  if (!initialized_) throw NotificationsError(NotInitializedMessage);
  return std::make_unique<GameNotification>();
}

PendingNotification* LocalNotificationsPackage::ScheduleNotification(
    const GameNotification& notification) {
  if (!initialized_) throw NotificationsError(NotInitializedMessage);
  // The id is filled in on a copy, so the caller's object keeps its unset id. The copy also stays
  // valid if the caller passed the notification of the very entry that is replaced below.
  GameNotification copy = notification;
  if (!copy.id) copy.id = nextId_;
  // Assigned ids stay above explicit ones: with the counter at 4, an explicit 10 moves it to 11,
  // while an explicit 2 leaves it at 4.
  nextId_ = std::max(nextId_, *copy.id + 1);
  auto entry = std::unique_ptr<PendingNotification>(new PendingNotification(this, copy));
  PendingNotification* raw = entry.get();
  // An entry with the same id is destroyed here, so pointers to it die. The new one starts with
  // its reschedule flag off, whatever the old one had.
  pending_[*copy.id] = std::move(entry);
  Write(*raw);
  return raw;
}

void LocalNotificationsPackage::CancelAllNotifications() {
  for (const auto& [id, entry] : pending_) Erase(id);
  pending_.clear();
  // Records not read yet (before the initialisation completed) go too.
  if (const store::KeyValueStore* store = PlayerPrefs::bound()) {
    for (const store::Entry& entry : store->Entries()) {
      if (entry.key.starts_with(KeyPrefix)) PlayerPrefs::DeleteKey(entry.key);
    }
  }
}

std::vector<const PendingNotification*> LocalNotificationsPackage::PendingNotifications() const {
  std::vector<const PendingNotification*> result;
  for (const auto& [id, entry] : pending_) result.push_back(entry.get());
  // The map yields ascending ids and the sort is stable, so entries due at the same instant stay
  // in id order.
  std::stable_sort(result.begin(), result.end(), [](const auto* a, const auto* b) {
    return a->notification().deliveryTime < b->notification().deliveryTime;
  });
  return result;
}

void LocalNotificationsPackage::Update(double nowUtc) {
  if (!initialized_ && initializing_ && workers_ == nullptr) CompleteInitialization();
  if (!initialized_) return;
  std::vector<GameNotification> delivered;
  for (const PendingNotification* pending : PendingNotifications()) {
    if (pending->notification().deliveryTime > nowUtc) break;
    // Copied, because the next loop may destroy the entry or change its delivery time, while the
    // listener must see the time that fell due.
    delivered.push_back(pending->notification());
  }
  for (const GameNotification& n : delivered) {
    PendingNotification& entry = *pending_.at(*n.id);
    if (entry.reschedule()) {
      // Skips all the days missed, so a long gap between updates gives one delivery, not one per
      // day.
      entry.notification_.deliveryTime = NextDayAfter(n.deliveryTime, nowUtc);
      Write(entry);
    } else {
      Erase(*n.id);
      pending_.erase(*n.id);
    }
  }
  // Listeners run once the map and store are settled, so one may schedule or cancel without
  // upsetting a loop over the map. Cancelling does not stop the rest of this batch, which is held
  // in copies.
  for (const GameNotification& n : delivered) {
    if (onNotificationDelivered) onNotificationDelivered(n);
  }
}

void LocalNotificationsPackage::Write(const PendingNotification& pending) const {
  const GameNotification& n = pending.notification();
  PlayerPrefs::SetString(
      KeyOf(*n.id),
      ToRecord(n, pending.reschedule()).dump(-1, ' ', false, json::error_handler_t::replace));
}

void LocalNotificationsPackage::Erase(int id) const { PlayerPrefs::DeleteKey(KeyOf(id)); }

std::vector<LocalNotificationsPackage::Stored> LocalNotificationsPackage::ReadStored(
    const store::KeyValueStore& store, std::vector<std::string>* unreadable) {
  std::vector<Stored> result;
  for (const store::Entry& entry : store.Entries()) {
    if (!entry.key.starts_with(KeyPrefix)) continue;
    std::optional<Stored> stored;
    // A value of another type under the prefix leaves `stored` empty and so counts as unreadable.
    if (entry.type == store::ValueType::String) stored = FromRecord(entry.key, entry.stringValue);
    if (stored) {
      result.push_back(std::move(*stored));
    } else if (unreadable != nullptr) {
      unreadable->push_back(entry.key);
    }
  }
  std::stable_sort(result.begin(), result.end(), [](const Stored& a, const Stored& b) {
    return a.notification.deliveryTime < b.notification.deliveryTime;
  });
  return result;
}

std::string LocalNotificationsPackage::ToJsonLine(const Stored& stored, const LocalClock& clock) {
  const GameNotification& n = stored.notification;
  const nlohmann::ordered_json line{{"id", n.id.value_or(0)},
                                    {"channel", n.group},
                                    {"title", n.title},
                                    {"body", n.body},
                                    {"deliveryTime", clock.FormatLocal(n.deliveryTime)},
                                    {"reschedule", stored.reschedule}};
  // Line breaks inside a title or body are escaped by the dump, which keeps the output to one
  // line.
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace trailhead::sdk
