#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace trailhead::audio {

/// Where the game's clips come from. An output nobody hears (the null output of headless
/// runs, SDL's dummy driver) gets silent clips of each recipe's length, so that `isPlaying()`
/// keeps its timing without any synthesis. An audible one gets the synthesized clip, read
/// back from a disk cache of earlier runs when the recipe is unchanged (the cache is keyed by
/// `Synth::Fingerprint`, so a changed recipe is made again). A cache file that cannot be read
/// back whole is logged and made again; a cache that cannot be written is logged and the clip
/// is still returned.
///
/// Any thread: a bank holds no state beyond its options, and each clip has its own file, so a
/// worker may load the music while the main thread loads the effects.
class SoundBank {
 public:
  struct Options {
    bool audible = true;
    /// Empty: no disk cache.
    std::filesystem::path cacheDir;
  };

  explicit SoundBank(Options options);
  /// The bank for the running engine: audible as its audio system is (synthesis everywhere
  /// when the settings' "/performance/optimisations" is false), cached under its data dir
  /// unless it has none or "/audio/soundCache" is false. Main thread.
  static SoundBank ForCurrentEngine();

  /// The clip of the recipe, or nullptr (logged) for an unknown name.
  std::shared_ptr<const AudioClip> Load(std::string_view recipe) const;

  /// The cache file of a recipe (whether or not it exists).
  std::filesystem::path CachePath(std::string_view recipe) const;
  /// The cache dir under a data dir.
  static std::filesystem::path CacheDirUnder(const std::filesystem::path& dataDir);

  /// Writes a clip in the cache format; false when it could not.
  static bool WriteFile(const std::filesystem::path& path, const AudioClip& clip,
                        std::uint64_t fingerprint);
  /// Reads a cache file back. Returns nothing, with the reason in `*error`, for a missing,
  /// short, damaged or foreign file; `*stale` is set when the file is whole but was made from
  /// another fingerprint.
  static std::shared_ptr<const AudioClip> ReadFile(const std::filesystem::path& path,
                                                   std::string_view name, std::uint64_t fingerprint,
                                                   bool* stale, std::string* error);

  const Options& options() const { return options_; }

 private:
  Options options_;
};

}  // namespace trailhead::audio
