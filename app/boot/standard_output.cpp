/*
 * Flushes the C++ stream, then the C one, and turns a failed write into a reason and exit code 1.
 */
#include "app/boot/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace trailhead::app {

bool FlushStandardOutput(std::string* why) {
  // Cleared so that a value left by an earlier call is not given as the reason.
  errno = 0;
  std::cout.flush();
  const bool streamFailed = std::cout.fail();
  const bool flushFailed = std::fflush(stdout) != 0;
  const int error = errno;
  if (!streamFailed && !flushFailed && std::ferror(stdout) == 0) return true;
  *why = error != 0 ? std::strerror(error) : "write error";
  return false;
}

int FinishStandardOutput(int exitCode) {
  std::string why;
  if (FlushStandardOutput(&why)) return exitCode;
  std::fprintf(stderr, "trailhead: cannot write to stdout: %s\n", why.c_str());
  return 1;
}

}  // namespace trailhead::app
