#pragma once

#include <optional>
#include <string>

namespace trailhead::frontend {

/// The game's page in the phone's store app: "market://details?id=" and the app identifier
/// of the running engine. Main thread.
std::string StorePageAddress();

/// The web page behind a store-app address "market://details?id=X"
/// ("https://play.google.com/store/apps/details?id=X"); nothing for any other address. Pure.
std::optional<std::string> StoreWebAddress(const std::string& address);

/// Opens an outside page through the platform's opener, handing the address over unchanged.
/// On a desktop, which has no store app, a store-app address opens as its web page instead.
/// Returns whether any opener was started. Main thread.
bool OpenLink(const std::string& address);

}  // namespace trailhead::frontend
