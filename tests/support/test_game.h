#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "platform/engine/engine.h"
#include "tests/support/lifecycle_recorder.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {

/// The whole game, headless, on a temporary data dir, stepped by hand with a fixed dt.
class TestGame {
 public:
  /// `options.dataDir` empty: a fresh temporary dir. Headless and 1/60 s frames by default;
  /// without a `configFile`, content/config/ads-off.json (no framework ads).
  explicit TestGame(app::Options options = {});
  ~TestGame();

  /// Boots; false (with the exit code in exitCode()) when the game refused to start.
  bool Boot();
  int exitCode() const { return exitCode_; }

  void Step(int frames = 1);
  /// Steps whole frames until `seconds` of frame time have passed.
  void StepSeconds(double seconds);
  /// Steps until the predicate holds, at most `maxFrames`; returns whether it held.
  template <class Predicate>
  bool StepUntil(Predicate predicate, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (predicate()) return true;
      Step();
    }
    return predicate();
  }

  app::Game& game() { return *game_; }
  engine::Engine& engine() { return game_->engine(); }
  const std::string& dataDir() const { return dataDir_; }
  double frameDt() const { return dt_; }
  /// The first active object with this name, or nullptr.
  engine::GameObject* Find(const std::string& name) const;
  /// The name of the single-mode scene that is loaded now.
  std::string activeSceneName() const;

 private:
  std::unique_ptr<TempDir> ownedDir_;
  std::string dataDir_;
  app::Options options_;
  std::unique_ptr<app::Game> game_;
  double dt_ = 1.0 / 60.0;
  int exitCode_ = 0;
};

}  // namespace trailhead::testing
