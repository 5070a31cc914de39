#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/store/key_value_store.h"
#include "temp_dir.h"

namespace trailhead::store {
namespace {

using testing::TempDir;

// The child plays frames as fast as it can: each frame writes a new key and the counter, then
// commits and reports the frame through the pipe. It only ends by SIGKILL.
[[noreturn]] void PlayFrames(const std::filesystem::path& file, int reportFd) {
  auto store = KeyValueStore::Open(file, nullptr);
  if (!store) _exit(10);
  for (int frame = store->GetInt("counter", -1) + 1;; ++frame) {
    store->SetInt("k" + std::to_string(frame), frame);
    store->SetInt("counter", frame);
    store->Commit();
    if (store->HasPendingChanges()) _exit(11);
    if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(12);
  }
}

// Next reported frame, or -1 at end of stream or after a long silence.
int ReadFrame(int fd) {
  int frame = 0;
  std::size_t got = 0;
  while (got < sizeof frame) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) return -1;
    const ssize_t size = read(fd, reinterpret_cast<char*>(&frame) + got, sizeof frame - got);
    if (size <= 0) return -1;
    got += static_cast<std::size_t>(size);
  }
  return frame;
}

TEST(KeyValueStoreCrash, KilledProcessKeepsEveryCommittedFrame) {
  TempDir dir;
  const auto file = dir / "store.db";
  // Several kills in a row also cover opening a store that a killed process left behind.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      PlayFrames(file, pipeFds[1]);
    }
    close(pipeFds[1]);

    int first = -1;
    int last = -1;
    int reported = 0;
    while (reported < 200) {
      const int frame = ReadFrame(pipeFds[0]);
      if (frame < 0) break;
      if (first < 0) first = frame;
      last = frame;
      ++reported;
    }
    kill(child, SIGKILL);
    // Frames reported before the kill landed are committed too.
    for (int frame; (frame = ReadFrame(pipeFds[0])) >= 0;) last = frame;
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_GE(reported, 200);

    auto store = KeyValueStore::Open(file, nullptr);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->recovered());
    const int counter = store->GetInt("counter", -1);
    EXPECT_GE(counter, last);
    int missing = 0;
    for (int frame = 0; frame <= counter; ++frame) {
      if (store->GetInt("k" + std::to_string(frame), -1) != frame) ++missing;
    }
    EXPECT_EQ(missing, 0) << "frames up to " << counter << " should all be intact";
    // The counter and its frame's key commit together, never one without the other.
    EXPECT_FALSE(store->HasKey("k" + std::to_string(counter + 1)));
  }
}

}  // namespace
}  // namespace trailhead::store
