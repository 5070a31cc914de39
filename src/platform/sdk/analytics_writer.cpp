/*
 * Collects lines in memory and writes them to a file in batches. The data sits in a shared State,
 * and each worker job holds its own reference, so a job can still run after the writer is gone.
 * Append takes only the queue lock, which is never held during disk work; Write takes the file
 * lock first and the queue lock briefly inside it, an order to keep.
 */
#include "platform/sdk/analytics_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/worker_service.h"

namespace trailhead::sdk {

struct AnalyticsWriter::State {
  std::filesystem::path file;
  std::filesystem::path rotated;
  std::uintmax_t capBytes = 0;

  std::mutex queueMutex;
  std::vector<std::string> queue;
  bool writeWaiting = false;

  // Held for a whole write, so a flush at quit and a worker's write never interleave.
  std::mutex fileMutex;
  bool failureLogged = false;

  void Fail(const std::string& why) {
    if (failureLogged) return;
    failureLogged = true;
    engine::Log::Error("analytics: cannot write " + file.string() + " (" + why +
                       "); events are not recorded");
  }

  void Rotate() {
    std::error_code error;
    std::filesystem::rename(file, rotated, error);
    if (error) Fail("moving it aside: " + error.message());
  }

  void Write() {
    std::lock_guard fileLock(fileMutex);
    std::vector<std::string> lines;
    {
      std::lock_guard lock(queueMutex);
      lines.swap(queue);
      // Cleared under the same lock as the swap: a line queued earlier is in this batch, and a
      // later one hands over a new job. Clearing it after the write would strand lines that arrive
      // meanwhile.
      writeWaiting = false;
    }
    if (lines.empty()) return;
    std::error_code error;
    std::uintmax_t size =
        std::filesystem::exists(file, error) ? std::filesystem::file_size(file, error) : 0;
    if (error) size = 0;
    std::FILE* out = nullptr;
    for (const std::string& line : lines) {
      const std::uintmax_t bytes = line.size() + 1;
      // An empty file accepts a line of any length. With a cap of 1024 and a size of 1000, 23
      // characters plus the newline still fit; 24 cause a rotation.
      if (size > 0 && size + bytes > capBytes) {
        if (out != nullptr) std::fclose(out);
        out = nullptr;
        Rotate();
        size = 0;
      }
      if (out == nullptr) out = std::fopen(file.c_str(), "ab");
      if (out == nullptr) {
        Fail(std::strerror(errno));
        return;
      }
      if (std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
          std::fputc('\n', out) == EOF) {
        Fail(std::strerror(errno));
        std::fclose(out);
        return;
      }
      size += bytes;
    }
    // Closing flushes the buffered bytes, so a full disk may show up only here.
    if (out != nullptr && std::fclose(out) != 0) Fail(std::strerror(errno));
  }
};

AnalyticsWriter::AnalyticsWriter(std::filesystem::path file, engine::WorkerService& workers,
                                 std::uintmax_t capBytes)
    : state_(std::make_shared<State>()), workers_(workers) {
  // Built before file is moved from: analytics.jsonl gives analytics.1.jsonl beside it.
  state_->rotated = file.parent_path() / (file.stem().string() + ".1" + file.extension().string());
  state_->file = std::move(file);
  state_->capBytes = capBytes;
}

AnalyticsWriter::~AnalyticsWriter() { Flush(); }

void AnalyticsWriter::Append(std::string line) {
  bool hand = false;
  {
    std::lock_guard lock(state_->queueMutex);
    state_->queue.push_back(std::move(line));
    hand = !state_->writeWaiting;
    state_->writeWaiting = true;
  }
  if (hand) workers_.Run([state = state_] { state->Write(); });
}

void AnalyticsWriter::Flush() { state_->Write(); }

const std::filesystem::path& AnalyticsWriter::file() const { return state_->file; }

std::filesystem::path AnalyticsWriter::rotatedFile() const { return state_->rotated; }

}  // namespace trailhead::sdk
