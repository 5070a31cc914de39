/*
 * Turns analytics events into JSON lines and gives them to an AnalyticsWriter. Both event methods
 * go through Send, which stamps the shared fields, lets the caller's lambda add its own, and then
 * appends the line or holds it in queued_ until Initialize. Stamp and sequence number are taken
 * when the event is made, so held lines keep their original time and order. The Analytics facade
 * stores a plain pointer and owns nothing, so an SDK has to be unbound before it is destroyed.
 */
#include "platform/sdk/analytics.h"

#include <cstdio>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/worker_service.h"
#include "platform/sdk/analytics_writer.h"
#include "platform/sdk/local_clock.h"

namespace trailhead::sdk {
namespace {

AnalyticsSdk*& Bound() {
  static AnalyticsSdk* sdk = nullptr;
  return sdk;
}

// Joins four 32-bit random values as eight hex digits each, 32 characters in all. The zero padding
// keeps the length fixed: 0x1f becomes 0000001f.
std::string NewSessionId() {
  std::random_device entropy;
  std::string id;
  char hex[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(entropy()));
    id += hex;
  }
  return id;
}

}  // namespace

RuntimePlatform ReportedPlatform() {
  engine::Engine* engine = engine::Engine::Current();
  // Without an engine there are no settings to read, so the desktop player is reported with no
  // warning.
  if (engine == nullptr) return RuntimePlatform::LinuxPlayer;
  const std::string reported = engine->settings().GetString("/platform/reported", "LinuxPlayer");
  if (reported == "IPhonePlayer") return RuntimePlatform::IPhonePlayer;
  if (reported == "Android") return RuntimePlatform::Android;
  if (reported != "LinuxPlayer")
    engine::Log::Warning("settings: /platform/reported \"" + reported +
                         "\" is not LinuxPlayer, Android or IPhonePlayer; using LinuxPlayer");
  return RuntimePlatform::LinuxPlayer;
}

const char* ToText(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      break;
  }
  return "Fail";
}

const char* ToText(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined:
      return "notDetermined";
    case TrackingAuthorizationStatus::Restricted:
      return "restricted";
    case TrackingAuthorizationStatus::Denied:
      return "denied";
    case TrackingAuthorizationStatus::Authorized:
      break;
  }
  return "authorized";
}

void Analytics::Bind(AnalyticsSdk* sdk) { Bound() = sdk; }

AnalyticsSdk* Analytics::Current() { return Bound(); }

// ---------------------------------------------------------------------------------------------

LocalAnalytics::Options LocalAnalytics::OptionsFrom(const engine::Settings& settings) {
  Options options;
  const double cap = settings.GetDouble("/analytics/fileCapBytes", 1 << 20);
  // Both bounds are inclusive. The upper one keeps the cast inside the integer's range, since
  // converting a double that does not fit is undefined; NaN fails the comparisons and leaves the
  // default.
  if (cap >= 1024.0 && cap <= 1e12) {
    options.fileCapBytes = static_cast<std::uintmax_t>(cap);
  } else {
    engine::Log::Warning("settings: /analytics/fileCapBytes must be 1024 or more; using 1 MiB");
  }
  const std::string answer = settings.GetString("/analytics/trackingAuthorization", "authorized");
  bool known = false;
  // Matching against ToText keeps the accepted spellings equal to the printed ones. Case counts,
  // so "Denied" is unknown and leaves the default in place.
  for (const auto status :
       {TrackingAuthorizationStatus::NotDetermined, TrackingAuthorizationStatus::Restricted,
        TrackingAuthorizationStatus::Denied, TrackingAuthorizationStatus::Authorized}) {
    if (answer == ToText(status)) {
      options.trackingAnswer = status;
      known = true;
    }
  }
  if (!known)
    engine::Log::Warning("settings: /analytics/trackingAuthorization \"" + answer +
                         "\" is not notDetermined, restricted, denied or authorized; using "
                         "authorized");
  return options;
}

// The writer is built from the parameters because writer_ is declared first: workers_ and options_
// are not yet initialised when it is constructed.
LocalAnalytics::LocalAnalytics(const std::filesystem::path& dataDir, engine::WorkerService& workers,
                               Options options)
    : writer_(std::make_unique<AnalyticsWriter>(dataDir / "analytics.jsonl", workers,
                                                options.fileCapBytes)),
      workers_(workers),
      options_(options),
      sessionId_(NewSessionId()) {}

// The body only reports. The destructor of writer_ then flushes the lines already appended, while
// those in queued_ are dropped.
LocalAnalytics::~LocalAnalytics() {
  if (!queued_.empty())
    engine::Log::Warning("analytics: " + std::to_string(queued_.size()) +
                         " events were never sent: the SDK was not initialised");
}

void LocalAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  engine::Log::Info("analytics: initialised, session " + sessionId_);
  // Held lines go out here, ahead of events sent after this call, so the file keeps the sequence
  // order.
  for (std::string& line : queued_) writer_->Append(std::move(line));
  queued_.clear();
}

void LocalAnalytics::RequestTrackingAuthorization(engine::Ref<engine::Object> listener,
                                                  TrackingAnswer answer) {
  // The system's prompt, answered as the settings say, comes back like a real one: later,
  // from another thread, through the main thread queue.
  const TrackingAuthorizationStatus status = options_.trackingAnswer;
  // The job captures a copy of the status and not this object, so the worker thread touches none
  // of its members.
  workers_.Run([status] { return status; }, std::move(listener),
               [answer = std::move(answer)](TrackingAuthorizationStatus given) {
                 // An empty callback is allowed; calling an empty std::function would throw.
                 if (answer) answer(given);
               });
}

template <class Fill>
void LocalAnalytics::Send(const char* category, Fill fill) {
  // ordered_json keeps insertion order, so a line starts with these four fields and the caller's
  // follow. The number rises for queued events too, so a gap can show that lines were lost.
  nlohmann::ordered_json line{{"time", LocalClock::FormatUtc(LocalClock::Current().NowUtc())},
                              {"session", sessionId_},
                              {"seq", ++sequence_},
                              {"category", category}};
  fill(line);
  // Indent -1 keeps the event on one line, and newlines inside texts are escaped. The replace
  // handler substitutes invalid UTF-8, where the default one would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (initialized_) {
    writer_->Append(std::move(text));
  } else {
    queued_.push_back(std::move(text));
  }
}

void LocalAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                         const std::string& progression02,
                                         const std::string& progression03) {
  Send("progression", [&](nlohmann::ordered_json& line) {
    std::vector<std::string> parts;
    for (const std::string* part : {&progression01, &progression02, &progression03}) {
      if (!part->empty()) parts.push_back(*part);
    }
    std::string event;
    // The colon goes only between parts that were kept: "world1", "" and "boss" give
    // "world1:boss".
    for (const std::string& part : parts) event += (event.empty() ? "" : ":") + part;
    line["status"] = ToText(status);
    line["event"] = event;
    line["progression"] = parts;
  });
}

void LocalAnalytics::NewDesignEvent(const std::string& eventId, float value) {
  Send("design", [&](nlohmann::ordered_json& line) {
    line["event"] = eventId;
    line["value"] = static_cast<double>(value);
  });
}

void LocalAnalytics::Flush() { writer_->Flush(); }

const std::filesystem::path& LocalAnalytics::file() const { return writer_->file(); }

}  // namespace trailhead::sdk
