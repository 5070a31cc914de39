#include "content/vehicle_template.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "mission/m_car_controller.h"
#include "platform/engine/animator.h"
#include "platform/engine/character_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "world/animator_ik.h"

namespace trailhead::content {
namespace {

std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
  if (document.is_discarded()) {
    *error = file.string() + ": is not valid JSON";
    return std::nullopt;
  }
  return document;
}

bool ReadVec3(const nlohmann::json& value, glm::vec3* out) {
  if (!value.is_array() || value.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!value[static_cast<std::size_t>(i)].is_number()) return false;
    (*out)[i] = value[static_cast<std::size_t>(i)].get<float>();
  }
  return true;
}

// "#RRGGBB" to a colour; false for anything else.
bool ReadColor(const nlohmann::json& value, glm::vec4* out) {
  if (!value.is_string()) return false;
  const std::string text = value.get<std::string>();
  if (text.size() != 7 || text[0] != '#') return false;
  try {
    std::size_t used = 0;
    const unsigned long rgb = std::stoul(text.substr(1), &used, 16);
    if (used != 6) return false;
    *out = glm::vec4(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                     static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                     static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
    return true;
  } catch (...) {
    return false;
  }
}

float Stat(const nlohmann::json& stats, const char* key, std::string* error) {
  const nlohmann::json value = stats.value(key, nlohmann::json());
  if (!value.is_number() || value.get<float>() < 0.0f || value.get<float>() > 1.0f) {
    *error = std::string("stats.") + key + " must be a number from 0 to 1";
    return 0.0f;
  }
  return value.get<float>();
}

bool ParseParts(const nlohmann::json& model, VehicleDefinition& definition, std::string* error) {
  const nlohmann::json parts = model.value("parts", nlohmann::json());
  if (!parts.is_array() || parts.empty()) {
    *error = "model.parts must be a list of at least one box";
    return false;
  }
  for (const nlohmann::json& part : parts) {
    VehiclePart box;
    const std::string shape = part.is_object() ? part.value("shape", "") : "";
    box.shape = shape == "cab" ? PartShape::Cab : PartShape::Box;
    if (!part.is_object() || (shape != "box" && shape != "cab") ||
        !ReadVec3(part.value("sizeM", nlohmann::json()), &box.sizeM) ||
        !ReadVec3(part.value("positionM", nlohmann::json()), &box.positionM) ||
        !ReadColor(part.value("color", nlohmann::json()), &box.color)) {
      *error =
          "each model part needs shape \"box\" or \"cab\", sizeM [x,y,z], positionM [x,y,z] "
          "and color \"#RRGGBB\"";
      return false;
    }
    definition.parts.push_back(box);
  }
  const nlohmann::json wheel = model.value("wheel", nlohmann::json::object());
  definition.wheelWidthM = wheel.value("widthM", definition.wheelWidthM);
  if (wheel.contains("color")) ReadColor(wheel["color"], &definition.wheelColor);
  if (wheel.contains("hubColor")) ReadColor(wheel["hubColor"], &definition.hubColor);
  return true;
}

constexpr float DriverHeightM = 1.6f;
constexpr float RigHipHeightM = 0.95f;  // the rig's hip height at its reference height
constexpr float RigReferenceHeightM = 1.75f;
// Seated, the top of the head is this fraction of the figure's height above the hips.
constexpr float SeatedHeadPerHeight = 0.47f;
constexpr std::uint32_t Shirt = 0xB5452F;
constexpr std::uint32_t Trousers = 0x3A4A5C;
constexpr std::uint32_t Skin = 0xC98E66;
constexpr std::uint32_t Boot = 0x2A1E16;
constexpr std::uint32_t WheelGrey = 0x1C1C1C;

struct DriverPart {
  engine::HumanBone bone;
  glm::vec3 size;
  glm::vec3 offset;
  std::uint32_t color;
};

// One box per bone, in the bone's frame, metres at the rig's reference height.
constexpr std::array<DriverPart, engine::HumanBoneCount> DriverParts{{
    {engine::HumanBone::Hips, {0.34f, 0.20f, 0.22f}, {0.0f, 0.04f, 0.0f}, Trousers},
    {engine::HumanBone::Spine, {0.38f, 0.46f, 0.22f}, {0.0f, 0.22f, 0.0f}, Shirt},
    {engine::HumanBone::Head, {0.20f, 0.24f, 0.22f}, {0.0f, 0.13f, 0.0f}, Skin},
    {engine::HumanBone::LeftUpperArm, {0.10f, 0.28f, 0.10f}, {0.0f, -0.14f, 0.0f}, Shirt},
    {engine::HumanBone::LeftLowerArm, {0.09f, 0.26f, 0.09f}, {0.0f, -0.13f, 0.0f}, Skin},
    {engine::HumanBone::LeftHand, {0.08f, 0.09f, 0.08f}, {0.0f, -0.04f, 0.0f}, Skin},
    {engine::HumanBone::RightUpperArm, {0.10f, 0.28f, 0.10f}, {0.0f, -0.14f, 0.0f}, Shirt},
    {engine::HumanBone::RightLowerArm, {0.09f, 0.26f, 0.09f}, {0.0f, -0.13f, 0.0f}, Skin},
    {engine::HumanBone::RightHand, {0.08f, 0.09f, 0.08f}, {0.0f, -0.04f, 0.0f}, Skin},
    {engine::HumanBone::LeftUpperLeg, {0.14f, 0.42f, 0.15f}, {0.0f, -0.21f, 0.0f}, Trousers},
    {engine::HumanBone::LeftLowerLeg, {0.12f, 0.42f, 0.13f}, {0.0f, -0.21f, 0.0f}, Trousers},
    {engine::HumanBone::LeftFoot, {0.11f, 0.08f, 0.26f}, {0.0f, -0.04f, 0.07f}, Boot},
    {engine::HumanBone::RightUpperLeg, {0.14f, 0.42f, 0.15f}, {0.0f, -0.21f, 0.0f}, Trousers},
    {engine::HumanBone::RightLowerLeg, {0.12f, 0.42f, 0.13f}, {0.0f, -0.21f, 0.0f}, Trousers},
    {engine::HumanBone::RightFoot, {0.11f, 0.08f, 0.26f}, {0.0f, -0.04f, 0.07f}, Boot},
}};

void AddMesh(engine::GameObject& parent, const std::string& name, render::Mesh mesh,
             const glm::vec3& offset) {
  // Named apart from the bones, so that the animator's clips never move a mesh instead.
  engine::GameObject& part = engine::GameObject::Create(parent.name + name, &parent);
  part.transform.SetLocalPosition(offset);
  part.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                          nullptr);
}

