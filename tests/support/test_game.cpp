/*
 * Wraps the game for tests: the constructor fills in the options a test left open, Boot creates
 * the game from them, and the stepping and lookup methods then drive it. Those methods dereference
 * the game, so Boot has to come first.
 */
#include "tests/support/test_game.h"

#include <algorithm>

#include "platform/engine/scene.h"

namespace trailhead::testing {

TestGame::TestGame(app::Options options) : options_(std::move(options)) {
  if (options_.dataDir.empty()) {
    ownedDir_ = std::make_unique<TempDir>();
    options_.dataDir = ownedDir_->str();
  }
  dataDir_ = options_.dataDir;
  if (!options_.headless) options_.headless = true;
  if (options_.fixedDt <= 0.0) options_.fixedDt = 1.0 / 60.0;
  if (options_.contentDir.empty()) options_.contentDir = TRAILHEAD_SOURCE_CONTENT_DIR;
  // Outcomes are compared without the framework's ads (an ad pauses the game); a test that
  // wants them brings its own settings.
  if (options_.configFile.empty())
    options_.configFile = std::string(TRAILHEAD_SOURCE_CONTENT_DIR) + "/config/ads-off.json";
  dt_ = options_.fixedDt;
}

// The game goes before the other members, while a temporary data directory still exists for its
// shutdown.
TestGame::~TestGame() { game_.reset(); }

bool TestGame::Boot() {
  game_ = std::make_unique<app::Game>(options_);
  return game_->Boot(&exitCode_);
}

void TestGame::Step(int frames) {
  for (int i = 0; i < frames; ++i) game_->Step(dt_);
}

void TestGame::StepSeconds(double seconds) {
  // Rounds to the nearest frame: at 1/60 s, 0.02 s gives 1.7, cut to 1 frame.
  const int frames = static_cast<int>(seconds / dt_ + 0.5);
  Step(std::max(1, frames));
}

engine::GameObject* TestGame::Find(const std::string& name) const {
  return game_->engine().FindObject(name);
}

std::string TestGame::activeSceneName() const {
  engine::Scene* scene = game_->engine().activeScene();
  return scene != nullptr ? scene->name : std::string();
}

}  // namespace trailhead::testing
