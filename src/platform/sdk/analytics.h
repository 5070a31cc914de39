#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace trailhead::engine {
class Settings;
class WorkerService;
}  // namespace trailhead::engine

namespace trailhead::sdk {

class AnalyticsWriter;

/// The player the platform reports, as the engine names it.
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };
/// The reported platform: the settings' "/platform/reported" ("LinuxPlayer", "Android",
/// "IPhonePlayer"), else the desktop player. Main thread.
RuntimePlatform ReportedPlatform();

/// The statuses of a progression event.
enum class ProgressionStatus { Start, Complete, Fail };
/// The answers of the system's tracking-authorisation request.
enum class TrackingAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

const char* ToText(ProgressionStatus status);
const char* ToText(TrackingAuthorizationStatus status);

/// The analytics SDK as the game uses it. A real binding implements this over the service's
/// own client. Main thread only.
class AnalyticsSdk {
 public:
  using TrackingAnswer = std::function<void(TrackingAuthorizationStatus)>;

  virtual ~AnalyticsSdk() = default;
  /// Starts the SDK. Events sent before are kept and go out once it has started.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  /// Asks the system for tracking authorisation; the answer arrives later on the main
  /// thread, unless `listener` has gone by then.
  virtual void RequestTrackingAuthorization(engine::Ref<engine::Object> listener,
                                            TrackingAnswer answer) = 0;
  /// A progression event with one to three texts (empty ones are left out).
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02 = {},
                                   const std::string& progression03 = {}) = 0;
  /// A design event: a text and a value.
  virtual void NewDesignEvent(const std::string& eventId, float value) = 0;
};

/// The SDK the game reaches: a static facade over the one the boot binds. Main thread only.
class Analytics {
 public:
  /// nullptr unbinds.
  static void Bind(AnalyticsSdk* sdk);
  /// The bound SDK, or nullptr.
  static AnalyticsSdk* Current();
};

/// The stand-in SDK: each event becomes one JSON line in `analytics.jsonl` of the data dir,
/// with a UTC stamp (from LocalClock), the run's session id and a sequence number counted
/// from 1. Lines are written by an AnalyticsWriter on the worker service; the tracking
/// request is answered from the settings through the worker service as well.
class LocalAnalytics : public AnalyticsSdk {
 public:
  struct Options {
    std::uintmax_t fileCapBytes = 1u << 20;
    TrackingAuthorizationStatus trackingAnswer = TrackingAuthorizationStatus::Authorized;
  };
  /// "/analytics/fileCapBytes" and "/analytics/trackingAuthorization" ("notDetermined",
  /// "restricted", "denied", "authorized"); a bad value is logged and its default taken.
  static Options OptionsFrom(const engine::Settings& settings);

  /// Main thread.
  LocalAnalytics(const std::filesystem::path& dataDir, engine::WorkerService& workers,
                 Options options);
  /// Writes every event sent so far. Events still waiting for an initialisation that never
  /// came are not written (the client never started); their count is logged.
  ~LocalAnalytics() override;

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void RequestTrackingAuthorization(engine::Ref<engine::Object> listener,
                                    TrackingAnswer answer) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02 = {},
                           const std::string& progression03 = {}) override;
  void NewDesignEvent(const std::string& eventId, float value) override;

  /// Writes everything sent so far to the file before returning (quit).
  void Flush();
  const std::string& sessionId() const { return sessionId_; }
  const std::filesystem::path& file() const;
  /// Events waiting for the initialisation.
  std::size_t queuedCount() const { return queued_.size(); }

 private:
  template <class Fill>
  void Send(const char* category, Fill fill);

  std::unique_ptr<AnalyticsWriter> writer_;
  engine::WorkerService& workers_;
  Options options_;
  std::string sessionId_;
  std::vector<std::string> queued_;
  std::int64_t sequence_ = 0;
  bool initialized_ = false;
};

}  // namespace trailhead::sdk
