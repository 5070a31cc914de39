#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/level_template.h"
#include "content/vehicle_template.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace trailhead::content::testing {

inline const std::filesystem::path ShippedContent = TRAILHEAD_SOURCE_CONTENT_DIR;

/// A small level that reads and checks clean: a gentle 200 m square, a straight road north
/// from the start to the parking point, a checkpoint half way and a pond beside the road.
inline nlohmann::json SmallLevel(int mode = 0) {
  nlohmann::json level = nlohmann::json::parse(R"({
    "schemaVersion": 1, "displayName": "Small", "mode": 0, "timeS": 60, "rewardCoins": 100,
    "objective": "Drive north.",
    "terrain": {"seed": 5, "resolution": 65, "sizeM": 200, "amplitudeM": 1.0,
                "featureSizeM": 80, "octaves": 2,
                "roads": [{"points": [[40, 44], [40, 172]], "widthM": 8}]},
    "start": {"xzM": [40, 40], "yawDeg": 0},
    "end": {"xzM": [40, 170], "yawDeg": 0},
    "cameraEnd": {"xzM": [50, 160], "yawDeg": -30},
    "introPath": [[40, 10], [40, 25], [40, 34]],
    "checkpoints": [{"xzM": [40, 100], "yawDeg": 0}],
    "failZones": [{"minXZM": [60, 80], "maxXZM": [90, 120]}],
    "parking": {"xzM": [40, 170], "yawDeg": 0}
  })");
  level["mode"] = mode;
  return level;
}

inline void WriteJson(const std::filesystem::path& file, const nlohmann::json& value) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << value.dump(2);
}

/// A content folder that checks clean: one small level per mode and the first shipped jeep.
inline void WriteSmallContent(const std::filesystem::path& dir) {
  const char* names[] = {"J", "D", "S"};
  for (int mode = 0; mode < 3; ++mode)
    WriteJson(dir / "Levels" / (std::string(names[mode]) + ".json"), SmallLevel(mode));
  WriteJson(dir / "levels.json", {{"modes", {{"J"}, {"D"}, {"S"}}}});
  WriteJson(dir / "vehicles.json", {{"vehicles", {"Ranger"}}});
  std::filesystem::create_directories(dir / "JeepsPlayers");
  std::filesystem::copy_file(ShippedContent / "JeepsPlayers" / "Ranger.json",
                             dir / "JeepsPlayers" / "Ranger.json");
}

/// An engine with physics and the level and vehicle templates, for building levels and
/// driving on them.
class LevelRig {
 public:
  explicit LevelRig(const std::filesystem::path& contentDir = ShippedContent) {
    engine.AddSystem(&world);
    RegisterLevelTemplates(engine, contentDir);
    RegisterVehicleTemplates(engine, ShippedContent);
    engine.RegisterScene("Rig", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Rig");
  }
  ~LevelRig() { engine.RemoveSystem(&world); }
  LevelRig(const LevelRig&) = delete;
  LevelRig& operator=(const LevelRig&) = delete;

  /// The level built at the origin, or nullptr when it does not load.
  engine::GameObject* Level(const std::string& name) {
    auto source = engine::Resources::Load("Levels/" + name);
    if (source == nullptr) return nullptr;
    return &engine.Instantiate(*source, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  }
  /// A jeep from its file at a pose, released as the intro carrier would.
  engine::GameObject& Jeep(const engine::Transform& pose, const std::string& name = "Ranger") {
    engine::GameObject& jeep = engine.Instantiate(*engine::Resources::Load("JeepsPlayers/" + name),
                                                  pose.position(), pose.rotation());
    jeep.GetComponent<physics::Rigidbody>()->SetKinematic(false);
    return jeep;
  }
  void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Frame(1.0 / 60.0);
  }

  // The world goes after the engine, so that the scene's bodies leave it first.
  physics::PhysicsWorld world;
  engine::Engine engine;
};

}  // namespace trailhead::content::testing
