#pragma once

#include <functional>
#include <memory>

#include "frontend/main_menu.h"
#include "frontend/rate_us_pannel_handler.h"
#include "frontend/settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

/// What the menu's buttons reach. The panels are built before their controllers are all
/// known, so each action holds this shared record, filled in once every panel exists, and does
/// nothing while its target is missing.
struct MenuWiring {
  engine::Ref<frontend::MainMenu> menu;
  engine::Ref<frontend::Settings> settings;
  engine::Ref<frontend::RateUsPannelHandler> rateUs;
  engine::Ref<engine::GameObject> achievementsPanel;
};
using SharedWiring = std::shared_ptr<MenuWiring>;

/// A button action that calls `operation` on the menu controller, once it exists.
std::function<void()> OnMenu(const SharedWiring& wiring, void (frontend::MainMenu::*operation)());
/// A button action that calls `operation` on the settings controller, once it exists.
std::function<void()> OnSettings(const SharedWiring& wiring,
                                 void (frontend::Settings::*operation)());
/// A button action that calls `operation` on the rate-us handler, once it exists.
std::function<void()> OnRateUs(const SharedWiring& wiring,
                               void (frontend::RateUsPannelHandler::*operation)());

}  // namespace trailhead::content
