/*
 * Turns a vehicle's JSON into a VehicleDefinition and builds game objects from it. Load parses the
 * file, reads the fields and then checks their ranges with Validate; Parse does only the reading.
 * BuildVehicle makes the drivable jeep with body, colliders, wheels, struts and driver, while
 * BuildVehicleModel makes just its looks, from the same mesh functions. RegisterVehicleTemplates
 * joins the two halves: its loader reads a definition and wraps BuildVehicle in a template. The
 * first part is taken as the chassis and the second as the cab, so the order of the parts in the
 * JSON matters.
 */
#include "content/vehicle_template.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "mission/m_car_controller.h"
#include "platform/engine/animator.h"
#include "platform/engine/character_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/wheel_strut.h"
#include "world/animator_ik.h"

namespace trailhead::content {
namespace {

using engine::JsonValue;
using engine::Presence;

// Fills *out from a three-number array. An absent value, or a reader that has already failed,
// leaves *out as it was, which is how an optional field such as rotationDeg keeps its default.
void ReadVec3(const JsonValue& value, glm::vec3* out) {
  if (!value.present() || !value.reader().ok()) return;
  if (!value.IsArray() || value.size() != 3) {
    value.Fail("must be [x, y, z] in metres");
    return;
  }
  // Read into a local first, so that a bad element leaves *out whole instead of half overwritten.
  glm::vec3 read(0.0f);
  for (int i = 0; i < 3; ++i) value.Element(static_cast<std::size_t>(i)).Get(&read[i]);
  if (value.reader().ok()) *out = read;
}

// "#RRGGBB" to a colour.
void ReadColor(const JsonValue& value, glm::vec4* out) {
  std::string text;
  if (!value.Get(&text)) return;
  // The length and every digit are checked before strtoul, which would otherwise stop quietly at
  // the first bad character. The lambda takes unsigned char because isxdigit is undefined for
  // negative values.
  const bool hex = text.size() == 7 && text[0] == '#' &&
                   std::all_of(text.begin() + 1, text.end(),
                               [](unsigned char c) { return std::isxdigit(c) != 0; });
  if (!hex) {
    value.Fail("must be a colour \"#RRGGBB\"");
    return;
  }
  // The text after '#' is one 24-bit number with red in the top byte: "#FF8000" gives 255, 128 and
  // 0, so the colour is (1.0, 0.502, 0.0) with alpha 1.
  const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
  *out = glm::vec4(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                   static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                   static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
}

// Reads one entry of "parts". Errors are recorded in the reader and not returned, so the part may
// come back half filled; VehicleDefinition::Read drops the whole definition in that case.
VehiclePart ReadPart(const JsonValue& value) {
  VehiclePart part;
  if (!value.ExpectObject()) return part;
  // "box" is accepted without an assignment, so the part keeps the shape it was created with.
  // "paint" and the axis "x" below work the same way, and a change to those defaults in
  // VehiclePart would change what these words mean.
  std::string shape;
  value.Read("shape", &shape, Presence::Required);
  if (shape == "cab") {
    part.shape = PartShape::Cab;
  } else if (shape == "bevel") {
    part.shape = PartShape::Bevel;
  } else if (shape == "cylinder") {
    part.shape = PartShape::Cylinder;
  } else if (shape != "box") {
    value.Member("shape").Fail("must be \"box\", \"cab\", \"bevel\" or \"cylinder\"");
  }
  ReadVec3(value.Require("sizeM"), &part.sizeM);
  ReadVec3(value.Require("positionM"), &part.positionM);
  ReadVec3(value.Member("rotationDeg"), &part.rotationDeg);
  ReadColor(value.Require("color"), &part.color);
  std::string finish = "paint";
  value.Read("finish", &finish);
  if (finish == "glow") {
    part.finish = PartFinish::Glow;
  } else if (finish == "glass") {
    part.finish = PartFinish::Glass;
  } else if (finish != "paint") {
    value.Member("finish").Fail("must be \"paint\", \"glow\" or \"glass\"");
  }
  value.ReadInRange("bevelM", &part.bevelM, 0.0f, 1.0f);
  // Optional pair that scales the top face of a bevelled box along x and z; PartShapeMesh passes
  // it on only for PartShape::Bevel.
  const JsonValue top = value.Member("topScale");
  if (top.present() && value.reader().ok()) {
    if (!top.IsArray() || top.size() != 2) {
      top.Fail("must be [x, z], each 0 to 2");
    } else {
      top.Element(0).Get(&part.topScale.x);
      top.Element(1).Get(&part.topScale.y);
      // ok() is asked first, so that an element of the wrong type is reported as such and not as a
      // range error on a number that was never read.
      if (value.reader().ok() && (part.topScale.x < 0.0f || part.topScale.x > 2.0f ||
                                  part.topScale.y < 0.0f || part.topScale.y > 2.0f))
        top.Fail("must be [x, z], each 0 to 2");
    }
  }
  // The axis is stored as an index, 0 for x, 1 for y and 2 for z, and PartCylinder compares
  // against those numbers.
  std::string axis = "x";
  value.Read("axis", &axis);
  if (axis == "y") {
    part.axis = 1;
  } else if (axis == "z") {
    part.axis = 2;
  } else if (axis != "x") {
    value.Member("axis").Fail("must be \"x\", \"y\" or \"z\"");
  }
  value.Read("mirror", &part.mirror);
  value.Read("solid", &part.solid);
  return part;
}

// Fills the parts and the wheel's looks. At least one part is required because the builders call
// parts.front() without a check of their own.
void ReadModel(const JsonValue& model, VehicleDefinition& definition) {
  if (!model.ExpectObject()) return;
  model.ReadList("parts", &definition.parts, Presence::Required, ReadPart);
  // The list is also empty when reading it failed, so ok() keeps this message for a list that was
  // read properly and has nothing in it.
  if (model.reader().ok() && definition.parts.empty())
    model.Member("parts").Fail("must be a list of at least one part");
  const JsonValue wheel = model.Member("wheel");
  // The wheel block is optional, and whatever it leaves out keeps the definition's own defaults.
  if (!wheel.ExpectObject(Presence::Optional)) return;
  wheel.Read("widthM", &definition.wheelWidthM);
  ReadColor(wheel.Member("color"), &definition.wheelColor);
  ReadColor(wheel.Member("hubColor"), &definition.hubColor);
}

// Reads the whole document in one pass. The result counts only if the reader is still ok
// afterwards, which VehicleDefinition::Read checks.
VehicleDefinition ReadVehicle(const JsonValue& document) {
  VehicleDefinition definition;
  if (!document.ExpectObject()) return definition;
  document.Read("name", &definition.name, Presence::Required);
  if (document.reader().ok() && definition.name.empty())
    document.Member("name").Fail("must not be empty");
  // Set before the optional read, so a document without "displayName" shows its name instead.
  definition.displayName = definition.name;
  document.Read("displayName", &definition.displayName);
  document.ReadInRange("price", &definition.price, 0, 1000000000, Presence::Required);
  const JsonValue stats = document.Require("stats");
  if (stats.ExpectObject()) {
    stats.ReadInRange("race", &definition.race, 0.0f, 1.0f, Presence::Required);
    stats.ReadInRange("brake", &definition.brake, 0.0f, 1.0f, Presence::Required);
    stats.ReadInRange("handling", &definition.handling, 0.0f, 1.0f, Presence::Required);
  }
  ReadModel(document.Require("model"), definition);
  // The tuning reads its own fields. Their ranges are not checked at this point but later, in
  // Validate.
  vehicle::VehicleTuning::Read(document.Member("physics"), &definition.tuning);
  return definition;
}

// Both the tallest the driver may be and the head room assumed when there is no cab.
constexpr float DriverHeightM = 1.6f;
constexpr float RigHipHeightM = 0.95f;  // the rig's hip height at its reference height
// The sizes in DriverParts and RigHipHeightM hold at this height; a figure of another height
// multiplies them by height / RigReferenceHeightM.
constexpr float RigReferenceHeightM = 1.75f;
// Seated, the top of the head is this fraction of the figure's height above the hips.
constexpr float SeatedHeadPerHeight = 0.47f;
constexpr std::uint32_t Shirt = 0xB5452F;
constexpr std::uint32_t Trousers = 0x3A4A5C;
constexpr std::uint32_t Skin = 0xC98E66;
constexpr std::uint32_t Boot = 0x2A1E16;
constexpr std::uint32_t WheelGrey = 0x1C1C1C;

// One box of the figure. Rows of DriverParts are looked up by the bone's enum value, so they must
// stand in the order of engine::HumanBone. A limb's offset is half its length downward: the upper
// arm is 0.28 long and sits at -0.14, which puts its top end at the joint.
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

// Hangs a mesh on a child object instead of on the parent itself, so that it can be offset while
// the parent's own transform stays free to be animated. The child of "SteeringWheel" named "Rim"
// becomes "SteeringWheelRim".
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
  // The wheel shrinks with the driver, and the hand goals sit exactly one radius to each side, so
  // the hands meet the rim at any scale.
  const float radius = 0.17f * scale;
  AddMesh(wheel, "Rim", render::MeshBuilder::Cylinder(radius, 0.03f, 12, render::Rgb(WheelGrey)),
          glm::vec3(0.0f));
  *left = &engine::GameObject::Create("LeftHandGoal", &wheel);
  (*left)->transform.SetLocalPosition({-radius, 0.03f, 0.0f});
  *right = &engine::GameObject::Create("RightHandGoal", &wheel);
  (*right)->transform.SetLocalPosition({radius, 0.03f, 0.0f});
  // The hand goals are children of the wheel, so they share its tilt and would follow it if it
  // were turned.
  return wheel;
}

// A seated figure on the left of the cab, hands on the wheel. Meshes only: the jeep's
// colliders and mass stay as authored.
void AddDriver(engine::GameObject& jeep, const VehicleDefinition& definition) {
  // Needs at least one part; ReadModel refuses a list without any.
  const VehiclePart& chassis = definition.parts.front();
  // positionM is the centre of a part, so its top and bottom lie half its height away. In a
  // chassis thinner than 0.25 m the seat rests 0.1 m above the bottom instead of 0.15 m below the
  // top.
  const float chassisTop = chassis.positionM.y + chassis.sizeM.y * 0.5f;
  const float chassisBottom = chassis.positionM.y - chassis.sizeM.y * 0.5f;
  // Sunk into the body as a real seat is, so that more of the cab is left above the head.
  const float seatY = std::max(chassisTop - 0.15f, chassisBottom + 0.1f);
  // The cab is the second box where there is one; the head stays under its roof.
  const bool hasCab = definition.parts.size() > 1;
  const VehiclePart& cab = hasCab ? definition.parts[1] : chassis;
  const float roofBottom = cab.positionM.y + cab.sizeM.y * 0.5f - 0.05f;
  const float headRoom = hasCab ? roofBottom - seatY : DriverHeightM;
  // The figure is made as tall as the room allows. A seat at 0.85 and a roof at 1.45 leave 0.60 m,
  // and 0.60 / 0.47 gives a driver of 1.28 m. From about 0.75 m of room the upper limit of 1.6 m
  // applies. Below 0.47 m the lower limit of 1 m holds, and the head no longer fits under the
  // roof.
  const float height = std::clamp(headRoom / SeatedHeadPerHeight, 1.0f, DriverHeightM);
  const float scale = height / RigReferenceHeightM;
  // Left of the middle by 22% of the chassis width, and level with the cab's centre along the
  // jeep.
  const glm::vec3 hips(-chassis.sizeM.x * 0.22f, seatY, cab.positionM.z);

  engine::GameObject& driver = engine::GameObject::Create("Driver", &jeep);
  // The rig's origin is at its feet, so the object is lowered by the scaled hip height to bring
  // the hips onto the seat.
  driver.transform.SetLocalPosition(hips - glm::vec3(0.0f, RigHipHeightM * scale, 0.0f));
  auto& rig = driver.AddComponent<engine::CharacterRig>(height);
  // Called for the rig's bones as they are built. Box and offset are scaled by the same factor, so
  // neighbouring boxes keep meeting at the joints.
  rig.Build([scale](engine::HumanBone bone, engine::GameObject& object, const glm::vec3&) {
    const DriverPart& part = DriverParts[static_cast<std::size_t>(bone)];
    AddMesh(object, "Mesh", render::MeshBuilder::Box(part.size * scale, render::Rgb(part.color)),
            part.offset * scale);
  });
  driver.AddComponent<engine::Animator>(engine::AnimatorController::Driver());

  engine::GameObject* left = nullptr;
  engine::GameObject* right = nullptr;
  // The wheel sits above and ahead of the hips, since the front axle is at +z. For a driver of 1.6
  // m the scale is 0.914, which gives 0.33 m up and 0.37 m forward. It hangs from the jeep and not
  // from the driver, so the animator's clips do not carry it along.
  AddSteeringWheel(jeep, hips + glm::vec3(0.0f, 0.36f, 0.40f) * scale, scale, &left, &right);
  auto& ik = driver.AddComponent<world::AnimatorIK>();
  ik.leftHand = left;
  ik.rightHand = right;
}

}  // namespace

namespace {

// The range in which a tuning value still makes a jeep that the physics can step.
struct TuningLimit {
  // Name of the value inside "physics", used only to tell the author of the JSON which one is
  // wrong.
  const char* key;
  // A pointer to member, so that a single loop in Validate can check every row. Only float fields
  // of VehicleTuning can be listed.
  float vehicle::VehicleTuning::*field;
  // Both ends belong to the range.
  float min;
  float max;
};

using T = vehicle::VehicleTuning;
// Adding a row is enough to have a field checked. A field without a row passes Validate unchecked,
// apart from the comparison of the two steering angles there.
constexpr TuningLimit TuningLimits[] = {
    {"massKg", &T::massKg, 100.0f, 50000.0f},
    {"topSpeedKmh", &T::topSpeedKmh, 5.0f, 400.0f},
    {"reverseTopSpeedKmh", &T::reverseTopSpeedKmh, 1.0f, 150.0f},
    {"engineForceN", &T::engineForceN, 1.0f, 500000.0f},
    {"brakeForceN", &T::brakeForceN, 0.0f, 500000.0f},
    {"handbrakeForceN", &T::handbrakeForceN, 0.0f, 500000.0f},
    {"rollingResistanceN", &T::rollingResistanceN, 0.0f, 50000.0f},
    {"airDragKgPerM", &T::airDragKgPerM, 0.0f, 100.0f},
    {"maxSteerDeg", &T::maxSteerDeg, 1.0f, 70.0f},
    {"highSpeedSteerDeg", &T::highSpeedSteerDeg, 0.0f, 70.0f},
    {"steerSpeedDegPerS", &T::steerSpeedDegPerS, 1.0f, 5000.0f},
    {"gripSlip", &T::gripSlip, 0.01f, 20.0f},
    {"handbrakeGripFactor", &T::handbrakeGripFactor, 0.0f, 1.0f},
    {"suspensionRestM", &T::suspensionRestM, 0.02f, 3.0f},
    {"suspensionTravelM", &T::suspensionTravelM, 0.01f, 3.0f},
    {"suspensionStiffnessNPerM", &T::suspensionStiffnessNPerM, 100.0f, 1e7f},
    {"suspensionCompressionDampingNsPerM", &T::suspensionCompressionDampingNsPerM, 0.0f, 1e6f},
    {"suspensionReboundDampingNsPerM", &T::suspensionReboundDampingNsPerM, 0.0f, 1e6f},
    {"antiRollNPerM", &T::antiRollNPerM, 0.0f, 1e7f},
    {"rollInfluence", &T::rollInfluence, 0.0f, 1.0f},
    {"wheelRadiusM", &T::wheelRadiusM, 0.05f, 3.0f},
    {"wheelbaseM", &T::wheelbaseM, 0.3f, 20.0f},
    {"trackWidthM", &T::trackWidthM, 0.3f, 10.0f},
    {"axleHeightM", &T::axleHeightM, -5.0f, 5.0f},
    {"centerOfMassHeightM", &T::centerOfMassHeightM, -5.0f, 5.0f},
    {"resetLiftM", &T::resetLiftM, 0.0f, 10.0f},
};
// A part's edges and offsets, and the wheel's width, in metres.
constexpr float MinPartM = 0.01f;
constexpr float MaxPartM = 30.0f;

// Builds the text for a range error. to_string writes six decimals, so trailing zeros are cut and
// then a bare point: 0.050000 becomes "0.05" and 100.000000 becomes "100". The point stops the
// cutting, so the zeros of 100 itself survive.
std::string Range(float min, float max) {
  auto text = [](float value) {
    std::string number = std::to_string(value);
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    return number;
  };
  return "must be from " + text(min) + " to " + text(max);
}

}  // namespace

// Collects all problems instead of stopping at the first; an empty list means the values are
// within their limits. A message looks like "jeep.json: /physics/massKg: must be from 100 to
// 50000", with the path of the value inside the document.
std::vector<std::string> VehicleDefinition::Validate(const std::string& file) const {
  std::vector<std::string> problems;
  auto add = [&](const std::string& field, const std::string& why) {
    problems.push_back(file + ": " + field + ": " + why);
  };
  for (const TuningLimit& limit : TuningLimits) {
    const float value = tuning.*limit.field;
    // Written as the negation of "in range" so that NaN, for which every comparison is false, is
    // reported too. The checks on parts and wheel width below are phrased the same way.
    if (!(value >= limit.min && value <= limit.max))
      add(std::string("/physics/") + limit.key, Range(limit.min, limit.max));
  }
  // Each angle can be within its own range and the pair still be wrong: 40 at high speed with a
  // maximum of 30 is caught only here.
  if (tuning.highSpeedSteerDeg > tuning.maxSteerDeg)
    add("/physics/highSpeedSteerDeg", "must not exceed maxSteerDeg");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string at = "/model/parts/" + std::to_string(i);
    // Each axis is tested on its own, so a part with two bad edges adds the same message twice.
    for (int axis = 0; axis < 3; ++axis) {
      if (!(parts[i].sizeM[axis] >= MinPartM && parts[i].sizeM[axis] <= MaxPartM))
        add(at + "/sizeM", "every edge " + Range(MinPartM, MaxPartM) + " m");
      if (!(std::abs(parts[i].positionM[axis]) <= MaxPartM))
        add(at + "/positionM", "must lie within " + Range(-MaxPartM, MaxPartM) + " m");
    }
  }
  if (!(wheelWidthM >= MinPartM && wheelWidthM <= MaxPartM))
    add("/model/wheel/widthM", Range(MinPartM, MaxPartM) + " m");
  return problems;
}

