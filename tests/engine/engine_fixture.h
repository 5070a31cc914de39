#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/support/lifecycle_recorder.h"

namespace trailhead::testing {

/// A bare engine with one empty scene loaded.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.RegisterScene("Other", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
  }
  void Frames(int count, double dt = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) engine.Frame(dt);
  }
  /// Frames of 1/60 s for about `seconds`.
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
  engine::GameObject& Make(const std::string& name) { return engine.CreateObject(name); }

  // The log outlives the engine: objects still report OnDestroy as the engine goes.
  std::vector<std::string> log;
  engine::Engine engine;
};

}  // namespace trailhead::testing
