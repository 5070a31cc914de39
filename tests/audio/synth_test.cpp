/*
 * Measures the rendered sound recipes themselves: level, loop seams, length, brightness and the
 * fingerprints that identify them. Clips are folded to mono and run through a small Fourier
 * transform, whose power-weighted mean frequency stands for brightness. Tests that go over the
 * whole catalog share one set of rendered clips, made on first use, while those about single
 * recipes render their own. The fingerprint tests also drive SoundBuilder directly, to see that
 * changed parameters change the result.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/sound_builder.h"
#include "platform/engine/log.h"

namespace trailhead::audio {
namespace {

std::vector<float> MonoOf(const AudioClip& clip) {
  std::vector<float> mono(static_cast<std::size_t>(clip.frames()));
  const auto samples = clip.samples();
  for (int i = 0; i < clip.frames(); ++i) {
    float sum = 0.0f;
    for (int c = 0; c < clip.channels(); ++c)
      sum += samples[static_cast<std::size_t>(i * clip.channels() + c)];
    mono[static_cast<std::size_t>(i)] = sum / static_cast<float>(clip.channels());
  }
  return mono;
}

// In-place radix-2 transform. The length must be a power of two, which the 1024-frame window is;
// both the reordering and the doubling stages depend on it.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the values in bit-reversed order by keeping j as a counter that carries from the top bit
  // down: with n = 8, i = 1, 2, 3 give j = 4, 2, 6. Swapping only when i < j exchanges each pair
  // once; without that test the second visit would undo the first.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass joins pairs of finished transforms of len / 2 into one of len, until a single one
  // spans the whole array.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step =
        std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k) {
        // Both inputs are copied before either slot is overwritten, as each output needs the two
        // of them.
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

// Power-weighted mean frequency, in Hz, over Hann windows of 1024 frames spread evenly
// between `from` and `to` (fractions of the clip).
double FrequencyCentroid(const std::vector<float>& mono, double from = 0.0, double to = 1.0) {
  constexpr std::size_t Window = 1024;
  const auto begin = static_cast<std::size_t>(from * static_cast<double>(mono.size()));
  // At least one window long, which also keeps the unsigned end - begin - Window below from
  // wrapping round. The range may then run past the end of the clip.
  const auto end =
      std::max(begin + Window, static_cast<std::size_t>(to * static_cast<double>(mono.size())));
  double weighted = 0.0;
  double total = 0.0;
  for (int w = 0; w < 24; ++w) {
    // Dividing by 23 spreads the 24 windows so that the first starts at begin and the last
    // finishes at end. They overlap when the stretch is short.
    const std::size_t start = begin + (end - begin - Window) * static_cast<std::size_t>(w) / 23;
    std::vector<std::complex<double>> bins(Window);
    for (std::size_t i = 0; i < Window; ++i) {
      const double hann =
          0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (Window - 1));
      const std::size_t at = start + i;
      // Frames past the end of the clip count as silence, so short clips can be measured too.
      bins[i] = at < mono.size() ? mono[at] * hann : 0.0;
    }
    Fft(bins);
    // Bin 0 is left out because a constant offset has no pitch. Only the lower half is read, since
    // the upper half mirrors it for real input.
    for (std::size_t k = 1; k < Window / 2; ++k) {
      // Power rather than magnitude: with magnitude, the long harmonic series of a square
      // wave pins the centroid near the same value whatever the note.
      const double power = std::norm(bins[k]);
      // Bin k stands for k * SampleRate / 1024 Hz.
      weighted += power * static_cast<double>(k) * AudioClip::SampleRate / Window;
      total += power;
    }
  }
  // Pure silence has no power to divide by and reads as 0 Hz.
  return total > 0.0 ? weighted / total : 0.0;
}

struct Rendered {
  std::string name;
  bool loops;
  std::shared_ptr<const AudioClip> clip;
  double centroid;
};

// Rendering every recipe is the costly part; do it once for the whole suite.
const std::vector<Rendered>& AllClips() {
  static const std::vector<Rendered> clips = [] {
    std::vector<Rendered> out;
    for (const Synth::Recipe& recipe : Synth::Catalog()) {
      auto clip = Synth::Render(recipe.name);
      // A recipe that fails to render keeps its null clip and a centroid of 0, so the audibility
      // test can report it by name. The centroid has to be taken before the clip is moved into the
      // list.
      const double centroid = clip != nullptr ? FrequencyCentroid(MonoOf(*clip)) : 0.0;
      out.push_back({recipe.name, recipe.loops, std::move(clip), centroid});
    }
    return out;
  }();
  return clips;
}

TEST(Synth, CatalogHasEverySoundManagerClip) {
  // The names are lookup keys and must match the catalog letter for letter, "chekpoint" included.
  for (const char* name :
       {"buttonClickClip", "coinPickClip", "purchaseClip", "levelCompleteClip", "coinsCounting",
        "bipClip", "beepClip", "hitClip", "waterSplash", "chekpoint", "levelFailClip", "engineLoop",
        "menuMusic", "gameplayMusic"}) {
    EXPECT_TRUE(Synth::HasRecipe(name)) << name;
  }
}

TEST(Synth, EveryClipIsAudibleAndNeverClips) {
  for (const Rendered& r : AllClips()) {
    ASSERT_NE(r.clip, nullptr) << r.name;
    EXPECT_EQ(r.clip->name(), r.name);
    ASSERT_GT(r.clip->frames(), 0) << r.name;
    double squares = 0.0;
    float peak = 0.0f;
    for (float s : r.clip->samples()) {
      ASSERT_TRUE(std::isfinite(s)) << r.name;
      squares += static_cast<double>(s) * s;
      peak = std::max(peak, std::fabs(s));
    }
    // The mean runs over the samples of all channels. The floor on it catches a clip that has one
    // loud peak but is otherwise nearly silent.
    const double rms = std::sqrt(squares / static_cast<double>(r.clip->samples().size()));
    EXPECT_GT(rms, 0.02) << r.name;
    EXPECT_LE(peak, 1.0f) << r.name;
  }
}

TEST(Synth, LoopsJoinWithoutAClick) {
  for (const Rendered& r : AllClips()) {
    if (!r.loops) continue;
    const std::vector<float> mono = MonoOf(*r.clip);
    // The jump across the seam is measured against the clip's own largest usual
    // sample-to-sample movement, so bright and dull loops are held to the same standard; a
    // loop whose tones do not fit whole cycles jumps by far more.
    std::vector<float> steps;
    // Steps are taken within the clip only; the one from the last sample back to the first is what
    // gets judged.
    for (std::size_t i = 1; i < mono.size(); ++i) steps.push_back(std::fabs(mono[i] - mono[i - 1]));
    std::nth_element(steps.begin(),
                     steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000),
                     steps.end());
    // The 99.9th percentile rather than the maximum, so a few sharp steps can't loosen the limit:
    // of 10000 steps it takes index 9990, leaving nine at or above it. nth_element puts that value
    // in place without a full sort.
    const float usualLargest = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(mono.front() - mono.back()), 1.5f * usualLargest) << r.name;
  }
}

TEST(Synth, ClipsAreToldApartByLengthOrBrightness) {
  const auto& clips = AllClips();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    for (std::size_t j = i + 1; j < clips.size(); ++j) {
      const double la = clips[i].clip->length(), lb = clips[j].clip->length();
      const double ca = clips[i].centroid, cb = clips[j].centroid;
      // Differences are relative to the larger value: 1.0 s and 0.85 s count as different lengths,
      // 1.0 s and 0.95 s don't. Brightness needs a wider gap, so 1000 Hz and 900 Hz still count as
      // alike.
      const bool lengthDiffers = std::fabs(la - lb) > 0.1 * std::max(la, lb);
      const bool brightnessDiffers = std::fabs(ca - cb) > 0.15 * std::max(ca, cb);
      EXPECT_TRUE(lengthDiffers || brightnessDiffers)
          << clips[i].name << " (" << la << " s, " << ca << " Hz) vs " << clips[j].name << " ("
          << lb << " s, " << cb << " Hz)";
    }
  }
}

TEST(Synth, SuccessSoundsRiseAndFailureFalls) {
  struct Case {
    const char* name;
    double earlyTo;
    double lateFrom;
    double lateTo;
    bool rises;
  };
  // The bounds are fractions of each clip's length. They leave a gap between the early and the
  // late stretch, so the change of pitch between them doesn't blur either reading.
  for (const Case& c :
       {Case{"levelCompleteClip", 0.05, 0.25, 0.6, true}, Case{"chekpoint", 0.13, 0.2, 0.5, true},
        Case{"levelFailClip", 0.15, 0.6, 0.8, false}}) {
    const auto clip = Synth::Render(c.name);
    const std::vector<float> mono = MonoOf(*clip);
    const double early = FrequencyCentroid(mono, 0.0, c.earlyTo);
    const double late = FrequencyCentroid(mono, c.lateFrom, c.lateTo);
    EXPECT_EQ(late > early, c.rises) << c.name << ": " << early << " Hz then " << late << " Hz";
  }
}

// Silent clips take their length from the catalog, so the catalog must say what each recipe
// really makes; and each recipe's fingerprint is stable and its own.
TEST(Synth, CatalogLengthsAndFingerprintsMatchTheRecipes) {
  std::vector<std::uint64_t> fingerprints;
  for (const Rendered& r : AllClips()) {
    const Synth::Recipe* recipe = Synth::Find(r.name);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->frames(), r.clip->frames()) << r.name;
    EXPECT_EQ(recipe->channels, r.clip->channels()) << r.name;
    const auto silent = Synth::Silent(r.name);
    ASSERT_NE(silent, nullptr);
    EXPECT_TRUE(silent->silent());
    EXPECT_EQ(silent->frames(), r.clip->frames()) << r.name;
    EXPECT_EQ(silent->channels(), r.clip->channels()) << r.name;
    EXPECT_TRUE(silent->samples().empty());
    EXPECT_EQ(Synth::Fingerprint(r.name), Synth::Fingerprint(r.name)) << r.name;
    fingerprints.push_back(Synth::Fingerprint(r.name));
  }
  std::sort(fingerprints.begin(), fingerprints.end());
  // Sorting brings equal values side by side, so finding no adjacent pair means that no two
  // recipes share a fingerprint.
  EXPECT_EQ(std::adjacent_find(fingerprints.begin(), fingerprints.end()), fingerprints.end());
  EXPECT_EQ(Synth::Fingerprint("kazoo"), 0u);
}

TEST(Synth, FingerprintFollowsEveryParameter) {
  using Tone = SoundBuilder::Tone;
  // Runs a build against a builder that is given a fingerprint to update; Finish is expected to
  // return no clip then. The other builder arguments stay fixed, so two results can differ only
  // through what the build adds.
  const auto print = [](auto build) {
    std::uint64_t fingerprint = SoundBuilder::FingerprintSeed;
    SoundBuilder b(0.5, 1, false, 3, &fingerprint);
    build(b);
    EXPECT_EQ(b.Finish("x", 0.8f), nullptr);
    return fingerprint;
  };
  const std::uint64_t base = print([](SoundBuilder& b) { b.Add(Tone{.frequency = 440.0f}); });
  // The same build must repeat its value, or the inequalities below would prove nothing.
  EXPECT_EQ(base, print([](SoundBuilder& b) { b.Add(Tone{.frequency = 440.0f}); }));
  EXPECT_NE(base, print([](SoundBuilder& b) { b.Add(Tone{.frequency = 441.0f}); }));
  EXPECT_NE(base, print([](SoundBuilder& b) { b.Add(Tone{.frequency = 440.0f, .gain = 0.4f}); }));
  EXPECT_NE(base, print([](SoundBuilder& b) {
              b.Add(Tone{.frequency = 440.0f});
              b.Add(SoundBuilder::Noise{});
            }));
  EXPECT_NE(base, print([](SoundBuilder& b) {
              b.Add(Tone{.frequency = 440.0f});
              b.Add(SoundBuilder::NoiseBed{.cutoffHz = [](double) { return 500.0f; }});
            }));
}

TEST(Synth, RenderingIsDeterministic) {
  // The cache tests compare stored clips with fresh renders sample by sample, which needs every
  // render of a recipe to come out the same.
  const auto a = Synth::Render("waterSplash");
  const auto b = Synth::Render("waterSplash");
  EXPECT_TRUE(std::equal(a->samples().begin(), a->samples().end(), b->samples().begin(),
                         b->samples().end()));
}

TEST(Synth, UnknownRecipeIsNullAndLogged) {
  engine::LogCapture log;
  EXPECT_EQ(Synth::Render("kazoo"), nullptr);
  EXPECT_TRUE(log.Contains("kazoo"));
}

}  // namespace
}  // namespace trailhead::audio