// Shared end of Parse and Load: reads the reader's root and turns its state into a definition or
// an error. *error is written only on failure.
std::optional<VehicleDefinition> VehicleDefinition::Read(engine::JsonReader& reader,
                                                         std::string* error) {
  VehicleDefinition definition = ReadVehicle(reader.root());
  if (reader.ok()) return definition;
  *error = reader.error();
  return std::nullopt;
}

// For a document that is already in memory. Structure and types are checked, but Validate is not
// called, so a caller that needs the ranges kept must call it.
std::optional<VehicleDefinition> VehicleDefinition::Parse(const nlohmann::json& document,
                                                          std::string* error) {
  engine::JsonReader reader;
  reader.Adopt(document, "vehicle");
  return Read(reader, error);
}

// Three gates in turn: the file must parse, the fields must read, and the values must pass
// Validate. The first that fails fills *error and gives nullopt.
std::optional<VehicleDefinition> VehicleDefinition::Load(const std::filesystem::path& file,
                                                         std::string* error) {
  engine::JsonReader reader;
  if (!reader.ParseFile(file)) {
    *error = reader.error();
    return std::nullopt;
  }
  std::optional<VehicleDefinition> definition = Read(reader, error);
  if (!definition) return std::nullopt;
  if (const std::vector<std::string> problems = definition->Validate(file.string());
      !problems.empty()) {
    *error = problems.front();
    // The error is a single line: with three problems it holds the first, followed by "(and 2
    // more)".
    if (problems.size() > 1) *error += " (and " + std::to_string(problems.size() - 1) + " more)";
    return std::nullopt;
  }
  return definition;
}

