// A store belongs to the thread that opened it; nothing in it may be shared behind that
// thread's back. Several stores, each confined to its own thread, run at once here, so that
// the thread sanitizer build sees any hidden state between them (and their logging).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"
#include "tests/store/temp_dir.h"

namespace trailhead::store {
namespace {

constexpr int Threads = 4;
constexpr int Frames = 150;

// One thread's life of a store: frames of writes, each committed, then a reopen that must
// read back exactly what this thread wrote.
std::string Exercise(const std::filesystem::path& file, int thread) {
  std::string error;
  {
    auto store = KeyValueStore::Open(file, &error);
    if (store == nullptr) return "open: " + error;
    for (int frame = 0; frame < Frames; ++frame) {
      store->SetInt("frame", frame);
      store->SetFloat("speed", static_cast<float>(thread) + static_cast<float>(frame) / 8.0f);
      store->SetString("owner", "thread " + std::to_string(thread));
      store->SetInt("scratch", frame);
      if (frame % 3 == 0) store->DeleteKey("scratch");
      store->Commit();
      if (store->HasPendingChanges()) return "a commit left changes pending";
    }
  }
  auto store = KeyValueStore::Open(file, &error);
  if (store == nullptr) return "reopen: " + error;
  if (store->GetInt("frame", -1) != Frames - 1) return "frame";
  if (store->GetFloat("speed") != static_cast<float>(thread) + (Frames - 1) / 8.0f) return "speed";
  if (store->GetString("owner") != "thread " + std::to_string(thread)) return "owner";
  // The last frame's delete or write of "scratch" is what the file holds.
  if (store->HasKey("scratch") != ((Frames - 1) % 3 != 0)) return "scratch";
  for (const Entry& entry : store->Entries()) KeyValueStore::ToJsonLine(entry);
  return {};
}

TEST(StoreThreads, StoresOnSeparateThreadsKeepTheirOwnValues) {
  testing::TempDir dir;
  // One of the files is not a store: its thread recovers (moves it aside and logs) while the
  // others write.
  std::ofstream(dir / "store-0.db") << "not a database, just some text long enough to notice";
  engine::LogCapture log;
  std::vector<std::string> results(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      results[static_cast<std::size_t>(t)] =
          Exercise(dir / ("store-" + std::to_string(t) + ".db"), t);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < Threads; ++t) EXPECT_EQ(results[static_cast<std::size_t>(t)], "") << t;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "only the damaged file is reported";
}

}  // namespace
}  // namespace trailhead::store
