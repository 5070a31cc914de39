#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace trailhead::engine {
class WorkerService;
}

namespace trailhead::sdk {

/// Appends lines to a file from the worker service, so the main thread never waits on the
/// disk. A line that would take the file past `capBytes` first moves the file aside to
/// "<stem>.1<ext>" (replacing an older one) and starts a new one. A file that cannot be
/// written is logged once; its lines are dropped and the game plays on.
class AnalyticsWriter {
 public:
  /// Main thread.
  AnalyticsWriter(std::filesystem::path file, engine::WorkerService& workers,
                  std::uintmax_t capBytes);
  /// Main thread: writes what is still queued (`Flush`).
  ~AnalyticsWriter();
  AnalyticsWriter(const AnalyticsWriter&) = delete;
  AnalyticsWriter& operator=(const AnalyticsWriter&) = delete;

  /// Any thread. Queues one line (no newline) and hands a write to the worker service unless
  /// one is already waiting.
  void Append(std::string line);
  /// Any thread. Writes everything queued before returning (quit: nothing is lost even when
  /// the worker service has shut down with a write still waiting).
  void Flush();

  const std::filesystem::path& file() const;
  /// Where a full file is moved.
  std::filesystem::path rotatedFile() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  engine::WorkerService& workers_;
};

}  // namespace trailhead::sdk
