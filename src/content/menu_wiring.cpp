/*
 * Builds button actions that copy the shared_ptr, which must not be null, and so keep the record
 * alive. Each looks its target up at click time rather than at build time, so a controller filled
 * in later is still found.
 */
#include "content/menu_wiring.h"

namespace trailhead::content {

std::function<void()> OnMenu(const SharedWiring& wiring, void (frontend::MainMenu::*operation)()) {
  return [wiring, operation] {
    if (frontend::MainMenu* menu = wiring->menu.get()) (menu->*operation)();
  };
}

std::function<void()> OnSettings(const SharedWiring& wiring,
                                 void (frontend::Settings::*operation)()) {
  return [wiring, operation] {
    if (frontend::Settings* settings = wiring->settings.get()) (settings->*operation)();
  };
}

std::function<void()> OnRateUs(const SharedWiring& wiring,
                               void (frontend::RateUsPannelHandler::*operation)()) {
  return [wiring, operation] {
    if (frontend::RateUsPannelHandler* rateUs = wiring->rateUs.get()) (rateUs->*operation)();
  };
}

}  // namespace trailhead::content
