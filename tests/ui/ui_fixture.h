/*
 * Gives UI tests a running engine and short helpers to resize the window, step frames, collect the
 * draw list and reach an object's rectangle.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace trailhead::testing {

/// An engine with one empty scene, the UI and event systems added, the idle input state
/// cleared, and a 1920 × 1080 window.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine.RegisterScene("Ui", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Ui");
    engine.AddSystem(&events);
    engine.AddSystem(&ui);
    // The input state is static and outlives the fixture, so it is reset here and again in the
    // destructor to keep tests independent.
    input::Input::state() = input::InputState{};
    SetWindow(1920, 1080);
  }
  ~UiTest() override {
    // The engine is declared first, so it is destroyed after both systems. Removing them here
    // keeps it from holding pointers to destroyed objects.
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&events);
    input::Input::state() = input::InputState{};
  }

  // Only stores the size; rectangles change at the next layout.
  void SetWindow(int width, int height) { engine.display().window = {width, height}; }
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
  }
  render::UiDrawList Fill() {
    render::UiDrawList list;
    ui.Fill(list);
    return list;
  }
  // The object must have a RectTransform, as the pointer is dereferenced unchecked.
  static ui::RectTransform& RectOf(engine::GameObject& object) {
    return *object.GetComponent<ui::RectTransform>();
  }

  engine::Engine engine;
  ui::EventSystem events{engine};
  ui::UiSystem ui{engine};
};

}  // namespace trailhead::testing
