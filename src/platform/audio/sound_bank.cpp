/*
 * Supplies silent, cached or freshly synthesized clips, and defines the binary format of the
 * cached ones. A cache file is a Header, the raw float samples and a checksum of those samples, in
 * the machine's own byte order. Load settles first whether sound is needed and whether a cache
 * applies; only then does it try ReadFile, falling back to Synth::Render and WriteFile. WriteFile
 * and ReadFile must agree on the layout, so change them together.
 */
#include "platform/audio/sound_bank.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::audio {
namespace {

namespace fs = std::filesystem;

// Eight characters with no terminator. ReadFile compares them before it uses another field.
constexpr std::array<char, 8> Magic{'T', 'H', 'C', 'L', 'I', 'P', '0', '1'};

// Stored as raw bytes, so field order and sizes are part of the format: 8 + 8 + 4 + 4 = 24 bytes.
// A changed layout needs a changed Magic, or older files would be misread.
struct Header {
  std::array<char, 8> magic{};
  std::uint64_t fingerprint = 0;
  std::int32_t channels = 0;
  std::int32_t frames = 0;
};

std::uint64_t Checksum(const float* data, std::size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < count * sizeof(float); ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

SoundBank::SoundBank(Options options) : options_(std::move(options)) {}

SoundBank SoundBank::ForCurrentEngine() {
  Options options;
  engine::Engine* engine = engine::Engine::Current();
  const AudioSystem* system = AudioSystem::Current();
  const bool shortcuts =
      engine == nullptr || engine->settings().GetBool("/performance/optimisations", true);
  // With shortcuts on, a missing audio system counts as inaudible. With them off, the bank is
  // audible whatever the output.
  options.audible = !shortcuts || (system != nullptr && system->audible());
  if (engine != nullptr && !engine->appInfo().dataPath.empty() &&
      engine->settings().GetBool("/audio/soundCache", true))
    options.cacheDir = CacheDirUnder(engine->appInfo().dataPath);
  return SoundBank(std::move(options));
}

fs::path SoundBank::CacheDirUnder(const fs::path& dataDir) { return dataDir / "cache" / "sounds"; }

fs::path SoundBank::CachePath(std::string_view recipe) const {
  return options_.cacheDir / (std::string(recipe) + ".clip");
}

bool SoundBank::WriteFile(const fs::path& path, const AudioClip& clip, std::uint64_t fingerprint) {
  std::error_code error;
  // The error is not checked here: without the directory the stream below fails to open.
  fs::create_directories(path.parent_path(), error);
  // Written aside and renamed over, so that a reader never sees half a file.
  std::hash<std::thread::id> threadHash;
  // The thread id keeps two threads from writing the same temporary file. Staying in the target's
  // directory keeps the rename within one file system.
  const fs::path temporary =
      path.string() + ".tmp" + std::to_string(threadHash(std::this_thread::get_id()));
  {
    // The enclosing block closes the stream before the file gets its final name.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    Header header;
    header.magic = Magic;
    header.fingerprint = fingerprint;
    header.channels = clip.channels();
    header.frames = clip.frames();
    const std::span<const float> samples = clip.samples();
    const std::uint64_t checksum = Checksum(samples.data(), samples.size());
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
    out.write(reinterpret_cast<const char*>(&checksum), sizeof checksum);
    if (!out) {
      // Closed first because some platforms refuse to delete an open file.
      out.close();
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, path, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

std::shared_ptr<const AudioClip> SoundBank::ReadFile(const fs::path& path, std::string_view name,
                                                     std::uint64_t fingerprint, bool* stale,
                                                     std::string* error) {
  *stale = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "missing";
    return nullptr;
  }
  Header header;
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != Magic) {
    *error = "not a sound cache file";
    return nullptr;
  }
  // Ruling out negative values here keeps the unsigned conversions below from turning them into
  // huge counts.
  if (header.channels < 1 || header.channels > 2 || header.frames < 1) {
    *error = "its header is damaged";
    return nullptr;
  }
  std::error_code sizeError;
  const auto size = fs::file_size(path, sizeError);
  const std::uint64_t count =
      static_cast<std::uint64_t>(header.frames) * static_cast<std::uint64_t>(header.channels);
  // The length must match exactly: 48000 mono frames need 24 + 192000 + 8 = 192032 bytes. Testing
  // it before the vector is allocated stops a damaged count from claiming memory the file cannot
  // fill.
  if (sizeError || size != sizeof header + count * sizeof(float) + sizeof(std::uint64_t)) {
    *error = "its length does not match its header";
    return nullptr;
  }
  // Comes after the length test, so stale implies a plausible file, but before the samples are
  // read, so their checksum is still untested.
  if (header.fingerprint != fingerprint) {
    *stale = true;
    *error = "made from another recipe";
    return nullptr;
  }
  std::vector<float> samples(static_cast<std::size_t>(count));
  std::uint64_t checksum = 0;
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  in.read(reinterpret_cast<char*>(&checksum), sizeof checksum);
  if (!in || checksum != Checksum(samples.data(), samples.size())) {
    *error = "its samples fail their checksum";
    return nullptr;
  }
  return AudioClip::Create(std::string(name), header.channels, std::move(samples));
}

std::shared_ptr<const AudioClip> SoundBank::Load(std::string_view recipe) const {
  // Decided before the cache is touched, so silent clips are never stored under a recipe's name.
  if (!options_.audible) return Synth::Silent(recipe);
  // An unknown name goes straight to Render and never becomes a cache path.
  if (options_.cacheDir.empty() || !Synth::HasRecipe(recipe)) return Synth::Render(recipe);
  const std::uint64_t fingerprint = Synth::Fingerprint(recipe);
  const fs::path path = CachePath(recipe);
  bool stale = false;
  std::string error;
  if (auto cached = ReadFile(path, recipe, fingerprint, &stale, &error)) return cached;
  std::error_code exists;
  // A first run or a changed recipe is normal and stays quiet; only a file that exists and is not
  // stale earns the warning.
  if (!stale && fs::exists(path, exists))
    engine::Log::Warning("audio: the sound cache file " + path.string() + " is unusable (" + error +
                         "); making it again");
  auto clip = Synth::Render(recipe);
  if (clip != nullptr && !WriteFile(path, *clip, fingerprint))
    engine::Log::Warning("audio: could not write the sound cache file " + path.string());
  return clip;
}

}  // namespace trailhead::audio
