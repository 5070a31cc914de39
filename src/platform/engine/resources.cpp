#include "platform/engine/resources.h"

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

}  // namespace trailhead::engine
