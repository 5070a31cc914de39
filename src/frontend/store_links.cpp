#include "frontend/store_links.h"

#include <string_view>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"

namespace trailhead::frontend {
namespace {

constexpr std::string_view StoreAppPrefix = "market://details?id=";
constexpr std::string_view StoreWebPrefix = "https://play.google.com/store/apps/details?id=";

}  // namespace

std::string StorePageAddress() {
  engine::Engine* engine = engine::Engine::Current();
  std::string address(StoreAppPrefix);
  if (engine != nullptr) address += engine->appInfo().identifier;
  return address;
}

std::optional<std::string> StoreWebAddress(const std::string& address) {
  if (!address.starts_with(StoreAppPrefix)) return std::nullopt;
  return std::string(StoreWebPrefix) + address.substr(StoreAppPrefix.size());
}

bool OpenLink(const std::string& address) {
  // Without a store app the opener starts whether or not anything handles the store app's
  // scheme: only the web page is sure to appear, and it should appear once.
  if (!engine::Application::hasStoreApp()) {
    if (const std::optional<std::string> web = StoreWebAddress(address))
      return engine::Application::OpenURL(*web);
  }
  return engine::Application::OpenURL(address);
}

}  // namespace trailhead::frontend
