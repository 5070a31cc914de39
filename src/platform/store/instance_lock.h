#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace trailhead::store {

/// Why InstanceLock::Acquire gave nothing.
enum class InstanceLockFailure {
  None,
  /// Another process holds the data dir (the caller exits with code 4).
  InUse,
  /// The data dir or its lock file cannot be created or opened.
  Unavailable,
};

/// Keeps one game instance per data dir: an exclusive flock on `<dataDir>/trailhead.lock`,
/// held while this object lives and dropped by the kernel if the process dies.
class InstanceLock {
 public:
  /// Creates the data dir if missing and takes its lock without waiting. Returns nullptr with a
  /// message in *error and the reason in *failure (either may be null) when the dir is in use
  /// or unusable. The lock is not inherited by child processes. Main thread, at boot.
  static std::unique_ptr<InstanceLock> Acquire(const std::filesystem::path& dataDir,
                                               std::string* error,
                                               InstanceLockFailure* failure = nullptr);

  /// Releases the lock; the lock file stays. Any thread.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  /// The lock file. Any thread.
  const std::filesystem::path& file() const { return file_; }

 private:
  InstanceLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace trailhead::store
