#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/mesh.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace trailhead::engine {
class Engine;
class GameObject;
class JsonReader;
}  // namespace trailhead::engine

namespace trailhead::content {

/// How a part is drawn: a solid box, or a cab's frame (a roof on four corner posts, open
/// between them, so that the driver shows through the windows).
enum class PartShape { Box, Cab };

/// One box of a jeep's body, in the jeep's frame (metres).
struct VehiclePart {
  PartShape shape = PartShape::Box;
  glm::vec3 sizeM{1.0f};
  glm::vec3 positionM{0.0f};
  glm::vec4 color{1.0f};
};

/// A vehicle file, content/JeepsPlayers/<name>.json: its model, its driving tuning, the stats
/// the selection shows and its price (see content/README.md).
struct VehicleDefinition {
  std::string name;
  std::string displayName;
  int price = 0;
  float race = 0.5f;  // the selection's stat bars, 0 to 1
  float brake = 0.5f;
  float handling = 0.5f;
  std::vector<VehiclePart> parts;
  float wheelWidthM = 0.34f;
  glm::vec4 wheelColor{0.12f, 0.12f, 0.12f, 1.0f};
  glm::vec4 hubColor{0.2f, 0.25f, 0.3f, 1.0f};
  vehicle::VehicleTuning tuning;

  /// Reads the vehicle document a reader has parsed; nullopt with "<file>: <JSON pointer>:
  /// <why>" in `error` when it is not one. Unknown keys are ignored.
  static std::optional<VehicleDefinition> Read(engine::JsonReader& reader, std::string* error);
  /// The same for a document built in code; the file reads "vehicle" in `error`.
  static std::optional<VehicleDefinition> Parse(const nlohmann::json& document, std::string* error);
  /// Reads a vehicle file and checks it (`Validate`); nullopt with the file and the reason in
  /// `error`, so that a jeep that cannot drive is never built.
  static std::optional<VehicleDefinition> Load(const std::filesystem::path& file,
                                               std::string* error);

  /// What is physically wrong with a vehicle that reads well (a mass or a wheel of 0, parts
  /// of no size or kilometres long): one line per problem, "<file>: <JSON pointer>: <why>".
  std::vector<std::string> Validate(const std::string& file) const;
};

/// A part's mesh, placed in the jeep's frame.
render::Mesh PartMesh(const VehiclePart& part);

/// The vehicle names in order (content/vehicles.json); empty with the reason in `error`.
std::vector<std::string> LoadVehicleList(const std::filesystem::path& contentDir,
                                         std::string* error);

/// Builds a jeep from its definition, at the origin: model, collider, body, car controller
/// with its four wheels, driving input and the mission's trigger handler. The root is tagged
/// "Player". Its body starts kinematic: whoever places the jeep releases it.
engine::GameObject& BuildVehicle(const VehicleDefinition& definition);

/// Makes "JeepsPlayers/<name>" loadable through the engine's resources.
void RegisterVehicleTemplates(engine::Engine& engine, const std::filesystem::path& contentDir);

}  // namespace trailhead::content
