#include "app/boot/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

namespace trailhead::app {
namespace {

// Any thread may take the signal; a lock-free atomic is safe in a handler and across threads.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> shutDown{false};
// Written by the handler, read by the watchdog: the self-pipe wakes it without polling.
int wakeFds[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
  const int saved = errno;
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signal);
  const char byte = 1;
  if (wakeFds[1] >= 0) [[maybe_unused]]
    const ssize_t written = write(wakeFds[1], &byte, 1);
  errno = saved;
}

// Only async-signal-safe calls once the stop is overdue: the main thread may hold any lock.
void WriteRaw(const char* text) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}

void Watch() {
  char byte = 0;
  while (read(wakeFds[0], &byte, 1) < 0 && errno == EINTR) {
  }
  for (int tenth = 0; tenth < StopSignals::GraceSeconds * 10; ++tenth) {
    if (shutDown.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (shutDown.load()) return;
  const int signal = pendingSignal.load();
  WriteRaw("trailhead: stopped by ");
  WriteRaw(StopSignals::Name(signal));
  WriteRaw(" while a frame was still running; the changes of that frame are not saved\n");
  _exit(128 + signal);
}

}  // namespace

void StopSignals::Install() {
  if (pipe(wakeFds) == 0) {
    for (const int fd : wakeFds) fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::thread(Watch).detach();
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

int StopSignals::Pending() { return pendingSignal.load(); }

void StopSignals::ShutDownCleanly() { shutDown.store(true); }

const char* StopSignals::Name(int signal) {
  switch (signal) {
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace trailhead::app
