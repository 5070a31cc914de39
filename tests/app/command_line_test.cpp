#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "platform/store/instance_lock.h"
#include "platform/store/key_value_store.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

ProcessResult Game(std::vector<std::string> args) {
  args.insert(args.begin(), GameExecutable());
  return RunProcess(args);
}

TEST(CommandLine, ExitCodesForUsageAndInformation) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;  // on stdout for 0, stderr otherwise
  };
  const Case cases[] = {
      {{"--version"}, 0, "trailhead "},
      {{"--help"}, 0, "--start-scene"},
      {{"--bogus"}, 2, "unknown option: --bogus"},
      {{"--frames"}, 2, "--frames needs a value"},
      {{"--frames", "ten"}, 2, "bad value for --frames"},
      {{"--fixed-dt", "-1"}, 2, "bad value for --fixed-dt"},
      {{"--mode", "3"}, 2, "bad value for --mode"},
      {{"--level", "19"}, 2, "bad value for --level"},
      {{"--headless", "--data-dir", dir.str(), "--start-scene", "Nowhere"},
       2,
       "unknown start scene: Nowhere"},
      {{"--headless", "--data-dir", dir.str(), "--config", "/nonexistent.json"},
       2,
       "/nonexistent.json"},
      // Values are checked against the content that is loaded, not only against a range.
      {{"--headless", "--data-dir", dir.str(), "--mode", "1", "--level", "18"},
       2,
       "--level 18: mode 1 has levels 0 to "},
      {{"--headless", "--data-dir", dir.str(), "--vehicle", "999"}, 2, "--vehicle 999"},
      // An option is never taken for the value of the one before it.
      {{"--headless", "--data-dir", "--level", "3"},
       2,
       "--data-dir needs a value, not the option --level"},
      {{"--headless", "--config", "--frames", "3"}, 2, "--config needs a value"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Game(c.args);
    SCOPED_TRACE(c.says);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE((c.exitCode == 0 ? result.out : result.err).find(c.says), std::string::npos)
        << result.out << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists("--level"));
  // A refused choice stores nothing.
  EXPECT_EQ(Game({"--dump-store", "--data-dir", dir.str()}).out.find("CurrentLevel"),
            std::string::npos);
}

// Runs the game through the shell, for redirections and limits the harness does not offer.
ProcessResult GameInShell(const std::string& before, const std::vector<std::string>& args,
                          const std::string& after) {
  std::string command = before + " exec \"$0\"";
  for (std::size_t i = 0; i < args.size(); ++i) command += " \"$" + std::to_string(i + 1) + "\"";
  std::vector<std::string> argv{"/bin/sh", "-c", command + " " + after, GameExecutable()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  ASSERT_EQ(Game({"--headless", "--frames", "5", "--data-dir", dir.str()}).exitCode, 0);
  const std::vector<std::string> dump{"--dump-store", "--data-dir", dir.str()};
  const struct {
    const char* name;
    ProcessResult result;
    const char* says;
  } cases[] = {
      {"full disk", GameInShell("", dump, "> /dev/full"), "No space left on device"},
      {"help to a full disk", GameInShell("", {"--help"}, "> /dev/full"), "No space left"},
      // The reader is gone before the game writes; SIGPIPE must not end it silently.
      {"closed pipe", GameInShell("exec 3>&1; ", dump, "| (exec 0<&-; sleep 0.5)"), "Broken pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string_view(c.name) == "closed pipe") {
      // The shell reports the pipeline's last command; the game's own line is what counts.
      EXPECT_NE(c.result.err.find("cannot write to stdout"), std::string::npos) << c.result.err;
    } else {
      EXPECT_EQ(c.result.exitCode, 1);
    }
    EXPECT_NE(c.result.err.find(c.says), std::string::npos) << c.result.err;
  }
}

TEST(CommandLine, ProgressThatCannotBeSavedEndsTheRunWithOneAndSaysWhy) {
  TempDir locked;
  ASSERT_EQ(Game({"--headless", "--frames", "2", "--data-dir", locked.str()}).exitCode, 0);
  // Another process holds the write lock for the whole run: every commit times out.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((locked.path() / "store.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const ProcessResult whileLocked =
      Game({"--headless", "--frames", "30", "--mode", "2", "--data-dir", locked.str()});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(whileLocked.exitCode, 1);
  EXPECT_NE(whileLocked.err.find("progress not saved"), std::string::npos) << whileLocked.err;
  EXPECT_NE(whileLocked.err.find("locked"), std::string::npos) << whileLocked.err;

  // A disk that fills during a mission: a file size limit (32 KB, what the journal's index
  // takes) leaves the journal no room to grow, so the commits after the first few fail.
  TempDir full;
  const ProcessResult whileFull = GameInShell(
      "ulimit -f 64;",  // 512-byte blocks in sh
      {"--headless", "--autoplay", "--mode", "0", "--level", "0", "--data-dir", full.str()}, "");
  EXPECT_EQ(whileFull.exitCode, 1);
  EXPECT_NE(whileFull.err.find("progress not saved"), std::string::npos) << whileFull.err;
  // What did reach the file is still a store that opens as it is.
  const ProcessResult after = Game({"--dump-store", "--data-dir", full.str()});
  EXPECT_EQ(after.exitCode, 0);
  EXPECT_EQ(after.err.find("unusable"), std::string::npos) << after.err;
}

TEST(CommandLine, AStoreThatCannotBeWrittenIsRefusedAtTheStart) {
  TempDir dir;
  ASSERT_EQ(Game({"--headless", "--frames", "2", "--data-dir", dir.str()}).exitCode, 0);
  const std::filesystem::path file = dir.path() / "store.db";
  namespace fs = std::filesystem;
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> run{"--headless", "--frames", "5", "--data-dir", dir.str()};
  ProcessResult result;
  if (geteuid() == 0) {
    // Permissions do not bind root: the run goes as nobody, in a folder nobody may write.
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv to drop root";
    fs::permissions(dir.path(), fs::perms::all);
    for (const char* name : {"trailhead.log", "trailhead.lock"})
      fs::permissions(dir.path() / name, fs::perms::all & ~fs::perms::owner_exec);
    run.insert(run.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                             GameExecutable()});
    result = RunProcess(run);
  } else {
    result = Game(run);
  }
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot be written"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("chmod u+w"), std::string::npos) << result.err;
}

