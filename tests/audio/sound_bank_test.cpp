/*
 * Checks that a sound bank renders a clip on first use, keeps it in a cache directory and reads it
 * back, and that a bad or unwritable cache never costs the caller the clip. Each test works in its
 * own temporary directory, and freshly rendered clips from Synth serve as the reference for what a
 * load must return.
 */
#include "platform/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"

namespace trailhead::audio {
namespace {

namespace fs = std::filesystem;

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so it needs a writable buffer, and dir_ can only be set
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "trailhead-bank-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    // The error_code overload does not throw, so a failed cleanup doesn't fail the test.
    fs::remove_all(dir_, error);
  }
  // The "sounds" directory is not created here: one test checks that it stays absent, and another
  // puts a plain file in its place.
  SoundBank Bank(bool audible = true) const { return SoundBank({audible, dir_ / "sounds"}); }

  fs::path dir_;
};

bool SameSamples(const AudioClip& a, const AudioClip& b) {
  // The four-iterator std::equal also compares lengths. Channels are checked apart, because the
  // same samples could be split into frames differently.
  return a.channels() == b.channels() &&
         std::equal(a.samples().begin(), a.samples().end(), b.samples().begin(), b.samples().end());
}

TEST_F(SoundBankTest, SilentBankKeepsLengthsAndWritesNothing) {
  const auto clip = Bank(false).Load("levelCompleteClip");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->silent());
  EXPECT_EQ(clip->frames(), Synth::Render("levelCompleteClip")->frames());
  EXPECT_FALSE(fs::exists(dir_ / "sounds"));
}

TEST_F(SoundBankTest, SecondLoadReadsTheSameClipBackFromTheCache) {
  const SoundBank bank = Bank();
  const auto made = bank.Load("chekpoint");
  ASSERT_TRUE(fs::exists(bank.CachePath("chekpoint")));
  const auto cached = bank.Load("chekpoint");
  ASSERT_NE(cached, nullptr);
  // Two distinct objects show that the second load did not hand back the first clip.
  EXPECT_NE(made.get(), cached.get());
  EXPECT_EQ(cached->name(), "chekpoint");
  EXPECT_TRUE(SameSamples(*made, *cached));
  EXPECT_TRUE(SameSamples(*cached, *Synth::Render("chekpoint")));
}

// A file made from another recipe is replaced quietly; one that is damaged is replaced with
// a warning. Either way the clip is the freshly made one and the file is whole again.
TEST_F(SoundBankTest, StaleOrDamagedFilesAreMadeAgain) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path&, const AudioClip&);
    bool warns;
  };
  const Case cases[] = {
      {"another recipe's fingerprint",
       [](const fs::path& path, const AudioClip& clip) {
         // The file is well formed and holds the right samples; only its fingerprint doesn't match
         // the recipe.
         ASSERT_TRUE(SoundBank::WriteFile(path, clip, 12345));
       },
       false},
      {"cut short", [](const fs::path& path, const AudioClip&) { fs::resize_file(path, 1000); },
       true},
      {"a flipped sample byte",
       [](const fs::path& path, const AudioClip&) {
         // Opening for both input and output keeps the rest of the file, so the size stays the
         // same and only the content gives the change away.
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(200);
         file.put('\x7f');
       },
       true},
      {"not a cache file at all",
       [](const fs::path& path, const AudioClip&) { std::ofstream(path) << "hello"; }, true},
  };
  const SoundBank bank = Bank();
  const auto fresh = Synth::Render("hitClip");
  for (const Case& c : cases) {
    // Leaves a good file for this case to spoil, whatever the previous case did.
    ASSERT_NE(bank.Load("hitClip"), nullptr);
    c.spoil(bank.CachePath("hitClip"), *fresh);
    // Capturing starts after the spoiling, so the log covers the reload alone.
    engine::LogCapture log;
    const auto clip = bank.Load("hitClip");
    ASSERT_NE(clip, nullptr) << c.what;
    EXPECT_TRUE(SameSamples(*clip, *fresh)) << c.what;
    EXPECT_EQ(log.Contains("sound cache"), c.warns) << c.what;
    bool stale = false;
    std::string error;
    // Load can render its way past a bad file, so the file is read directly to prove it was
    // rewritten.
    EXPECT_NE(SoundBank::ReadFile(bank.CachePath("hitClip"), "hitClip",
                                  Synth::Fingerprint("hitClip"), &stale, &error),
              nullptr)
        << c.what << ": " << error;
  }
}

TEST_F(SoundBankTest, UnwritableCacheIsLoggedAndTheClipStillComes) {
  std::ofstream(dir_ / "sounds") << "a file where the dir should be";
  engine::LogCapture log;
  const auto clip = Bank().Load("bipClip");
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->silent());
  EXPECT_TRUE(log.Contains("could not write"));
}

}  // namespace
}  // namespace trailhead::audio
