#include "platform/store/instance_lock.h"

#include "platform/store/browser_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace trailhead::store {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The holder's pid, written into the lock file, makes the refusal message actionable.
std::string ReadHolder(int fd) {
  char text[32] = {};
  const ssize_t size = pread(fd, text, sizeof text - 1, 0);
  if (size <= 0) return {};
  std::string_view holder(text, static_cast<std::size_t>(size));
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) {
    holder.remove_suffix(1);
  }
  return std::string(holder);
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& dataDir,
                                                    std::string* error,
                                                    InstanceLockFailure* failure) {
  auto fail = [&](InstanceLockFailure why, std::string message) -> std::unique_ptr<InstanceLock> {
    if (error != nullptr) *error = std::move(message);
    if (failure != nullptr) *failure = why;
    return nullptr;
  };
  if (failure != nullptr) *failure = InstanceLockFailure::None;

  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    return fail(InstanceLockFailure::Unavailable,
                "cannot create the data dir " + Quoted(dataDir) + ": " + ec.message());
  }
  // In the browser, file locks are not shared between pages: the page's own lock tells.
  if (!BrowserStorage::HoldsLock(dataDir.string())) {
    return fail(InstanceLockFailure::InUse,
                "the game is open elsewhere (another tab or window holds " + Quoted(dataDir) +
                    "); close it there and reload");
  }
  std::filesystem::path file = dataDir / "trailhead.lock";
  // Close-on-exec: a spawned link opener must not keep holding the lock after the game exits.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return fail(InstanceLockFailure::Unavailable, "cannot open the lock file " + Quoted(file) +
                                                      " in the data dir: " + std::strerror(errno));
  }
  int rc = 0;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int lockErrno = errno;
    const std::string holder = ReadHolder(fd);
    close(fd);
    if (lockErrno == EWOULDBLOCK) {
      return fail(InstanceLockFailure::InUse,
                  "the data dir " + Quoted(dataDir) + " is in use by another instance" +
                      (holder.empty() ? std::string() : " (pid " + holder + ")") +
                      "; quit it or pass another --data-dir");
    }
    return fail(InstanceLockFailure::Unavailable,
                "cannot lock " + Quoted(file) + ": " + std::strerror(lockErrno));
  }

  const std::string pid = std::to_string(getpid()) + "\n";
  // The pid is only a hint for the message, so a failed write is not worth refusing over.
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd, std::move(file)));
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace trailhead::store
