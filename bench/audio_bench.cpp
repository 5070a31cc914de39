#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"

namespace {

using trailhead::audio::Mixer;
using trailhead::audio::Synth;

// What one device callback costs on the audio thread: 1024 frames with N voices playing
// (music, ambience, engine and effects), resampled at a pitch that is not 1.
void BM_MixBuffer(benchmark::State& state) {
  Mixer mixer;
  const auto source = mixer.AddSource();
  mixer.SetSourcePitch(source, 1.1f);
  const auto music = Synth::Render("menuMusic");
  for (int i = 0; i < state.range(0); ++i) mixer.Play(source, music, 0.2f, true);
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

// Start-up cost of synthesizing every sound of the game.
void BM_RenderAllRecipes(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& name : Synth::RecipeNames()) benchmark::DoNotOptimize(Synth::Render(name));
  }
}
BENCHMARK(BM_RenderAllRecipes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
