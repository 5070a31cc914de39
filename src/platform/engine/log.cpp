#include "platform/engine/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

namespace trailhead::engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool verbose = false;
  int nextSinkId = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::map<int, Sink> sinks;
  {
    std::lock_guard lock(state.mutex);
    if (level != LogLevel::Info || state.verbose) {
      std::fprintf(stderr, "trailhead: %s: %.*s\n", LevelName(level),
                   static_cast<int>(message.size()), message.data());
    }
    if (state.file != nullptr) {
      std::fprintf(state.file, "%s %s %.*s\n", TimeStamp().c_str(), LevelName(level),
                   static_cast<int>(message.size()), message.data());
      std::fflush(state.file);
    }
    sinks = state.sinks;
  }
  // Sinks run outside the lock so that one may log again without deadlocking.
  for (auto& [id, sink] : sinks) sink(level, message);
}

bool Log::OpenFile(const std::string& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
  state.file = std::fopen(path.c_str(), "a");
  return state.file != nullptr;
}

void Log::CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
}

void Log::SetVerbose(bool verbose) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.verbose = verbose;
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.nextSinkId++;
  state.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.erase(id);
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const Line& line : lines_) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++count;
  }
  return count;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const Line& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace trailhead::engine