// Returns the names in the order of vehicles.json, or an empty list with *error set. A list that
// was read properly is never empty, so emptiness alone tells of a failure.
std::vector<std::string> LoadVehicleList(const std::filesystem::path& contentDir,
                                         std::string* error) {
  engine::JsonReader reader;
  std::vector<std::string> names;
  if (reader.ParseFile(contentDir / "vehicles.json") && reader.root().ExpectObject()) {
    reader.root().ReadList("vehicles", &names, Presence::Required, [](const JsonValue& item) {
      std::string name;
      // A value of the wrong type makes Get return false and is not blamed for being empty as
      // well.
      if (item.Get(&name) && name.empty()) item.Fail("must be a vehicle name");
      return name;
    });
    if (reader.ok() && names.empty())
      reader.root().Member("vehicles").Fail("must be a list of at least one vehicle name");
  }
  if (reader.ok()) return names;
  *error = reader.error();
  return {};
}

// Loads the listed vehicles in order and stops at the first that fails. Those read before it are
// still returned, so a caller must look at *error to know whether the list is complete. A success
// does not clear *error, so it should be empty on entry.
std::vector<VehicleDefinition> LoadVehicleDefinitions(const std::filesystem::path& contentDir,
                                                      std::string* error) {
  std::vector<VehicleDefinition> definitions;
  // If the list itself cannot be read, it comes back empty, the loop does not run and the error
  // from the list stays in place. Each name is the file's name without ".json".
  for (const std::string& name : LoadVehicleList(contentDir, error)) {
    std::optional<VehicleDefinition> definition =
        VehicleDefinition::Load(contentDir / "JeepsPlayers" / (name + ".json"), error);
    if (!definition) break;
    definitions.push_back(std::move(*definition));
  }
  return definitions;
}

