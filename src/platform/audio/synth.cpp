/*
 * Synthesizes sound effects, ambiences and music in code, one recipe function per clip. A recipe
 * sets up a SoundBuilder with a fixed length, channel count and seed, mixes tones and noise in
 * with Add, and lets Finish scale and name the clip. A static table ties each function to its
 * public description, and every lookup by name goes through it. Rendering and fingerprinting run
 * the same recipe: a null pointer yields the clip, a pointer to a hash only updates that hash.
 * Name, length, loop flag and channels stand in both the function and the table, so they must
 * change together.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "platform/audio/sound_builder.h"
#include "platform/engine/log.h"

namespace trailhead::audio {
namespace {

using Builder = SoundBuilder;
using Wave = SoundBuilder::Wave;
using Mode = SoundBuilder::FilterMode;
using Tone = SoundBuilder::Tone;
using Noise = SoundBuilder::Noise;
using Partial = SoundBuilder::Partial;

// Turns a phase of 0..1 into an angle. Only whole multiples of TwoPi * phase come back to their
// starting value at phase 1, which the level and cutoff functions of the loops rely on.
constexpr double TwoPi = 2.0 * std::numbers::pi;

// Effects peak a little below full scale; loops sit lower so that effects stay on top of
// them in the mix.
constexpr float EffectPeak = 0.85f;
// Finish scales the whole clip to its peak, so the gains inside a recipe set only the balance
// between its layers; doubling all of them would leave the loudness unchanged.
constexpr float MusicPeak = 0.6f;
constexpr float AmbiencePeak = 0.45f;
constexpr float EnginePeak = 0.7f;

// The ratios above the fundamental are not whole numbers, which gives the metallic, slightly
// out-of-tune ring of a struck bell. The third value shortens the decay: with a decay of 0.25 s
// the top partial, at 5.0, fades with a time constant of 0.05 s.
const std::vector<Partial>& BellPartials() {
  static const std::vector<Partial> partials{
      {1.0f, 1.0f, 1.0f}, {2.76f, 0.3f, 2.2f}, {5.4f, 0.1f, 3.5f}, {8.93f, 0.04f, 5.0f}};
  return partials;
}

// Whole-number ratios, so the partials fuse with the fundamental into a clear, pitched ring that
// also suits chords and arpeggios.
const std::vector<Partial>& GlassPartials() {
  static const std::vector<Partial> partials{
      {1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 1.8f}, {3.0f, 0.15f, 2.6f}};
  return partials;
}

// Holds the note for three time constants, by which the decay has brought it down to about 5
// percent, and then releases it over one more. A bell thus spans four times its decay: 0.4 gives
// 1.2 s of hold and 0.4 s of release. The tone is returned by value, so callers can still change
// its pan or partials before adding it.
Tone Bell(double start, int midi, float gain, float decay) {
  Tone tone;
  tone.start = start;
  tone.length = decay * 3.0;
  tone.frequency = Builder::Midi(midi);
  tone.gain = gain;
  tone.attack = 0.002f;
  tone.decay = decay;
  tone.release = decay;
  tone.partials = BellPartials();
  return tone;
}

// --- Short effects -------------------------------------------------------------------

std::shared_ptr<const AudioClip> ButtonClick(std::uint64_t* dryRun) {
  // Each recipe has a seed of its own, so its random numbers are the same on every run and the
  // clip can be reproduced.
  Builder b(0.05, 1, false, 11, dryRun);
  b.Add(Tone{.length = 0.004,
             .frequency = 1900.0f,
             .endFrequency = 1100.0f,
             .gain = 0.6f,
             .attack = 0.0005f,
             .decay = 0.008f,
             .release = 0.03f});
  b.Add(Noise{.length = 0.003,
              .gain = 0.5f,
              .attack = 0.0003f,
              .decay = 0.004f,
              .release = 0.006f,
              .filter = {Mode::Bandpass, 4200.0f, 0.0f, 1.2f}});
  return b.Finish("buttonClickClip", EffectPeak);
}

// The first note's hold and release end at 0.075 s, exactly where the second begins, so the pitch
// jumps without overlap or gap. The second rings until 0.405 s, just inside the 0.42 s clip.
std::shared_ptr<const AudioClip> CoinPick(std::uint64_t* dryRun) {
  Builder b(0.42, 1, false, 12, dryRun);
  b.Add(Tone{.length = 0.07,
             .frequency = 988.0f,
             .wave = Wave::Square,
             .gain = 0.3f,
             .attack = 0.002f,
             .release = 0.005f});
  b.Add(Tone{.start = 0.075,
             .length = 0.05,
             .frequency = 1319.0f,
             .wave = Wave::Square,
             .gain = 0.3f,
             .attack = 0.002f,
             .decay = 0.12f,
             .release = 0.28f});
  return b.Finish("coinPickClip", EffectPeak);
}

std::shared_ptr<const AudioClip> Purchase(std::uint64_t* dryRun) {
  Builder b(0.95, 1, false, 13, dryRun);
  // The drawer's knock and the register's bell: the "ka-ching".
  b.Add(Tone{.length = 0.01,
             .frequency = 180.0f,
             .endFrequency = 90.0f,
             .gain = 0.5f,
             .attack = 0.001f,
             .decay = 0.05f,
             .release = 0.06f});
  b.Add(Noise{.length = 0.015,
              .gain = 0.4f,
              .decay = 0.03f,
              .release = 0.04f,
              .filter = {Mode::Highpass, 3000.0f, 0.0f, 0.7f}});
  // The bells enter 70 ms apart, at 0.05, 0.12 and 0.19 s, close enough to be heard as one ring.
  const std::array<int, 3> notes{84, 91, 96};  // C6 G6 C7
  for (std::size_t i = 0; i < notes.size(); ++i) {
    Tone bell = Bell(0.05 + 0.07 * static_cast<double>(i), notes[i], 0.35f, 0.22f);
    // Keeps the bell's envelope but swaps its partials for the harmonic set, so the three notes
    // sound as a chord.
    bell.partials = GlassPartials();
    b.Add(bell);
  }
  return b.Finish("purchaseClip", EffectPeak);
}

std::shared_ptr<const AudioClip> LevelComplete(std::uint64_t* dryRun) {
  Builder b(2.3, 1, false, 14, dryRun);
  const std::array<int, 4> arpeggio{72, 76, 79, 84};  // C5 E5 G5 C6, rising
  for (std::size_t i = 0; i < arpeggio.size(); ++i) {
    b.Add(Tone{.start = 0.12 * static_cast<double>(i),
               .length = 0.12,
               .frequency = Builder::Midi(arpeggio[i]),
               .wave = Wave::Triangle,
               .gain = 0.35f,
               .attack = 0.004f,
               .decay = 0.3f,
               .release = 0.12f,
               .partials = GlassPartials()});
  }
  // All four arpeggio notes return together as a held chord, ending at 0.5 + 1.1 + 0.6 = 2.2 s,
  // inside the 2.3 s clip. The comparison with 84 gives vibrato to the top note alone; if the
  // arpeggio is transposed, that number has to move with it.
  for (int note : arpeggio) {
    b.Add(Tone{.start = 0.5,
               .length = 1.1,
               .frequency = Builder::Midi(note),
               .wave = Wave::Triangle,
               .gain = 0.22f,
               .attack = 0.01f,
               .decay = 0.9f,
               .release = 0.6f,
               .vibratoHz = 5.0f,
               .vibratoCents = note == 84 ? 8.0f : 0.0f});
  }
  // Ten faint sparkles over the chord, from 0.55 to 1.45 s, each at a random pitch from 2000 up to
  // 4000 Hz.
  for (int i = 0; i < 10; ++i) {
    const double at = 0.55 + 0.1 * i;
    b.Add(Tone{.start = at,
               .length = 0.02,
               .frequency = 2000.0f + 2000.0f * b.Random(),
               .gain = 0.06f,
               .attack = 0.002f,
               .decay = 0.05f,
               .release = 0.08f});
  }
  return b.Finish("levelCompleteClip", EffectPeak);
}

std::shared_ptr<const AudioClip> LevelFail(std::uint64_t* dryRun) {
  Builder b(1.75, 1, false, 15, dryRun);
  // Three falling steps and a long sagging last note.
  const std::array<int, 3> steps{67, 66, 65};  // G4 F#4 F4
  // Each step sounds for 0.22 + 0.05 = 0.27 s of its 0.3 s slot, which leaves a short gap before
  // the next. The square voice sags by 3 percent, about half a semitone, over a steady triangle an
  // octave lower.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const double at = 0.3 * static_cast<double>(i);
    b.Add(Tone{.start = at,
               .length = 0.22,
               .frequency = Builder::Midi(steps[i]),
               .endFrequency = Builder::Midi(steps[i]) * 0.97f,
               .wave = Wave::Square,
               .gain = 0.16f,
               .attack = 0.01f,
               .release = 0.05f});
    b.Add(Tone{.start = at,
               .length = 0.22,
               .frequency = Builder::Midi(steps[i]) * 0.5f,
               .wave = Wave::Triangle,
               .gain = 0.3f,
               .attack = 0.01f,
               .release = 0.05f});
  }
  b.Add(Tone{.start = 0.9,
             .length = 0.6,
             .frequency = Builder::Midi(64),
             .endFrequency = 250.0f,
             .wave = Wave::Square,
             .gain = 0.16f,
             .attack = 0.01f,
             .release = 0.22f,
             .vibratoHz = 6.0f,
             .vibratoCents = 30.0f});
  // Start and end are both half of the square voice's, about 165 to 125 Hz against 330 to 250 Hz,
  // so the two stay an octave apart all through the glide.
  b.Add(Tone{.start = 0.9,
             .length = 0.6,
             .frequency = Builder::Midi(64) * 0.5f,
             .endFrequency = 125.0f,
             .wave = Wave::Triangle,
             .gain = 0.3f,
             .attack = 0.01f,
             .release = 0.22f});
  return b.Finish("levelFailClip", EffectPeak);
}

std::shared_ptr<const AudioClip> CoinsCounting(std::uint64_t* dryRun) {
  Builder b(2.0, 1, false, 16, dryRun);
  // Thirty ticks, 65 ms apart and alternating between two pitches. The last starts at 1.885 s and
  // is over by 1.918 s, so more ticks or a wider spacing need a longer clip, here and in the
  // table.
  for (int i = 0; i < 30; ++i) {
    b.Add(Tone{.start = 0.065 * i,
               .length = 0.008,
               .frequency = i % 2 == 0 ? 1568.0f : 2093.0f,
               .wave = Wave::Square,
               .gain = 0.25f,
               .attack = 0.001f,
               .decay = 0.015f,
               .release = 0.025f});
  }
  return b.Finish("coinsCounting", EffectPeak);
}

std::shared_ptr<const AudioClip> Bip(std::uint64_t* dryRun) {
  Builder b(0.1, 1, false, 17, dryRun);
  b.Add(
      Tone{.length = 0.07, .frequency = 1000.0f, .gain = 0.5f, .attack = 0.003f, .release = 0.02f});
  return b.Finish("bipClip", EffectPeak);
}

std::shared_ptr<const AudioClip> Beep(std::uint64_t* dryRun) {
  Builder b(0.33, 1, false, 18, dryRun);
  b.Add(Tone{.length = 0.28,
             .frequency = 660.0f,
             .wave = Wave::Square,
             .gain = 0.25f,
             .attack = 0.005f,
             .release = 0.03f});
  // A sine an octave below the square gives the beep its body.
  b.Add(
      Tone{.length = 0.28, .frequency = 330.0f, .gain = 0.3f, .attack = 0.005f, .release = 0.03f});
  return b.Finish("beepClip", EffectPeak);
}

std::shared_ptr<const AudioClip> Hit(std::uint64_t* dryRun) {
  Builder b(0.45, 1, false, 19, dryRun);
  // A quick pitch drop gives the low thump; the two noise bursts after it add the crunch, whose
  // lowpass closes from 1500 to 300 Hz, and a short crack on the impact.
  b.Add(Tone{.length = 0.02,
             .frequency = 110.0f,
             .endFrequency = 45.0f,
             .gain = 0.9f,
             .attack = 0.001f,
             .decay = 0.12f,
             .release = 0.2f});
  b.Add(Noise{.length = 0.01,
              .gain = 0.6f,
              .decay = 0.06f,
              .release = 0.12f,
              .filter = {Mode::Lowpass, 1500.0f, 300.0f, 0.8f}});
  b.Add(Noise{.length = 0.005,
              .gain = 0.3f,
              .decay = 0.02f,
              .release = 0.03f,
              .filter = {Mode::Bandpass, 2500.0f, 0.0f, 1.5f}});
  return b.Finish("hitClip", EffectPeak);
}

std::shared_ptr<const AudioClip> WaterSplash(std::uint64_t* dryRun) {
  Builder b(1.3, 1, false, 20, dryRun);
  b.Add(Noise{.length = 0.05,
              .gain = 0.8f,
              .attack = 0.01f,
              .decay = 0.35f,
              .release = 0.6f,
              .filter = {Mode::Bandpass, 2600.0f, 600.0f, 0.8f}});
  b.Add(Noise{.length = 0.03,
              .gain = 0.5f,
              .attack = 0.005f,
              .decay = 0.2f,
              .release = 0.3f,
              .filter = {Mode::Lowpass, 800.0f, 0.0f, 0.7f}});
  // Bubbles: short sine chirps that rise as they burst.
  for (int i = 0; i < 14; ++i) {
    // Two random numbers are drawn per bubble, time before pitch. The start falls in 0.1..1.0 s,
    // so the 60 ms chirp always fits in the clip, and the pitch rises from 300..900 Hz to 1.8
    // times that. Swapping the draws would change the sound.
    const double at = 0.1 + 0.9 * b.Random();
    const float from = 300.0f + 600.0f * b.Random();
    b.Add(Tone{.start = at,
               .length = 0.04,
               .frequency = from,
               .endFrequency = from * 1.8f,
               .gain = 0.15f,
               .attack = 0.003f,
               .decay = 0.03f,
               .release = 0.02f});
  }
  return b.Finish("waterSplash", EffectPeak);
}

std::shared_ptr<const AudioClip> Checkpoint(std::uint64_t* dryRun) {
  Builder b(0.75, 1, false, 21, dryRun);
  b.Add(Bell(0.0, 76, 0.4f, 0.25f));  // E5
  b.Add(Bell(0.1, 83, 0.4f, 0.3f));   // B5, a rising fifth
  b.Add(Bell(0.1, 88, 0.12f, 0.2f));  // E6 shimmer
  return b.Finish("chekpoint", EffectPeak);
}

// --- Loops ---------------------------------------------------------------------------
// Every continuous oscillator in a loop has a whole number of cycles over the loop's
// length, and every note is written with wrap-around, so the end runs into the start.

std::shared_ptr<const AudioClip> EngineLoop(std::uint64_t* dryRun) {
  // Has to match the length in the table; changing it also changes how many cycles each tone fits
  // into the loop.
  constexpr double Length = 1.0;
  // The half-order tone must fit a whole number of cycles too: 40 Hz gives it 20 in one second,
  // while 41 Hz would give 20.5 and break the wave at the seam.
  constexpr float Firing = 40.0f;  // Hz; whole cycles per loop
  Builder b(Length, 1, true, 22, dryRun);
  const std::array<float, 10> harmonics{1.0f, 0.8f, 0.6f,  0.5f, 0.35f,
                                        0.3f, 0.2f, 0.15f, 0.1f, 0.08f};
  // Harmonics of 40 up to 400 Hz. Attack and release are zero because the tones fill the loop from
  // end to end; any fade would be heard as a dip once per repeat.
  for (std::size_t k = 0; k < harmonics.size(); ++k) {
    b.Add(Tone{.length = Length,
               .frequency = Firing * static_cast<float>(k + 1),
               .gain = harmonics[k] * 0.3f,
               .attack = 0.0f,
               .release = 0.0f});
  }
  // Uneven firing: a half-order rumble under the hum.
  b.Add(Tone{.length = Length,
             .frequency = Firing * 0.5f,
             .gain = 0.15f,
             .attack = 0.0f,
             .release = 0.0f});
  b.Add(SoundBuilder::NoiseBed{.gain = 0.5f,
                               .mode = Mode::Lowpass,
                               .q = 0.9f,
                               .cutoffHz = [](double) { return 300.0f; },
                               .level =
                                   [](double phase) {
                                     // The noise pulses with the firing, between 0.2 and 1.0, with
                                     // 40 peaks per loop. phase * Length is the time in seconds.
                                     // The lambda can read Firing and Length without capturing
                                     // them because they are constexpr.
                                     return static_cast<float>(
                                         0.6 + 0.4 * std::cos(TwoPi * Firing * phase * Length));
                                   }});
  return b.Finish("engineLoop", EnginePeak);
}

std::shared_ptr<const AudioClip> JungleAmbience(std::uint64_t* dryRun) {
  constexpr double Length = 6.0;
  Builder b(Length, 2, true, 23, dryRun);
  // Rain: a bright hiss, a soft low roar, and scattered drops.
  b.Add(SoundBuilder::NoiseBed{.gain = 0.35f,
                               .mode = Mode::Bandpass,
                               .q = 0.5f,
                               .cutoffHz = [](double) { return 3500.0f; },
                               .level = {}});
  b.Add(SoundBuilder::NoiseBed{
      .gain = 0.3f,
      .mode = Mode::Lowpass,
      .q = 0.7f,
      .cutoffHz = [](double) { return 400.0f; },
      .level =
          [](double phase) { return static_cast<float>(0.8 + 0.2 * std::sin(TwoPi * phase)); }});
  // About 20 drops per second on average. Each takes three random numbers, and a braced
  // initializer evaluates them in written order: start, pan, filter frequency. Adding, removing or
  // moving a draw shifts the numbers every later drop and bird call gets. A drop near the end
  // wraps into the start.
  for (int i = 0; i < 120; ++i) {
    b.Add(Noise{.start = Length * b.Random(),
                .length = 0.002,
                .gain = 0.25f,
                .decay = 0.006f,
                .release = 0.01f,
                .pan = b.Random() * 2.0f - 1.0f,
                .filter = {Mode::Bandpass, 3000.0f + 3000.0f * b.Random(), 0.0f, 2.0f}});
  }
  // Birds: a few three-chirp calls from either side.
  for (int call = 0; call < 3; ++call) {
    // Place, side and pitch are drawn once per call, so its three chirps belong to one bird. They
    // start 0.11 s apart and last 0.09 s each; a call that begins at 5.9 s finishes at about 0.21
    // s in the next pass.
    const double at = Length * b.Random();
    const float pan = b.Random() * 1.2f - 0.6f;
    const float pitch = 2300.0f + 700.0f * b.Random();
    for (int chirp = 0; chirp < 3; ++chirp) {
      b.Add(Tone{.start = at + 0.11 * chirp,
                 .length = 0.06,
                 .frequency = pitch,
                 .endFrequency = pitch * 1.5f,
                 .gain = 0.12f,
                 .attack = 0.01f,
                 .release = 0.03f,
                 .pan = pan});
    }
  }
  return b.Finish("jungleAmbience", AmbiencePeak);
}

std::shared_ptr<const AudioClip> DesertAmbience(std::uint64_t* dryRun) {
  constexpr double Length = 8.0;
  Builder b(Length, 2, true, 24, dryRun);
  // Wind: a resonant band that wanders and swells, periodic over the loop.
  b.Add(SoundBuilder::NoiseBed{
      .gain = 0.8f,
      .mode = Mode::Bandpass,
      .q = 2.0f,
      .stages = 2,
      .cutoffHz =
          [](double phase) {
            // The cutoff stays within 40..800 Hz, since 420 - 260 - 120 = 40, so it never reaches
            // zero. The multipliers 1 and 3 are whole, so both sines close over the loop; the
            // added 0.7 only shifts where the ripple starts.
            return static_cast<float>(420.0 + 260.0 * std::sin(TwoPi * phase) +
                                      120.0 * std::sin(TwoPi * 3.0 * phase + 0.7));
          },
      .level =
          [](double phase) {
            // Two swells per loop, between 0.2 and 1.0, so the wind never dies away fully.
            return static_cast<float>(0.6 + 0.4 * std::sin(TwoPi * 2.0 * phase + 1.0));
          }});
  b.Add(SoundBuilder::NoiseBed{.gain = 0.2f,
                               .mode = Mode::Lowpass,
                               .q = 0.7f,
                               .cutoffHz = [](double) { return 200.0f; },
                               .level = {}});
  return b.Finish("desertAmbience", AmbiencePeak);
}

std::shared_ptr<const AudioClip> SnowAmbience(std::uint64_t* dryRun) {
  constexpr double Length = 7.0;
  Builder b(Length, 2, true, 25, dryRun);
  // Thin, airy wind higher up than the desert's, with a few far-off ice chimes.
  b.Add(SoundBuilder::NoiseBed{
      .gain = 0.7f,
      .mode = Mode::Bandpass,
      .q = 3.0f,
      .stages = 2,
      .cutoffHz =
          [](double phase) {
            // One slow sweep per loop between 600 and 1600 Hz.
            return static_cast<float>(1100.0 + 500.0 * std::sin(TwoPi * phase + 2.0));
          },
      .level =
          [](double phase) {
            return static_cast<float>(0.55 + 0.45 * std::sin(TwoPi * 3.0 * phase));
          }});
  for (int i = 0; i < 6; ++i) {
    // Only one random draw stands in this call, so the unspecified order in which arguments are
    // evaluated cannot matter; the pan is drawn in its own statement afterwards. Each chime lasts
    // 1.6 s, and a late one rings on into the start of the loop.
    Tone chime = Bell(Length * b.Random(), i % 2 == 0 ? 100 : 103, 0.08f, 0.4f);  // E7, G7
    chime.pan = b.Random() * 1.6f - 0.8f;
    b.Add(chime);
  }
  return b.Finish("snowAmbience", AmbiencePeak);
}

// One bar of harmony, shared by the two music recipes. The pad tones are voiced so that
// neighbouring chords move by small steps, while the bass takes the root.
struct Chord {
  int root;                  // MIDI note of the bass
  std::array<int, 3> tones;  // MIDI notes of the pad, middle octave
};

std::shared_ptr<const AudioClip> MenuMusic(std::uint64_t* dryRun) {
  constexpr double Beat = 0.6;  // 100 beats per minute
  constexpr int BeatsPerBar = 4;
  const std::array<Chord, 4> chords{{
      {36, {60, 64, 67}},  // C
      {43, {59, 62, 67}},  // G
      {45, {60, 64, 69}},  // Am
      {41, {60, 65, 69}},  // F
  }};
  // 0.6 * 4 = 2.4 s per bar, and four bars make the 9.6 s given in the table. A change of tempo or
  // chord count has to be carried over there.
  const double bar = Beat * BeatsPerBar;
  Builder b(bar * static_cast<double>(chords.size()), 2, true, 26, dryRun);
  // Melody in beats: note, start beat, beats held.
  struct Step {
    int note;
    double beat;
    double beats;
  };
  // The steps fill all 16 beats of the four bars without gaps. The last one starts at beat 15.5
  // and its release runs past 9.6 s, so it wraps under the first note.
  const std::array<Step, 12> melody{{{76, 0, 2},
                                     {79, 2, 1},
                                     {76, 3, 1},
                                     {74, 4, 3},
                                     {71, 7, 1},
                                     {72, 8, 2},
                                     {76, 10, 1},
                                     {81, 11, 1},
                                     {81, 12, 2},
                                     {79, 14, 1},
                                     {77, 15, 0.5},
                                     {76, 15.5, 0.5}}};
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double at = bar * static_cast<double>(c);
    // The pad holds for 2.2 s and releases over 0.5 s, so it reaches 0.3 s into the next bar while
    // that bar's chord fades in over 0.4 s. The last chord blends into the first in the same way
    // through the wrap.
    for (int note : chords[c].tones) {
      b.Add(Tone{.start = at,
                 .length = bar - 0.2,
                 .frequency = Builder::Midi(note),
                 .wave = Wave::Triangle,
                 .gain = 0.1f,
                 .attack = 0.4f,
                 .release = 0.5f,
                 .detuneCents = 7.0f});
    }
    // Bass notes on the first and third beat of the bar.
    for (int beat = 0; beat < BeatsPerBar; beat += 2) {
      b.Add(Tone{.start = at + beat * Beat,
                 .length = 0.5,
                 .frequency = Builder::Midi(chords[c].root),
                 .gain = 0.35f,
                 .attack = 0.01f,
                 .decay = 0.6f,
                 .release = 0.15f});
    }
    // Eighth-note arpeggio an octave above the pad, swaying left and right.
    const std::array<int, 8> pattern{0, 1, 2, 1, 0, 1, 2, 1};
    // Eight steps of 0.3 s fill the 2.4 s bar. The pattern holds indices into the chord's three
    // tones, so its values must stay within 0..2.
    for (std::size_t e = 0; e < pattern.size(); ++e) {
      const auto tone = static_cast<std::size_t>(pattern[e]);
      b.Add(Tone{.start = at + Beat * 0.5 * static_cast<double>(e),
                 .length = 0.1,
                 .frequency = Builder::Midi(chords[c].tones[tone] + 12),
                 .gain = 0.1f,
                 .attack = 0.003f,
                 .decay = 0.25f,
                 .release = 0.15f,
                 .pan = e % 2 == 0 ? -0.35f : 0.35f,
                 .partials = GlassPartials()});
    }
  }
  // Ending each hold 50 ms early separates the notes, so repeated pitches are heard as struck
  // again. A step must last longer than 50 ms; the shortest here, half a beat, still holds for
  // 0.25 s.
  for (const Step& step : melody) {
    b.Add(Tone{.start = step.beat * Beat,
               .length = step.beats * Beat - 0.05,
               .frequency = Builder::Midi(step.note),
               .wave = Wave::Triangle,
               .gain = 0.14f,
               .attack = 0.02f,
               .decay = 1.5f,
               .release = 0.12f,
               .vibratoHz = 5.0f,
               .vibratoCents = 6.0f});
  }
  return b.Finish("menuMusic", MusicPeak);
}

std::shared_ptr<const AudioClip> GameplayMusic(std::uint64_t* dryRun) {
  constexpr double Beat = 0.5;  // 120 beats per minute
  constexpr int BeatsPerBar = 4;
  const std::array<Chord, 4> chords{{
      {45, {57, 60, 64}},  // Am
      {41, {57, 60, 65}},  // F
      {36, {55, 60, 64}},  // C
      {43, {55, 59, 62}},  // G
  }};
  // 0.5 * 4 = 2 s per bar and 8 s for the four, as the table states.
  const double bar = Beat * BeatsPerBar;
  Builder b(bar * static_cast<double>(chords.size()), 2, true, 27, dryRun);
  // A minor pentatonic riff in eighths (0: rest), the same over each bar.
  const std::array<int, 8> riff{81, 0, 84, 81, 79, 0, 76, 79};
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double at = bar * static_cast<double>(c);
    for (int note : chords[c].tones) {
      b.Add(Tone{.start = at,
                 .length = bar - 0.1,
                 .frequency = Builder::Midi(note),
                 .wave = Wave::Triangle,
                 .gain = 0.06f,
                 .attack = 0.1f,
                 .release = 0.2f,
                 .detuneCents = 5.0f});
    }
    // The bass repeats the root on every eighth, with a bright noise tick on the odd ones, the
    // off-beats.
    for (int eighth = 0; eighth < BeatsPerBar * 2; ++eighth) {
      const double t = at + Beat * 0.5 * eighth;
      b.Add(Tone{.start = t,
                 .length = 0.12,
                 .frequency = Builder::Midi(chords[c].root),
                 .wave = Wave::Saw,
                 .gain = 0.14f,
                 .attack = 0.004f,
                 .decay = 0.15f,
                 .release = 0.06f});
      if (eighth % 2 == 1) {
        b.Add(Noise{.start = t,
                    .length = 0.005,
                    .gain = 0.12f,
                    .decay = 0.02f,
                    .release = 0.03f,
                    .pan = 0.3f,
                    .filter = {Mode::Highpass, 7000.0f, 0.0f, 0.7f}});
      }
      // The rest has to be skipped here, because note 0 is a valid MIDI pitch of about 8 Hz and
      // would add a tone instead of silence.
      if (riff[static_cast<std::size_t>(eighth)] != 0) {
        b.Add(Tone{.start = t,
                   .length = 0.18,
                   .frequency = Builder::Midi(riff[static_cast<std::size_t>(eighth)]),
                   .wave = Wave::Square,
                   .gain = 0.06f,
                   .attack = 0.005f,
                   .decay = 0.3f,
                   .release = 0.05f,
                   .pan = -0.25f});
      }
    }
    // A falling low thump on all four beats, and on the second and fourth a noise burst with a
    // short 200 Hz tone for the backbeat.
    for (int beat = 0; beat < BeatsPerBar; ++beat) {
      const double t = at + Beat * beat;
      b.Add(Tone{.start = t,
                 .length = 0.01,
                 .frequency = 150.0f,
                 .endFrequency = 45.0f,
                 .gain = 0.55f,
                 .attack = 0.001f,
                 .decay = 0.08f,
                 .release = 0.12f});
      if (beat % 2 == 1) {
        b.Add(Noise{.start = t,
                    .length = 0.01,
                    .gain = 0.3f,
                    .decay = 0.08f,
                    .release = 0.1f,
                    .filter = {Mode::Bandpass, 1800.0f, 0.0f, 0.8f}});
        b.Add(Tone{.start = t,
                   .length = 0.01,
                   .frequency = 200.0f,
                   .gain = 0.2f,
                   .attack = 0.001f,
                   .decay = 0.05f,
                   .release = 0.05f});
      }
    }
  }
  return b.Finish("gameplayMusic", MusicPeak);
}

// Joins a recipe's public description to the function that renders it. The function takes the
// dry-run hash, or null to make the sound.
struct Entry {
  Synth::Recipe recipe;
  std::function<std::shared_ptr<const AudioClip>(std::uint64_t* dryRun)> render;
};

// The lengths and channel counts are the ones each recipe builds with (a test holds them to
// it), so that a silent clip of the right length needs no synthesis.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries{
      {{"buttonClickClip", "button click of every screen", false, 0.05, 1}, ButtonClick},
      {{"coinPickClip", "coin picked up", false, 0.42, 1}, CoinPick},
      {{"purchaseClip", "vehicle bought", false, 0.95, 1}, Purchase},
      {{"levelCompleteClip", "mission completed: a rising fanfare", false, 2.3, 1}, LevelComplete},
      {{"levelFailClip", "mission failed: falling tones", false, 1.75, 1}, LevelFail},
      {{"coinsCounting", "coin count-up on the completion screen", false, 2.0, 1}, CoinsCounting},
      {{"bipClip", "short high bip", false, 0.1, 1}, Bip},
      {{"beepClip", "longer, lower beep", false, 0.33, 1}, Beep},
      {{"hitClip", "vehicle hits a roadside prop", false, 0.45, 1}, Hit},
      {{"waterSplash", "vehicle falls into water", false, 1.3, 1}, WaterSplash},
      {{"chekpoint", "checkpoint reached: a rising chime", false, 0.75, 1}, Checkpoint},
      {{"engineLoop", "engine hum at idle; raise the source's pitch with the revs", true, 1.0, 1},
       EngineLoop},
      {{"jungleAmbience", "rain and birds", true, 6.0, 2}, JungleAmbience},
      {{"desertAmbience", "desert wind", true, 8.0, 2}, DesertAmbience},
      {{"snowAmbience", "thin wind and far ice chimes", true, 7.0, 2}, SnowAmbience},
      {{"menuMusic", "menu music, 100 bpm, four bars", true, 9.6, 2}, MenuMusic},
      {{"gameplayMusic", "gameplay music, 120 bpm, four bars", true, 8.0, 2}, GameplayMusic},
  };
  return entries;
}

// Compares names exactly, including case and spelling, so "chekpoint" has to be asked for as it is
// written in the table. A linear search is enough for so few entries. Returns null for an unknown
// name.
const Entry* FindEntry(std::string_view name) {
  for (const Entry& entry : Entries()) {
    if (entry.recipe.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

// Copies the descriptions out of the table once, in table order, so that callers see the recipes
// but not the render functions.
const std::vector<Synth::Recipe>& Synth::Catalog() {
  static const std::vector<Recipe> catalog = [] {
    std::vector<Recipe> recipes;
    for (const Entry& entry : Entries()) recipes.push_back(entry.recipe);
    return recipes;
  }();
  return catalog;
}

std::vector<std::string> Synth::RecipeNames() {
  std::vector<std::string> names;
  for (const Recipe& recipe : Catalog()) names.push_back(recipe.name);
  return names;
}

bool Synth::HasRecipe(std::string_view name) { return FindEntry(name) != nullptr; }

// Points into the static table, so the caller must not delete it. An unknown name gives null
// without a warning, unlike Render and Silent.
const Synth::Recipe* Synth::Find(std::string_view name) {
  const Entry* entry = FindEntry(name);
  return entry != nullptr ? &entry->recipe : nullptr;
}

// Synthesizes the clip anew on every call, since nothing is cached here; a caller that plays it
// often should keep the result.
std::shared_ptr<const AudioClip> Synth::Render(std::string_view recipeName) {
  if (const Entry* entry = FindEntry(recipeName)) return entry->render(nullptr);
  engine::Log::Warning("synth: no recipe named \"" + std::string(recipeName) + "\"");
  return nullptr;
}

std::shared_ptr<const AudioClip> Synth::Silent(std::string_view recipeName) {
  const Entry* entry = FindEntry(recipeName);
  if (entry == nullptr) {
    engine::Log::Warning("synth: no recipe named \"" + std::string(recipeName) + "\"");
    return nullptr;
  }
  // Uses only the table's channel count and length and never runs the recipe, so it is cheap, but
  // it is only as right as the table's figures.
  return AudioClip::Silent(entry->recipe.name, entry->recipe.channels, entry->recipe.frames());
}

// Runs the recipe as a dry run, which hashes its elements instead of making sound, so editing a
// tone changes the value and marks a cached clip as outdated. An unknown name gives 0.
std::uint64_t Synth::Fingerprint(std::string_view recipeName) {
  const Entry* entry = FindEntry(recipeName);
  if (entry == nullptr) return 0;
  std::uint64_t fingerprint = SoundBuilder::FingerprintSeed;
  // The returned pointer is null in a dry run and is ignored; the result arrives through the hash.
  entry->render(&fingerprint);
  return fingerprint;
}

}  // namespace trailhead::audio
