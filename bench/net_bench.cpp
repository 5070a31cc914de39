// The HTTP client as the main thread sees it: the cost of a frame with many downloads in
// flight (promotion pictures and flags documents, over loopback and from files) against an
// idle one, and the longest frame while every kind of misbehaving server is being talked to.
//
//   build/default/bench/net_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "tests/net/fault_routes.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace trailhead;
using Clock = std::chrono::steady_clock;

// Noise compresses as badly as a photograph does, so the pictures are as heavy as real ones.
std::string NoisePng(int width, int height) {
  render::Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  std::minstd_rand random(7);
  for (std::uint8_t& byte : image.rgba) byte = static_cast<std::uint8_t>(random());
  return testing::PngBytes(image);
}

std::string FlagsDocument() {
  std::string text = "{\"AdIds\":[";
  for (int i = 0; i < 40; ++i) {
    if (i > 0) text += ',';
    text += "{\"BundleId\":\"com.example.app" + std::to_string(i) +
            "\",\"ShowAdsFlag\":true,\"InGameAdsDelayTime\":\"120\"}";
  }
  return text + "]}";
}

// The main thread's own CPU time: what our code costs it, whatever else the machine runs.
double ThreadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct FrameTimes {
  double wall = 0.0;
  double cpu = 0.0;
};

struct Address {
  std::string url;
  net::BodyKind kind;
};

// A loopback server with every fault and a few good answers, the same answers as files, and a
// client on an engine. Requests that finish are sent again, so the mix stays in flight.
class NetWorld {
 public:
  NetWorld() {
    const std::string icon = NoisePng(192, 192);
    const std::string banner = NoisePng(600, 300);
    const std::string flags = FlagsDocument();
    std::ofstream(dir.path() / "icon.png", std::ios::binary) << icon;
    std::ofstream(dir.path() / "banner.png", std::ios::binary) << banner;
    std::ofstream(dir.path() / "flags.json", std::ios::binary) << flags;
    server = std::make_unique<testing::LoopbackServer>([&](testing::LoopbackServer& served) {
      testing::AddFaultRoutes(served);
      httplib::Server& routes = served.server();
      routes.Get("/icon.png", [icon](const httplib::Request&, httplib::Response& response) {
        response.set_content(icon, "image/png");
      });
      routes.Get("/banner.png", [banner](const httplib::Request&, httplib::Response& response) {
        response.set_content(banner, "image/png");
      });
      routes.Get("/flags", [flags](const httplib::Request&, httplib::Response& response) {
        response.set_content(flags, "application/json");
      });
    });
    client = std::make_unique<net::HttpClient>(net::HttpLimits{}, dir.path());
    engine.AddSystem(client.get());
  }
  ~NetWorld() {
    requests.clear();
    engine.RemoveSystem(client.get());
    client.reset();
    server.reset();
  }

  // Promotion pictures and flags documents, half over loopback, half from files.
  std::vector<Address> Downloads() const {
    std::vector<Address> out;
    for (int i = 0; i < 6; ++i) {
      out.push_back({server->url("/icon.png?i=" + std::to_string(i)), net::BodyKind::Image});
      out.push_back({"file://icon.png", net::BodyKind::Image});
    }
    for (int i = 0; i < 2; ++i) {
      out.push_back({server->url("/banner.png"), net::BodyKind::Image});
      out.push_back({"file://banner.png", net::BodyKind::Image});
    }
    for (int i = 0; i < 4; ++i) {
      out.push_back({server->url("/flags?stamp=" + std::to_string(i)), net::BodyKind::Document});
      out.push_back(
          {server->url("/status500?stamp=" + std::to_string(i)), net::BodyKind::Document});
      out.push_back({"file://flags.json?stamp=1", net::BodyKind::Document});
    }
    return out;
  }
  std::vector<Address> Faults() const {
    const char* documents[] = {"/silent",
                               "/drip",
                               "/loop",
                               "/status404",
                               "/fiftyMegabytes",
                               "/fiftyMegabytesChunked",
                               "/hundredThousandRecords",
                               "/garbage",
                               "/empty"};
    const char* images[] = {"/notAnImage.png", "/truncated.png", "/claims30000.png",
                            "/fiftyMegabytes"};
    std::vector<Address> out;
    for (const char* path : documents) out.push_back({server->url(path), net::BodyKind::Document});
    for (const char* path : images) out.push_back({server->url(path), net::BodyKind::Image});
    return out;
  }