namespace {

constexpr int CylinderSegments = 10;

// A unit cylinder stood along the part's axis and stretched to its size.
render::Mesh PartCylinder(const VehiclePart& part) {
  using render::MeshBuilder;
  glm::mat4 turn(1.0f);
  // The cylinder is built along y, so y needs no turn. A quarter turn about z lays it along x, and
  // one about x lays it along z.
  if (part.axis == 0) turn = glm::rotate(turn, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  if (part.axis == 2) turn = glm::rotate(turn, glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  render::Mesh mesh;
  // The cylinder is one unit across and one long, so scaling by sizeM gives the exact extents. The
  // turn comes first and the scale after it, which keeps sizeM in the part's own x, y and z
  // whatever the axis; unequal cross sizes give an oval.
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(0.5f, 1.0f, CylinderSegments, part.color),
                      glm::scale(glm::mat4(1.0f), part.sizeM) * turn);
  return mesh;
}

// The part's own shape about its centre, unturned.
render::Mesh PartShapeMesh(const VehiclePart& part) {
  using render::MeshBuilder;
  render::Mesh mesh;
  // Three shapes return at once. The cab leaves the switch and is put together below from a roof
  // and four corner posts, open at the sides.
  switch (part.shape) {
    case PartShape::Box:
      return MeshBuilder::Box(part.sizeM, part.color);
    case PartShape::Bevel:
      return MeshBuilder::BevelBox(part.sizeM, part.bevelM, part.topScale, part.color);
    case PartShape::Cylinder:
      return PartCylinder(part);
    case PartShape::Cab:
      break;
  }
  const glm::mat4 at(1.0f);
  const glm::vec3 half = part.sizeM * 0.5f;
  // A fifth of the height but at most 0.1 m, so a low cab is not all roof.
  const float roof = std::min(0.1f, part.sizeM.y * 0.2f);
  // At most 0.09 m, and less on a small cab, where the two posts of a side take no more than 30%
  // of its width. A cab 0.4 m wide gets posts of 0.06 m.
  const float post = std::min({0.09f, half.x * 0.3f, half.z * 0.3f});
  MeshBuilder::Append(mesh,
                      MeshBuilder::BevelBox({part.sizeM.x, roof, part.sizeM.z}, roof * 0.4f,
                                            glm::vec2(1.0f), part.color),
                      glm::translate(at, {0.0f, half.y - roof * 0.5f, 0.0f}));
  // The posts fill the height under the roof. In a cab 1.2 m high with a 0.1 m roof they are 1.1 m
  // long and centred at -0.05, so they run from the bottom at -0.6 to the roof's underside at 0.5.
  const glm::vec3 postSize(post, part.sizeM.y - roof, post);
  for (const float x : {-1.0f, 1.0f}) {
    for (const float z : {-1.0f, 1.0f}) {
      const glm::vec3 corner(x * (half.x - post * 0.5f), -roof * 0.5f, z * (half.z - post * 0.5f));
      MeshBuilder::Append(mesh, MeshBuilder::Box(postSize, part.color), glm::translate(at, corner));
    }
  }
  return mesh;
}

}  // namespace

// The part's mesh in the vehicle's frame, with its mirror image merged in where asked for.
render::Mesh PartMesh(const VehiclePart& part) {
  const render::Mesh shape = PartShapeMesh(part);
  // Read from right to left: the shape is turned about its own centre and then moved. The mirror
  // image flips x after that, so a part at x = 0.7 gets its twin at -0.7 with its rotation
  // mirrored too.
  const glm::mat4 at = glm::translate(glm::mat4(1.0f), part.positionM) *
                       glm::mat4_cast(engine::EulerToQuat(part.rotationDeg));
  render::Mesh mesh;
  render::MeshBuilder::Append(mesh, shape, at);
  if (part.mirror)
    render::MeshBuilder::Append(mesh, shape, glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}) * at);
  return mesh;
}

