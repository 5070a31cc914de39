/*
 * Gives a test its own engine, with two empty scenes registered and "Test" loaded, and a store
 * file in its own temporary directory, bound as the global preferences.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {

/// An engine with an empty scene and a fresh store bound as the preferences.
class StoreEngineTest : public ::testing::Test {
 protected:
  StoreEngineTest() {
    std::string error;
    store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
    store::PlayerPrefs::Bind(store.get());
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.RegisterScene("Other", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
  }
  // Unbinds first: the store is destroyed after this body, and the preferences were handed only
  // its raw pointer.
  ~StoreEngineTest() override { store::PlayerPrefs::Bind(nullptr); }
  void Frames(int count, double dt = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) engine.Frame(dt);
  }

  // Declared before the store, so that the directory outlives the file opened in it.
  TempDir dir;
  std::unique_ptr<store::KeyValueStore> store;
  engine::Engine engine;
};

}  // namespace trailhead::testing