  void Keep(std::vector<Address> addresses) {
    addresses_ = std::move(addresses);
    requests.clear();
    for (const Address& address : addresses_)
      requests.push_back(client->Get(address.url, address.kind));
  }
  // One frame, its wall and main-thread CPU time in microseconds.
  FrameTimes Frame() {
    for (std::size_t i = 0; i < requests.size(); ++i) {
      if (!requests[i]->isDone()) continue;
      ++completed;
      requests[i] = client->Get(addresses_[i].url, addresses_[i].kind);
    }
    const double cpuStart = ThreadCpuMicros();
    const Clock::time_point start = Clock::now();
    engine.Frame(1.0 / 60.0);
    const double wall = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return {wall, ThreadCpuMicros() - cpuStart};
  }

  testing::TempDir dir;
  std::unique_ptr<testing::LoopbackServer> server;
  engine::Engine engine;
  std::unique_ptr<net::HttpClient> client;
  std::vector<std::shared_ptr<net::HttpRequest>> requests;
  std::int64_t completed = 0;

 private:
  std::vector<Address> addresses_;
};

// Runs frames with `addresses` kept in flight and reports the main thread's share of them.
void MeasureFrames(benchmark::State& state, NetWorld& world, std::vector<Address> addresses) {
  world.Keep(std::move(addresses));
  for (int i = 0; i < 30; ++i) world.Frame();  // connections open, first answers in
  world.completed = 0;
  std::vector<double> walls;
  std::vector<double> cpus;
  double totalCpu = 0.0;
  for (auto _ : state) {
    const FrameTimes times = world.Frame();
    walls.push_back(times.wall);
    cpus.push_back(times.cpu);
    totalCpu += times.cpu;
    state.SetIterationTime(times.wall / 1e6);
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  // The 99.9th percentile still holds the frames in which a fault is dealt with (they are
  // about one in a hundred); the maximum adds what the rest of the machine did to us.
  state.counters["cpu_us"] = totalCpu / static_cast<double>(cpus.size());
  state.counters["p999_cpu_us"] = cpus[cpus.size() * 999 / 1000];
  state.counters["max_cpu_us"] = cpus.back();
  state.counters["p99_wall_us"] = walls[walls.size() * 99 / 100];
  state.counters["max_wall_us"] = walls.back();
  state.counters["in_flight"] = static_cast<double>(world.client->inFlight());
  state.counters["completed"] = static_cast<double>(world.completed);
}

// Arg 0: an idle client; 1: the downloads mix; 2: every fault at once.
void BM_NetFrame(benchmark::State& state) {
  NetWorld world;
  std::vector<Address> addresses;
  if (state.range(0) == 1) addresses = world.Downloads();
  if (state.range(0) == 2) addresses = world.Faults();
  MeasureFrames(state, world, std::move(addresses));
}
BENCHMARK(BM_NetFrame)
    ->ArgName("idle0_downloads1_faults2")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

// One fault at a time, to tell which one costs the main thread its longest frame.
void BM_NetFault(benchmark::State& state) {
  NetWorld world;
  const Address fault = world.Faults().at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(fault.url.substr(fault.url.rfind('/')) +
                 (fault.kind == net::BodyKind::Image ? " image" : " document"));
  MeasureFrames(state, world, {fault});
}
BENCHMARK(BM_NetFault)
    ->DenseRange(0, 12)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
