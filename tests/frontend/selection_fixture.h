#pragma once

#include <string>

#include "platform/engine/game_object.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {

/// An engine with a fresh store, the progress database and the coin wallet, as the first
/// scene leaves them for the menu.
class SelectionTest : public StoreEngineTest {
 protected:
  SelectionTest() {
    progress::PlayerPrefsHandler::ResetCaches();
    engine.CreateObject("DatabaseManager").AddComponent<progress::DatabaseManager>();
    wallet = &engine.CreateObject("Data_Container").AddComponent<progress::Data_Container>();
  }
  ~SelectionTest() override { progress::PlayerPrefsHandler::ResetCaches(); }

  static engine::GameObject& Hidden(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = engine::GameObject::Create(name, parent);
    object.SetActive(false);
    return object;
  }
  static bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeSelf();
  }

  progress::Data_Container* wallet = nullptr;
};

}  // namespace trailhead::testing