namespace {

constexpr int TyreSegments = 14;
constexpr int RimSegments = 5;  // a few flat spokes, so that a turning wheel reads as turning
constexpr std::uint32_t RimSilver = 0xB8BEC6;
constexpr std::uint32_t StrutDark = 0x2A2D33;
constexpr std::uint32_t SpringRed = 0xD33A2C;

// Lamps glow in their own colour whatever the light; glass lets the driver show through.
std::shared_ptr<render::Material> FinishMaterial(PartFinish finish) {
  // Paint has no material of its own; AddModel passes the null pointer on to the renderer.
  if (finish == PartFinish::Paint) return nullptr;
  auto material = std::make_shared<render::Material>();
  if (finish == PartFinish::Glow) {
    material->lit = false;
  } else {
    material->transparent = true;
    material->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.45f);
    // Both faces are drawn, so a pane also shows from the inside.
    material->doubleSided = true;
  }
  return material;
}

// Merges the parts into one mesh per finish, because a renderer takes a single material. A vehicle
// thus gets at most three model objects, however many parts it has.
void AddModel(engine::GameObject& jeep, const VehicleDefinition& definition, int layer) {
  const struct {
    PartFinish finish;
    const char* name;
  } finishes[] = {
      {PartFinish::Paint, "Body"}, {PartFinish::Glow, "Lamps"}, {PartFinish::Glass, "Glass"}};
  for (const auto& finish : finishes) {
    render::Mesh mesh;
    for (const VehiclePart& part : definition.parts)
      if (part.finish == finish.finish)
        render::MeshBuilder::Append(mesh, PartMesh(part), glm::mat4(1.0f));
    // The body always exists: the cargo loader reads the cab's extent from it.
    if (mesh.vertices.empty() && finish.finish != PartFinish::Paint) continue;
    engine::GameObject& model = engine::GameObject::Create(finish.name, &jeep);
    model.layer = layer;
    model.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                             FinishMaterial(finish.finish));
  }
}