TEST(CommandLine, HeadlessRunLeavesAStoreTheNextRunReadsBack) {
  TempDir dir;
  const ProcessResult first =
      Game({"--headless", "--frames", "120", "--data-dir", dir.str(), "--mode", "2"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const ProcessResult dump = Game({"--dump-store", "--data-dir", dir.str()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find(R"({"key":"MobileRam","type":"int","value":4096})"), std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find(R"({"key":"Mode","type":"int","value":2})"), std::string::npos);
  // A second launch keeps what the first stored and adds nothing new; only the pending
  // notifications' records change, since every launch schedules its reminders afresh.
  ASSERT_EQ(Game({"--headless", "--frames", "30", "--data-dir", dir.str()}).exitCode, 0);
  const auto keptPart = [](const std::string& lines) {
    std::istringstream in(lines);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
      const auto record = line.find(R"("type":"string","value":"{\"id\")");
      kept += (record == std::string::npos ? line : line.substr(0, record)) + '\n';
    }
    return kept;
  };
  EXPECT_EQ(keptPart(Game({"--dump-store", "--data-dir", dir.str()}).out), keptPart(dump.out));
}

TEST(CommandLine, SecondInstanceOnTheSameDataDirExitsWithFour) {
  TempDir dir;
  std::string error;
  auto lock = store::InstanceLock::Acquire(dir.path(), &error);
  ASSERT_NE(lock, nullptr) << error;
  const ProcessResult second = Game({"--headless", "--frames", "5", "--data-dir", dir.str()});
  EXPECT_EQ(second.exitCode, 4);
  EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
  lock.reset();
  EXPECT_EQ(Game({"--headless", "--frames", "5", "--data-dir", dir.str()}).exitCode, 0);
}

TEST(CommandLine, CorruptStoreIsMovedAsideAndTheGameStartsFresh) {
  TempDir dir;
  {
    std::ofstream garbage(dir.path() / "store.db", std::ios::binary);
    for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>((i * 7919) & 0xff));
  }
  const ProcessResult run = Game({"--headless", "--frames", "10", "--data-dir", dir.str()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("error"), std::string::npos) << run.err;
  int movedAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("store.db.corrupt")) ++movedAside;
  }
  EXPECT_EQ(movedAside, 1);
  EXPECT_NE(Game({"--dump-store", "--data-dir", dir.str()}).out.find("MobileRam"),
            std::string::npos);
}

TEST(CommandLine, UnusableDataDirIsARuntimeFailure) {
  TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  const ProcessResult run =
      Game({"--headless", "--frames", "5", "--data-dir", (dir.path() / "file" / "sub").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.err.empty());
}

// Starts an endless headless game, lets it run frames, then sends it `signal`.
int RunUntilSignalled(const TempDir& dir, int signal) {
  std::string exe = GameExecutable();
  std::string dataDir = dir.str();
  std::vector<std::string> args{exe, "--headless", "--data-dir", dataDir,     "--mode",
                                "1", "--level",    "2",          "--vehicle", "3"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), nullptr) != 0) return -1;
  // Wait for the boot to finish (its log line), however slow the build, then let frames run.
  const auto booted = [&] {
    std::ifstream log(dir.path() / "trailhead.log");
    std::string line;
    while (std::getline(log, line))
      if (line.find("booted") != std::string::npos) return true;
    return false;
  };
  // Then for the first frame's commit, which a sanitizer build may reach well after the boot:
  // the first frame also waits for the boot's background jobs.
  const auto committed = [&] {
    sqlite3* db = nullptr;
    const std::string path = (dir.path() / "store.db").string();
    int found = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_exec(
          db, "SELECT 1 FROM entries WHERE key = 'MobileRam'",
          [](void* out, int, char**, char**) {
            *static_cast<int*>(out) = 1;
            return 0;
          },
          &found, nullptr);
    }
    sqlite3_close(db);
    return found == 1;
  };
  for (int i = 0; i < 1000 && !booted(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < 1000 && !committed(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

TEST(CommandLine, StopsWithTheStoreIntactWhetherAskedOrKilled) {
  // The four stop signals shut down cleanly and say which one it was in the exit code.
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const int exitCode = RunUntilSignalled(dir, signal);
    EXPECT_EQ(exitCode, 128 + signal);
    // What the running game committed is all there, and the store needs no recovery.
    std::string error;
    auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_FALSE(store->recovered());
    EXPECT_EQ(store->GetInt("Mode"), 1);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 2);
    EXPECT_EQ(store->GetInt("CurrentVehicle"), 3);
    EXPECT_GT(store->GetInt("MobileRam"), 0);
    store.reset();
    // A killed game leaves no lock behind.
    EXPECT_EQ(Game({"--headless", "--frames", "3", "--data-dir", dir.str()}).exitCode, 0);
  }
}

}  // namespace
}  // namespace trailhead::testing
