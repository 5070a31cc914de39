#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace trailhead::engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log. Lines go to stderr (warnings and errors always, information lines
/// when verbose) and to the log file once one is opened. Thread-safe: any thread may write.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  /// Writes one line at the given level. Any thread.
  static void Write(LogLevel level, std::string_view message);
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  /// Appends every line to this file from now on (the data dir's log). Main thread, at boot.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  /// Information lines reach stderr only when verbose; the file always gets them.
  static void SetVerbose(bool verbose);
  /// Adds an observer that sees every line; returns an id for RemoveSink. Tests use it.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

/// Records every log line while alive; tests read `lines` to check what was logged.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  /// Lines at this level that contain the fragment.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(std::string_view fragment) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int id_ = 0;
};

}  // namespace trailhead::engine
