/*
 * Turns laid-out canvases into draw commands: Fill supplies the engine's window size, and
 * FillOverlay walks the nodes of each canvas, drawing their graphics through one DrawContext.
 */
#include "platform/ui/ui_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/draw_context.h"
#include "platform/ui/graphic.h"

namespace trailhead::ui {

UiSystem::UiSystem(engine::Engine& engine) : engine_(engine) {}

UiSystem* UiSystem::current() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<UiSystem>() : nullptr;
}

void UiSystem::Fill(render::UiDrawList& list) {
  const auto& window = engine_.display().window;
  FillOverlay(list, window.width, window.height);
}

void UiSystem::FillOverlay(render::UiDrawList& list, int windowWidth, int windowHeight) {
  stats_ = {};
  DrawContext context(list, fonts_);
  for (Canvas* canvas : Canvas::LayoutAll(engine_, {windowWidth, windowHeight})) {
    ++stats_.canvases;
    const std::vector<Graphic*>& graphics = canvas->graphics();
    for (const UiNode& node : canvas->nodes()) {
      // Counted before the skips below, so empty and clipped nodes are included, unlike in the
      // graphics count.
      ++stats_.nodes;
      if (node.graphicCount == 0) continue;
      context.BeginNode(node, *canvas);
      if (context.clippedAway()) continue;
      for (std::uint32_t i = 0; i < node.graphicCount; ++i) {
        // Nodes index one array per canvas: firstGraphic 5 with graphicCount 2 means entries 5 and
        // 6.
        Graphic* graphic = graphics[node.firstGraphic + i];
        if (!graphic->isActiveAndEnabled()) continue;
        graphic->Draw(context);
        ++stats_.graphics;
      }
    }
  }
}

}  // namespace trailhead::ui