// A small wheel in front of the driver's chest, tipped toward them, with the two points the
// hands hold.
engine::GameObject& AddSteeringWheel(engine::GameObject& jeep, const glm::vec3& at, float scale,
                                     engine::GameObject** left, engine::GameObject** right) {
  engine::GameObject& wheel = engine::GameObject::Create("SteeringWheel", &jeep);
  wheel.transform.SetLocalPosition(at);
  // The cylinder stands along +Y; laid back it faces the driver.
  wheel.transform.SetLocalRotation(engine::EulerToQuat({-65.0f, 0.0f, 0.0f}));
  const float radius = 0.17f * scale;
  AddMesh(wheel, "Rim", render::MeshBuilder::Cylinder(radius, 0.03f, 12, render::Rgb(WheelGrey)),
          glm::vec3(0.0f));
  *left = &engine::GameObject::Create("LeftHandGoal", &wheel);
  (*left)->transform.SetLocalPosition({-radius, 0.03f, 0.0f});
  *right = &engine::GameObject::Create("RightHandGoal", &wheel);
  (*right)->transform.SetLocalPosition({radius, 0.03f, 0.0f});
  return wheel;
}

// A seated figure on the left of the cab, hands on the wheel. Meshes only: the jeep's
// colliders and mass stay as authored.
void AddDriver(engine::GameObject& jeep, const VehicleDefinition& definition) {
  const VehiclePart& chassis = definition.parts.front();
  const float chassisTop = chassis.positionM.y + chassis.sizeM.y * 0.5f;
  const float chassisBottom = chassis.positionM.y - chassis.sizeM.y * 0.5f;
  // Sunk into the body as a real seat is, so that more of the cab is left above the head.
  const float seatY = std::max(chassisTop - 0.15f, chassisBottom + 0.1f);
  // The cab is the second box where there is one; the head stays under its roof.
  const bool hasCab = definition.parts.size() > 1;
  const VehiclePart& cab = hasCab ? definition.parts[1] : chassis;
  const float roofBottom = cab.positionM.y + cab.sizeM.y * 0.5f - 0.05f;
  const float headRoom = hasCab ? roofBottom - seatY : DriverHeightM;
  const float height = std::clamp(headRoom / SeatedHeadPerHeight, 1.0f, DriverHeightM);
  const float scale = height / RigReferenceHeightM;
  const glm::vec3 hips(-chassis.sizeM.x * 0.22f, seatY, cab.positionM.z);

  engine::GameObject& driver = engine::GameObject::Create("Driver", &jeep);
  driver.transform.SetLocalPosition(hips - glm::vec3(0.0f, RigHipHeightM * scale, 0.0f));
  auto& rig = driver.AddComponent<engine::CharacterRig>(height);
  rig.Build([scale](engine::HumanBone bone, engine::GameObject& object, const glm::vec3&) {
    const DriverPart& part = DriverParts[static_cast<std::size_t>(bone)];
    AddMesh(object, "Mesh", render::MeshBuilder::Box(part.size * scale, render::Rgb(part.color)),
            part.offset * scale);
  });
  driver.AddComponent<engine::Animator>(engine::AnimatorController::Driver());

  engine::GameObject* left = nullptr;
  engine::GameObject* right = nullptr;
  AddSteeringWheel(jeep, hips + glm::vec3(0.0f, 0.36f, 0.40f) * scale, scale, &left, &right);
  auto& ik = driver.AddComponent<world::AnimatorIK>();
  ik.leftHand = left;
  ik.rightHand = right;
}

}  // namespace

