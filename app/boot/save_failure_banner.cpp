/*
 * Shows a strip at the top of the screen while the store reports failing commits.
 * AddSaveFailureBanner builds the canvas, strip and label once and hands them to a component,
 * whose Update then polls the store and switches the strip to match.
 */
#include "app/boot/save_failure_banner.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::app {
namespace {
// Above every panel and the ads' overlay canvases.
constexpr int BannerSortingOrder = 30000;
constexpr float StripHeight = 96.0f;
}  // namespace

std::string SaveFailureBanner::Message(const std::string& error) {
  return error.empty() ? "Progress not saved" : "Progress not saved: " + error;
}

void SaveFailureBanner::Update() {
  // Both stay null until AddSaveFailureBanner fills them in after adding the component.
  if (store == nullptr || strip == nullptr) return;
  const bool failing = store->commitFailing();
  // Set again on each failing frame, so that a reason that changes meanwhile shows too.
  if (failing && label != nullptr) label->text = Message(store->commitReason());
  if (strip->activeSelf() != failing) strip->SetActive(failing);
}

void AddSaveFailureBanner(engine::Engine& engine, store::KeyValueStore& store) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("SaveFailureBanner", BannerSortingOrder);
  engine::GameObject& root = canvas.gameObject();
  ui::Image& strip =
      ui::UiFactory::CreateImage("SaveFailureStrip", root, glm::vec2(0.0f), ui::UiColors::Danger());
  // The strip only reports; taps go through to the game under it.
  strip.raycastTarget = false;
  auto* stripRect = strip.gameObject().GetComponent<ui::RectTransform>();
  // Both anchors lie on the top edge and sizeDelta adds no width to their span, so the strip is as
  // wide as its parent and hangs StripHeight down.
  stripRect->anchorMin = {0.0f, 1.0f};
  stripRect->anchorMax = {1.0f, 1.0f};
  stripRect->pivot = {0.5f, 1.0f};
  stripRect->sizeDelta = {0.0f, StripHeight};
  stripRect->anchoredPosition = {0.0f, 0.0f};
  ui::Text& label = ui::UiFactory::CreateText("SaveFailureLabel", strip.gameObject(),
                                              SaveFailureBanner::Message({}), 40.0f);
  label.raycastTarget = false;
  label.color = ui::UiColors::White();
  label.bestFit = true;
  label.richText = false;
  label.gameObject().GetComponent<ui::RectTransform>()->SetAnchors({0.02f, 0.0f}, {0.98f, 1.0f});
  // Sits on the root and not on the strip, which it switches off and on.
  auto& banner = root.AddComponent<SaveFailureBanner>();
  banner.store = &store;
  banner.strip = &strip.gameObject();
  banner.label = &label;
  strip.gameObject().SetActive(false);
  engine.DontDestroyOnLoad(root);
}

}  // namespace trailhead::app
