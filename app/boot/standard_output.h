#pragma once

#include <string>

namespace trailhead::app {

/// Flushes stdout (C and C++ streams) and tells whether everything written to it so far got
/// out. False, with the reason ("broken pipe", "no space left on device"), when a write
/// failed: a reader that went away (SIGPIPE is ignored, so the write fails with EPIPE) or a
/// full disk. Main thread.
bool FlushStandardOutput(std::string* why);

/// For the runs whose product is their output (--dump-store, the autoplay summary, help):
/// `exitCode` when stdout was written in full, else 1 after a line on stderr saying why.
int FinishStandardOutput(int exitCode);

}  // namespace trailhead::app