std::optional<VehicleDefinition> VehicleDefinition::Parse(const nlohmann::json& document,
                                                          std::string* error) {
  if (!document.is_object()) {
    *error = "a vehicle file holds one JSON object";
    return std::nullopt;
  }
  VehicleDefinition definition;
  definition.name = document.value("name", "");
  definition.displayName = document.value("displayName", definition.name);
  const nlohmann::json price = document.value("price", nlohmann::json());
  if (definition.name.empty() || !price.is_number_integer() || price.get<long long>() < 0 ||
      price.get<long long>() > 1000000000) {
    *error = "name must be set and price must be a whole number of coins from 0";
    return std::nullopt;
  }
  definition.price = price.get<int>();
  const nlohmann::json stats = document.value("stats", nlohmann::json::object());
  std::string statError;
  definition.race = Stat(stats, "race", &statError);
  definition.brake = Stat(stats, "brake", &statError);
  definition.handling = Stat(stats, "handling", &statError);
  if (!statError.empty()) {
    *error = statError;
    return std::nullopt;
  }
  if (!ParseParts(document.value("model", nlohmann::json::object()), definition, error))
    return std::nullopt;
  definition.tuning =
      vehicle::VehicleTuning::FromJson(document.value("physics", nlohmann::json::object()));
  return definition;
}

std::optional<VehicleDefinition> VehicleDefinition::Load(const std::filesystem::path& file,
                                                         std::string* error) {
  std::optional<nlohmann::json> document = ReadJson(file, error);
  if (!document) return std::nullopt;
  std::optional<VehicleDefinition> definition = Parse(*document, error);
  if (!definition) *error = file.string() + ": " + *error;
  return definition;
}

std::vector<std::string> LoadVehicleList(const std::filesystem::path& contentDir,
                                         std::string* error) {
  const std::filesystem::path file = contentDir / "vehicles.json";
  std::optional<nlohmann::json> document = ReadJson(file, error);
  if (!document) return {};
  const nlohmann::json list = document->value("vehicles", nlohmann::json());
  std::vector<std::string> names;
  if (list.is_array()) {
    for (const nlohmann::json& name : list) {
      if (name.is_string() && !name.get<std::string>().empty()) names.push_back(name);
    }
  }
  if (names.empty() || names.size() != list.size()) {
    *error = file.string() + ": \"vehicles\" must be a list of names";
    return {};
  }
  return names;
}

render::Mesh PartMesh(const VehiclePart& part) {
  using render::MeshBuilder;
  const glm::mat4 at = glm::translate(glm::mat4(1.0f), part.positionM);
  render::Mesh mesh;
  if (part.shape == PartShape::Box) {
    MeshBuilder::Append(mesh, MeshBuilder::Box(part.sizeM, part.color), at);
    return mesh;
  }
  const glm::vec3 half = part.sizeM * 0.5f;
  const float roof = std::min(0.1f, part.sizeM.y * 0.2f);
  const float post = std::min({0.09f, half.x * 0.3f, half.z * 0.3f});
  MeshBuilder::Append(mesh, MeshBuilder::Box({part.sizeM.x, roof, part.sizeM.z}, part.color),
                      glm::translate(at, {0.0f, half.y - roof * 0.5f, 0.0f}));
  const glm::vec3 postSize(post, part.sizeM.y - roof, post);
  for (const float x : {-1.0f, 1.0f}) {
    for (const float z : {-1.0f, 1.0f}) {
      const glm::vec3 corner(x * (half.x - post * 0.5f), -roof * 0.5f, z * (half.z - post * 0.5f));
      MeshBuilder::Append(mesh, MeshBuilder::Box(postSize, part.color), glm::translate(at, corner));
    }
  }
  return mesh;
}