// A tyre with a five-spoke rim and a hub cap, its axle along Y.
std::shared_ptr<const render::Mesh> TyreMesh(const VehicleDefinition& definition) {
  using render::MeshBuilder;
  const float radius = definition.tuning.wheelRadiusM;
  const float width = definition.wheelWidthM;
  // Tyre, rim and hub share one centre, and each is narrower in radius but wider along the axle
  // than the one before. With a width of 0.30 they are 0.30, 0.32 and 0.35, so the rim stands out
  // 1 cm per side and the hub 2.5 cm. With equal widths their end faces would coincide.
  render::Mesh tyre = MeshBuilder::Cylinder(radius, width, TyreSegments, definition.wheelColor);
  MeshBuilder::Append(
      tyre,
      MeshBuilder::Cylinder(radius * 0.62f, width + 0.02f, RimSegments, render::Rgb(RimSilver)),
      glm::mat4(1.0f));
  MeshBuilder::Append(tyre,
                      MeshBuilder::Cylinder(radius * 0.3f, width + 0.05f, 6, definition.hubColor),
                      glm::mat4(1.0f));
  return std::make_shared<const render::Mesh>(std::move(tyre));
}

// A coil-over strut one metre long, hanging from its origin: a dark damper with a red spring
// round its top half.
std::shared_ptr<const render::Mesh> StrutMesh() {
  using render::MeshBuilder;
  render::Mesh mesh;
  // Moved down by half its length, so the damper runs from 0 to -1 and stretching the object along
  // y keeps its top at the mount.
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(0.035f, 1.0f, 6, render::Rgb(StrutDark)),
                      glm::translate(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}));
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(0.075f, 0.55f, 6, render::Rgb(SpringRed)),
                      glm::translate(glm::mat4(1.0f), {0.0f, -0.3f, 0.0f}));
  return std::make_shared<const render::Mesh>(std::move(mesh));
}

