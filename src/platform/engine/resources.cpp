/*
 * Finds templates by handing the rest of a path to the loader registered for its longest matching
 * prefix, and keeps prepared resources in a small cache behind a mutex. The loader map belongs to
 * the current engine, while the cache is one per process. Cache entries match on file, type and
 * stamp together, so a changed modification time is a miss.
 */
#include "platform/engine/resources.h"

#include <algorithm>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::engine {
namespace {
std::map<std::string, Resources::Loader>& Loaders() {
  static std::map<std::string, Resources::Loader> none;
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->resourceLoaders() : none;
}
}  // namespace

void Resources::RegisterLoader(const std::string& prefix, Loader loader) {
  Loaders()[prefix] = std::move(loader);
}

std::shared_ptr<const Template> Resources::Load(const std::string& path) {
  // The longest matching prefix wins, so "Levels/Special/" can override "Levels/".
  const Loader* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [prefix, loader] : Loaders()) {
    // For "Levels/Special/A", the prefixes "Levels/" (7) and "Levels/Special/" (15) both match;
    // the second wins and its loader receives "A". The >= lets an empty prefix match while
    // bestLength is still 0.
    if (path.starts_with(prefix) && prefix.size() >= bestLength) {
      best = &loader;
      bestLength = prefix.size();
    }
  }
  std::shared_ptr<const Template> result =
      best != nullptr ? (*best)(path.substr(bestLength)) : nullptr;
  if (result == nullptr) Log::Error("Resources.Load: nothing found at \"" + path + "\"");
  return result;
}

PreparedCache& Resources::Prepared() {
  // Four levels cover a mode's worth of retries and the next mission without holding every
  // generated ground in memory.
  static PreparedCache cache(4);
  return cache;
}

std::shared_ptr<const void> PreparedCache::FindAny(const std::filesystem::path& file,
                                                   std::type_index type, Stamp stamp) {
  const std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.file == file && entry.type == type && entry.stamp == stamp) return entry.resource;
  }
  return nullptr;
}

void PreparedCache::StoreAny(const std::filesystem::path& file, std::type_index type, Stamp stamp,
                             std::shared_ptr<const void> resource) {
  const std::lock_guard lock(mutex_);
  // The stamp is ignored here, so a file and type have at most one entry. The new copy goes to the
  // back and lookups do not reorder, so eviction follows the order of storing, not of use.
  std::erase_if(entries_,
                [&](const Entry& entry) { return entry.file == file && entry.type == type; });
  entries_.push_back({file, type, stamp, std::move(resource)});
  while (entries_.size() > capacity_) entries_.pop_front();
}

std::size_t PreparedCache::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

void PreparedCache::Clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace trailhead::engine
