/*
 * Tests the lock that lets one game instance at a time use a data directory. It is tried within
 * one process, against a forked child that is killed while holding it, with a spawned program
 * still running, and on a path that can't be a directory. TryAcquire gathers the lock, the error
 * text and the failure kind into an Attempt, which holds the lock for as long as it lives.
 */
#include "platform/store/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "temp_dir.h"

namespace trailhead::store {
namespace {

using testing::TempDir;

struct Attempt {
  std::unique_ptr<InstanceLock> lock;
  std::string error;
  InstanceLockFailure failure = InstanceLockFailure::None;
};

Attempt TryAcquire(const std::filesystem::path& dataDir) {
  Attempt attempt;
  attempt.lock = InstanceLock::Acquire(dataDir, &attempt.error, &attempt.failure);
  return attempt;
}

void ExpectInUse(const Attempt& attempt) {
  EXPECT_EQ(attempt.lock, nullptr);
  EXPECT_EQ(attempt.failure, InstanceLockFailure::InUse);
  EXPECT_NE(attempt.error.find("in use by another instance"), std::string::npos) << attempt.error;
}

TEST(InstanceLock, SecondAcquireIsRefusedUntilTheFirstIsReleased) {
  TempDir dir;
  // Neither directory exists yet, so acquiring has to create both.
  const auto dataDir = dir / "missing" / "data";
  Attempt first = TryAcquire(dataDir);
  ASSERT_TRUE(first.lock) << first.error;
  EXPECT_TRUE(std::filesystem::exists(dataDir / "trailhead.lock"));

  const Attempt second = TryAcquire(dataDir);
  ExpectInUse(second);
  // The refusal names the process that holds the lock, which here is the test itself.
  EXPECT_NE(second.error.find(std::to_string(getpid())), std::string::npos) << second.error;

  first.lock.reset();
  const Attempt third = TryAcquire(dataDir);
  EXPECT_TRUE(third.lock) << third.error;
}

TEST(InstanceLock, OtherProcessHoldsTheLockUntilItDies) {
  TempDir dir;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    auto lock = InstanceLock::Acquire(dir.path(), nullptr);
    const char held = lock ? 1 : 0;
    // Tells the parent whether the lock was taken. _exit ends the child without running the
    // parent's exit handlers a second time.
    if (write(pipeFds[1], &held, 1) != 1) _exit(1);
    // Holds the lock until the signal arrives; the child never releases it itself.
    for (;;) pause();
  }
  // With the parent's write end closed, the read below returns 0 if the child dies before writing,
  // instead of blocking for good.
  close(pipeFds[1]);
  char held = 0;
  ASSERT_EQ(read(pipeFds[0], &held, 1), 1);
  close(pipeFds[0]);
  ASSERT_EQ(held, 1);

  ExpectInUse(TryAcquire(dir.path()));

  kill(child, SIGKILL);
  // kill only sends the signal. Waiting makes sure that the child has ended, and its lock with it,
  // before the next attempt.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const Attempt after = TryAcquire(dir.path());
  EXPECT_TRUE(after.lock) << after.error;
}

// The game spawns a link opener; if it inherited the lock, a restarted game would be refused.
TEST(InstanceLock, SpawnedProgramDoesNotKeepTheLock) {
  TempDir dir;
  Attempt first = TryAcquire(dir.path());
  ASSERT_TRUE(first.lock) << first.error;

  pid_t child = 0;
  char program[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {program, seconds, nullptr};
  // With no file actions or attributes, the program inherits every descriptor not marked
  // close-on-exec.
  ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv, environ), 0);
  // Released while the program is still asleep, so a lock descriptor it had inherited would make
  // the next attempt fail.
  first.lock.reset();

  const Attempt second = TryAcquire(dir.path());
  EXPECT_TRUE(second.lock) << second.error;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(InstanceLock, UnusableDataDirIsNotReportedAsInUse) {
  TempDir dir;
  // A regular file stands where a parent directory is needed, so "data" can't be created below it.
  std::ofstream(dir / "plain") << "a regular file";
  const Attempt attempt = TryAcquire(dir / "plain" / "data");
  EXPECT_EQ(attempt.lock, nullptr);
  EXPECT_EQ(attempt.failure, InstanceLockFailure::Unavailable);
  EXPECT_FALSE(attempt.error.empty());
  EXPECT_EQ(attempt.error.find("in use"), std::string::npos) << attempt.error;
}

}  // namespace
}  // namespace trailhead::store