// A strut from the body down to beside the wheel's hub, stretched by `WheelStrut` as the
// suspension works.
void AddStrut(engine::GameObject& jeep, engine::GameObject& wheel, const glm::vec3& hub,
              const VehicleDefinition& definition,
              const std::shared_ptr<const render::Mesh>& strutMesh) {
  // -1 for the left wheels and 1 for the right; the offsets below are worked out for the right
  // side and multiplied by it.
  const float side = hub.x < 0.0f ? -1.0f : 1.0f;
  // Inboard of the tyre, leaning in toward a mount on the chassis.
  const float inboard = definition.wheelWidthM * 0.5f + 0.1f;
  const VehiclePart& chassis = definition.parts.front();
  // With the hub at 0.80 and a tyre 0.30 wide, inboard is 0.25, so the mount is at 0.40 and the
  // lower end at 0.55: the strut leans inward going up. The minimum of 0.1 keeps the mount on its
  // own side when the track is narrow.
  const glm::vec3 mount(side * std::max(std::abs(hub.x) - inboard - 0.15f, 0.1f),
                        chassis.positionM.y + chassis.sizeM.y * 0.25f, hub.z);
  engine::GameObject& strut = engine::GameObject::Create(wheel.name + " Strut", &jeep);
  strut.transform.SetLocalPosition(mount);
  auto& link = strut.AddComponent<vehicle::WheelStrut>();
  link.wheel = &wheel;
  link.mountM = mount;
  // The offset from the hub toward the middle of the jeep, hence the opposite sign to the side.
  link.wheelSideM = glm::vec3(-side * inboard, 0.0f, 0.0f);
  strut.AddComponent<render::MeshRenderer>(strutMesh, nullptr);
}

// Colliders for the parts that must stop things (cargo rails), beside the chassis, each with
// its mirror image where the part has one. Tagged like the chassis: they are the jeep.
void AddSolidParts(engine::GameObject& jeep, const VehicleDefinition& definition) {
  // Starts at 1 because part 0 already gets its collider as the chassis in BuildVehicle; its solid
  // flag is not looked at.
  for (std::size_t i = 1; i < definition.parts.size(); ++i) {
    const VehiclePart& part = definition.parts[i];
    if (!part.solid) continue;
    const glm::quat rotation = engine::EulerToQuat(part.rotationDeg);
    const auto add = [&](const glm::vec3& at, const glm::quat& turn) {
      engine::GameObject& object = engine::GameObject::Create("Solid " + std::to_string(i), &jeep);
      object.tag = "Player";
      object.transform.SetLocalPosition(at);
      object.transform.SetLocalRotation(turn);
      // The collider is the full box of sizeM whatever the part's shape, so a cylinder or bevelled
      // part stops things at its bounding box.
      object.AddComponent<physics::BoxCollider>().SetSize(part.sizeM);
    };
    add(part.positionM, rotation);
    // Mirroring x turns a rotation about y and z the other way.
    if (part.mirror)
      add(part.positionM * glm::vec3(-1.0f, 1.0f, 1.0f),
          glm::quat(rotation.w, rotation.x, -rotation.y, -rotation.z));
  }
}

}  // namespace

