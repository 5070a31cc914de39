#pragma once

#include <glm/glm.hpp>

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"
#include "promo/custom_native_ad_auto_loader.h"
#include "promo/custom_prmotional_list_no.h"

namespace trailhead::content {

/// The scene's cross-promotion, once per scene, from the settings' "/promo/lists": the
/// registry, a feed and an image popup per list, and the large panel with the popup's trigger,
/// on a canvas of their own above the scene's screens (and below the ads). Returns whether
/// the settings name at least one list; a list with a value of the wrong kind is logged and
/// left out. Once per scene; main thread, while the scene is being built.
bool BuildPromotion(const widgets::Sprites& sprites);

/// The small rotating widget of `list` at `anchor` + `offset` of `parent`: the icon card,
/// its caption and its close button, all hidden until the widget shows them. The scene's
/// promotion is built first.
promo::CustomNativeAdAutoLoader& BuildPromoWidget(engine::GameObject& parent,
                                                  const widgets::Sprites& sprites,
                                                  promo::CustomPrmotionalListNo list,
                                                  glm::vec2 anchor, glm::vec2 offset);

/// The scene's promotion and the main menu's widget, at the screen's bottom right (list 1);
/// nothing without promotion lists in the settings.
void BuildMenuPromo(engine::GameObject& panel, const widgets::Sprites& sprites);

/// The scene's promotion and the pause screen's widget beside its card (list 2), switched by
/// the remote flag each time the screen is shown; nothing without promotion lists.
void BuildPausePromo(engine::GameObject& pauseScreen, const widgets::Sprites& sprites);

}  // namespace trailhead::content