engine::GameObject& BuildVehicle(const VehicleDefinition& definition) {
  engine::GameObject& jeep = engine::GameObject::Create(definition.name);
  jeep.tag = "Player";
  render::Mesh body;
  for (const VehiclePart& part : definition.parts)
    render::MeshBuilder::Append(body, PartMesh(part), glm::mat4(1.0f));
  engine::GameObject& model = engine::GameObject::Create("Body", &jeep);
  model.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(body)),
                                           nullptr);
  // The chassis collider is the first (main) box, so the jeep rests on its wheels.
  const VehiclePart& chassis = definition.parts.front();
  engine::GameObject& hull = engine::GameObject::Create("Chassis", &jeep);
  hull.tag = "Player";
  hull.transform.SetLocalPosition(chassis.positionM);
  hull.AddComponent<physics::BoxCollider>().SetSize(chassis.sizeM);

  auto& chassisBody = jeep.AddComponent<physics::Rigidbody>();
  chassisBody.SetMass(definition.tuning.massKg);
  // The jeep arrives riding its intro carrier; the carrier releases the body at the start.
  chassisBody.SetKinematic(true);
  auto& car = jeep.AddComponent<vehicle::CarController>();
  car.SetTuning(definition.tuning);
  const vehicle::VehicleTuning& t = definition.tuning;
  render::Mesh tyre = render::MeshBuilder::Cylinder(t.wheelRadiusM, definition.wheelWidthM, 10,
                                                    definition.wheelColor);
  render::MeshBuilder::Append(
      tyre,
      render::MeshBuilder::Cylinder(t.wheelRadiusM * 0.5f, definition.wheelWidthM + 0.02f, 6,
                                    definition.hubColor),
      glm::mat4(1.0f));
  auto tyreMesh = std::make_shared<const render::Mesh>(std::move(tyre));
  const float x = t.trackWidthM * 0.5f;
  const float z = t.wheelbaseM * 0.5f;
  const struct {
    vehicle::WheelPosition position;
    const char* name;
    glm::vec3 at;
  } wheels[] = {{vehicle::WheelPosition::FrontLeft, "Wheel FL", {-x, t.axleHeightM, z}},
                {vehicle::WheelPosition::FrontRight, "Wheel FR", {x, t.axleHeightM, z}},
                {vehicle::WheelPosition::RearLeft, "Wheel RL", {-x, t.axleHeightM, -z}},
                {vehicle::WheelPosition::RearRight, "Wheel RR", {x, t.axleHeightM, -z}}};
  for (const auto& wheel : wheels) {
    engine::GameObject& object = engine::GameObject::Create(wheel.name, &jeep);
    object.transform.SetLocalPosition(wheel.at);
    // The car turns the wheel object; the cylinder inside lies along the axle.
    engine::GameObject& visual = engine::GameObject::Create("Tyre", &object);
    visual.transform.SetLocalRotation(engine::EulerToQuat({0.0f, 0.0f, 90.0f}));
    visual.AddComponent<render::MeshRenderer>(tyreMesh, nullptr);
    car.SetWheel(wheel.position, &object);
  }
  AddDriver(jeep, definition);
  jeep.AddComponent<vehicle::DrivingInput>();
  jeep.AddComponent<mission::M_CarController>();
  return jeep;
}

void RegisterVehicleTemplates(engine::Engine& engine, const std::filesystem::path& contentDir) {
  engine.resourceLoaders()["JeepsPlayers/"] =
      [contentDir](const std::string& name) -> std::shared_ptr<const engine::Template> {
    // Names come from our own lists, but a stray path must not reach outside the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
      return nullptr;
    std::string error;
    std::optional<VehicleDefinition> definition =
        VehicleDefinition::Load(contentDir / "JeepsPlayers" / (name + ".json"), &error);
    if (!definition) {
      engine::Log::Error(error);
      return nullptr;
    }
    return std::make_shared<engine::FunctionTemplate>(
        [definition = *definition]() -> engine::GameObject& { return BuildVehicle(definition); });
  };
}

}  // namespace trailhead::content