// Builds the complete drivable jeep as a new root object. The definition must have at least one
// part; Read guarantees that, but one filled in by hand must see to it itself.
engine::GameObject& BuildVehicle(const VehicleDefinition& definition) {
  engine::GameObject& jeep = engine::GameObject::Create(definition.name);
  jeep.tag = "Player";
  AddModel(jeep, definition, 0);
  // The chassis collider is the first (main) box, so the jeep rests on its wheels.
  const VehiclePart& chassis = definition.parts.front();
  engine::GameObject& hull = engine::GameObject::Create("Chassis", &jeep);
  hull.tag = "Player";
  hull.transform.SetLocalPosition(chassis.positionM);
  hull.AddComponent<physics::BoxCollider>().SetSize(chassis.sizeM);
  AddSolidParts(jeep, definition);

  auto& chassisBody = jeep.AddComponent<physics::Rigidbody>();
  chassisBody.SetMass(definition.tuning.massKg);
  // The jeep arrives riding its intro carrier; the carrier releases the body at the start.
  chassisBody.SetKinematic(true);
  auto& car = jeep.AddComponent<vehicle::CarController>();
  // Set before the wheel loop, which asks the car for its wheel count.
  car.SetTuning(definition.tuning);
  const vehicle::VehicleTuning& t = definition.tuning;
  const std::shared_ptr<const render::Mesh> tyreMesh = TyreMesh(definition);
  const std::shared_ptr<const render::Mesh> strutMesh = StrutMesh();
  // Half the track and half the wheelbase: the wheels are placed evenly about the jeep's origin,
  // left at -x and front at +z.
  const float x = t.trackWidthM * 0.5f;
  const float z = t.wheelbaseM * 0.5f;
  using vehicle::WheelPosition;
  const struct {
    WheelPosition position;
    const char* name;
    glm::vec3 at;
  } wheels[] = {{WheelPosition::FrontLeft, "Wheel FL", {-x, t.axleHeightM, z}},
                {WheelPosition::FrontRight, "Wheel FR", {x, t.axleHeightM, z}},
                {WheelPosition::RearLeft, "Wheel RL", {-x, t.axleHeightM, -z}},
                {WheelPosition::RearRight, "Wheel RR", {x, t.axleHeightM, -z}},
                {WheelPosition::MiddleLeft, "Wheel ML", {-x, t.axleHeightM, t.middleAxleZM}},
                {WheelPosition::MiddleRight, "Wheel MR", {x, t.axleHeightM, t.middleAxleZM}}};
  for (const auto& wheel : wheels) {
    // Stops at the first wheel the car does not have, so the list must stay in rising order of
    // WheelPosition with the middle pair last. With a count of 4, a position of 4 or more ends the
    // loop.
    if (static_cast<int>(wheel.position) >= car.wheelCount()) break;
    engine::GameObject& object = engine::GameObject::Create(wheel.name, &jeep);
    object.transform.SetLocalPosition(wheel.at);
    // The car turns the wheel object; the cylinder inside lies along the axle.
    engine::GameObject& visual = engine::GameObject::Create("Tyre", &object);
    // The quarter turn about z brings the tyre's axle from y to x. It sits on a child, so the car
    // can set the wheel object's rotation without undoing it.
    visual.transform.SetLocalRotation(engine::EulerToQuat({0.0f, 0.0f, 90.0f}));
    visual.AddComponent<render::MeshRenderer>(tyreMesh, nullptr);
    car.SetWheel(wheel.position, &object);
    // The strut is given the wheel to follow but hangs from the jeep, so it does not spin or steer
    // with the wheel.
    AddStrut(jeep, object, wheel.at, definition, strutMesh);
  }
  AddDriver(jeep, definition);
  jeep.AddComponent<vehicle::DrivingInput>();
  jeep.AddComponent<mission::M_CarController>();
  return jeep;
}

// The looks alone: body, lamps, glass and tyres, without physics, colliders, struts, driver or
// input. The layer is set on every object made here, so that the model can be drawn apart from the
// rest of the scene.
engine::GameObject& BuildVehicleModel(const VehicleDefinition& definition, const std::string& name,
                                      engine::GameObject* parent, int layer) {
  engine::GameObject& root = engine::GameObject::Create(name, parent);
  root.layer = layer;
  AddModel(root, definition, layer);
  const vehicle::VehicleTuning& t = definition.tuning;
  const std::shared_ptr<const render::Mesh> tyreMesh = TyreMesh(definition);
  const float x = t.trackWidthM * 0.5f;
  const float z = t.wheelbaseM * 0.5f;
  // The second component is z, not y; the height comes from axleHeightM when the tyre is placed.
  std::vector<glm::vec2> axles = {{-x, z}, {x, z}, {-x, -z}, {x, -z}};
  if (t.sixWheels) axles.insert(axles.end(), {{-x, t.middleAxleZM}, {x, t.middleAxleZM}});
  for (const glm::vec2& at : axles) {
    engine::GameObject& tyre = engine::GameObject::Create("Tyre", &root);
    tyre.layer = layer;
    tyre.transform.SetLocalPosition({at.x, t.axleHeightM, at.y});
    // Nothing drives these wheels, so the tyre object carries the quarter turn itself and needs no
    // child.
    tyre.transform.SetLocalRotation(engine::EulerToQuat({0.0f, 0.0f, 90.0f}));
    tyre.AddComponent<render::MeshRenderer>(tyreMesh, nullptr);
  }
  return root;
}

// Registers a loader under the folder's prefix. contentDir is captured by value, since the loader
// is kept by the engine and outlives this call.
void RegisterVehicleTemplates(engine::Engine& engine, const std::filesystem::path& contentDir) {
  engine.resourceLoaders()["JeepsPlayers/"] =
      [contentDir](const std::string& name) -> std::shared_ptr<const engine::Template> {
    // Names come from our own lists, but a stray path must not reach outside the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
      return nullptr;
    std::string error;
    // The file is read and checked each time the loader runs. A failure is logged and gives a null
    // template.
    std::optional<VehicleDefinition> definition =
        VehicleDefinition::Load(contentDir / "JeepsPlayers" / (name + ".json"), &error);
    if (!definition) {
      engine::Log::Error(error);
      return nullptr;
    }
    // The template holds its own copy of the definition, so each instance is built without reading
    // the file again.
    return std::make_shared<engine::FunctionTemplate>(
        [definition = *definition]() -> engine::GameObject& { return BuildVehicle(definition); });
  };
}

}  // namespace trailhead::content
