/*
 * Measures the key-value store on a file in the temp directory: writing a batch of integers and
 * committing them, and reading one committed key back. Each benchmark opens its own store in a
 * fresh directory before timing starts, and skips itself with the store's error when there is no
 * store to measure.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/store/key_value_store.h"

namespace {

using trailhead::store::KeyValueStore;

// A store in a fresh temp dir, removed with the dir when the benchmark ends.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "trailhead-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      dir_ = pattern;
      store_ = KeyValueStore::Open(dir_ / "store.db", &error_);
    }
  }
  ~BenchStore() {
    // The store is released before its directory goes; left to member destruction, it would
    // outlive the files. The error code overload keeps a failed removal from throwing out of a
    // destructor.
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  KeyValueStore* get() const { return store_.get(); }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<KeyValueStore> store_;
  std::string error_;
};

// One end-of-frame commit after the frame changed `writes` keys.
void FrameCommit(benchmark::State& state) {
  BenchStore bench;
  KeyValueStore* store = bench.get();
  if (store == nullptr) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  std::vector<std::string> keys;
  for (int i = 0; i < state.range(0); ++i) keys.push_back("progress.key" + std::to_string(i));
  int frame = 0;
  for (auto _ : state) {
    // A new value each pass makes every SetInt a change: with ten keys, pass 3 writes 3 ten times,
    // then commits once. With zero keys only the bare Commit is timed.
    ++frame;
    for (const std::string& key : keys) store->SetInt(key, frame);
    store->Commit();
  }
  state.counters["writes"] = static_cast<double>(keys.size());
}
BENCHMARK(FrameCommit)->Arg(0)->Arg(1)->Arg(10)->Arg(100);

void GetIntHotKey(benchmark::State& state) {
  BenchStore bench;
  KeyValueStore* store = bench.get();
  if (store == nullptr) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  store->SetInt("TotalCoins", 1250);
  store->Commit();
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("TotalCoins"));
}
BENCHMARK(GetIntHotKey);

}  // namespace

BENCHMARK_MAIN();
