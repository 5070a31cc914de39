#pragma once

namespace trailhead::app {

/// SIGHUP, SIGINT, SIGQUIT and SIGTERM ask the game to stop: the handler only records the
/// signal (async-signal-safe), the frame loop sees it before its next frame, shuts down with
/// the store committed and exits with 128 + the signal's number. SIGPIPE and SIGXFSZ are
/// ignored, so that a closed pipe or a full file shows as a failed write instead of a death.
/// A frame that never returns (a loop stuck on bad data) is not waited for forever: after
/// `GraceSeconds` a watchdog thread says so on stderr and ends the process with the same
/// code; what the earlier frames committed is kept.
class StopSignals {
 public:
  static constexpr int GraceSeconds = 5;

  /// Installs the handlers and starts the watchdog. Once per process, from main.
  static void Install();
  /// The signal that asked for the stop, or 0. Any thread, signal handlers included.
  static int Pending();
  /// The clean shutdown is done: the watchdog stands down. Main thread.
  static void ShutDownCleanly();
  /// Name for messages ("SIGTERM").
  static const char* Name(int signal);
};

}  // namespace trailhead::app
