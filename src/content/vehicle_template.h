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

/// How a part is drawn: a solid box, a cab's frame (a roof on four corner posts, open between
/// them, so that the driver shows through the windows), a box with bevelled edges and an
/// optionally tapered top, or a cylinder filling its size along one axis.
enum class PartShape { Box, Cab, Bevel, Cylinder };

/// How a part is lit: by the sun like the body, glowing in its own colour (lamps), or as
/// see-through glass.
enum class PartFinish { Paint, Glow, Glass };

/// One part of a jeep's body, in the jeep's frame (metres, degrees).
struct VehiclePart {
  PartShape shape = PartShape::Box;
  glm::vec3 sizeM{1.0f};
  glm::vec3 positionM{0.0f};
  glm::vec3 rotationDeg{0.0f};
  glm::vec4 color{1.0f};
  PartFinish finish = PartFinish::Paint;
  float bevelM = 0.06f;      // Bevel
  glm::vec2 topScale{1.0f};  // Bevel: the top's X and Z against the bottom's
  int axis = 0;              // Cylinder: 0 X, 1 Y, 2 Z
  bool mirror = false;       // also drawn mirrored to the other side (x to −x)
  bool solid = false;        // also a collider of its box, as rails that hold the cargo are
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

/// A part's mesh, placed in the jeep's frame (with its mirror image when it has one).
render::Mesh PartMesh(const VehiclePart& part);

/// The vehicle names in order (content/vehicles.json); empty with the reason in `error`.
std::vector<std::string> LoadVehicleList(const std::filesystem::path& contentDir,
                                         std::string* error);

/// The vehicles' definitions in list order. A file that fails to load ends the list there, with
/// the reason in `error`, so that every index still names the same jeep in every scene.
std::vector<VehicleDefinition> LoadVehicleDefinitions(const std::filesystem::path& contentDir,
                                                      std::string* error);

/// Builds a jeep from its definition, at the origin: model (painted body, glowing lamps and
/// glass apart), colliders (the chassis and the solid parts), body, car controller with its four or
/// six wheels and their struts, driving input and the mission's trigger handler. The root is tagged
/// "Player". Its body starts kinematic: whoever places the jeep releases it.
engine::GameObject& BuildVehicle(const VehicleDefinition& definition);

/// The jeep's look alone, for showing it: body, lamps, glass and wheels (at their hanging
/// height, so that a model set `wheelRadiusM − axleHeightM` above a floor stands on it), every
/// object on `layer`. No driver, body or collider.
engine::GameObject& BuildVehicleModel(const VehicleDefinition& definition, const std::string& name,
                                      engine::GameObject* parent, int layer);

/// Makes "JeepsPlayers/<name>" loadable through the engine's resources.
void RegisterVehicleTemplates(engine::Engine& engine, const std::filesystem::path& contentDir);

}  // namespace trailhead::content
