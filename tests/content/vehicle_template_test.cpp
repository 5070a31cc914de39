/*
 * Checks vehicle files and the jeeps built from them. Listed definitions are loaded from the
 * content directory and compared with each other, and Parse is given JSON with one value broken at
 * a time to see that it names the right place. Two further tests boot a game and inspect built
 * objects, one made from a template through Resources, the other by BuildVehicle from an inline
 * definition.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/vehicle_template.h"
#include "mission/m_car_controller.h"
#include "platform/engine/resources.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/test_game.h"

namespace trailhead::content {
namespace {

const std::filesystem::path Content = TRAILHEAD_SOURCE_CONTENT_DIR;

TEST(Vehicles, EveryListedJeepLoadsAndTheyDifferInHowTheyDrive) {
  std::string error;
  const std::vector<std::string> names = LoadVehicleList(Content, &error);
  ASSERT_EQ(names.size(), 5u) << error;
  std::vector<VehicleDefinition> jeeps;
  for (const std::string& name : names) {
    auto jeep = VehicleDefinition::Load(Content / "JeepsPlayers" / (name + ".json"), &error);
    ASSERT_TRUE(jeep.has_value()) << error;
    // The list entry is also the file name, so the name inside the file has to agree with it.
    EXPECT_EQ(jeep->name, name);
    jeeps.push_back(*jeep);
  }
  EXPECT_EQ(jeeps[0].price, 0) << "the first jeep is free";
  // Starts at the second jeep because each is compared with the one before. Rising prices are
  // therefore distinct throughout, while speed and colour are only required to differ between
  // neighbours.
  for (std::size_t i = 1; i < jeeps.size(); ++i) {
    EXPECT_GT(jeeps[i].price, jeeps[i - 1].price) << "prices rise along the list";
    EXPECT_NE(jeeps[i].tuning.topSpeedKmh, jeeps[i - 1].tuning.topSpeedKmh);
    EXPECT_NE(jeeps[i].parts.front().color, jeeps[i - 1].parts.front().color);
  }
  // The race stat follows top speed: the faster jeep shows the longer bar.
  for (const auto& a : jeeps) {
    for (const auto& b : jeeps) {
      if (a.tuning.topSpeedKmh > b.tuning.topSpeedKmh) {
        // Equality is allowed, so two jeeps of different top speed may share a race stat; the
        // faster one just must not show less.
        EXPECT_GE(a.race, b.race) << a.name << " against " << b.name;
      }
    }
  }
}

TEST(Vehicles, MalformedFilesAreRefusedWithTheReason) {
  const nlohmann::json good = nlohmann::json::parse(R"({
    "name": "T", "price": 10, "stats": {"race": 0.5, "brake": 0.5, "handling": 0.5},
    "model": {"parts": [{"shape": "box", "sizeM": [1,1,1], "positionM": [0,0,0], "color": "#102030"}]}
  })");
  std::string error;
  // The unbroken definition has to pass first, or the refusals below could come from something
  // other than the changed value.
  ASSERT_TRUE(VehicleDefinition::Parse(good, &error).has_value()) << error;
  // Each pair holds the JSON pointer of the value to replace and its bad replacement. A pointer
  // may come twice, as /price does for a negative number and for a text.
  const std::pair<const char*, nlohmann::json> cases[] = {
      {"/name", nlohmann::json("")},
      {"/price", nlohmann::json(-5)},
      {"/price", nlohmann::json("free")},
      {"/stats/race", nlohmann::json(1.5)},
      {"/model/parts", nlohmann::json::array()},
      {"/model/parts/0/color", nlohmann::json("red")},
      {"/model/parts/0/sizeM", nlohmann::json::array({1, 2})},
  };
  for (const auto& [pointer, value] : cases) {
    // A fresh copy per case keeps faults from piling up, so a refusal has a single cause.
    nlohmann::json bad = good;
    bad[nlohmann::json::json_pointer(pointer)] = value;
    // Emptied so that a message left by the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(VehicleDefinition::Parse(bad, &error).has_value()) << pointer;
    // The pointer doubles as the expected location: for a bad price the message must contain
    // "vehicle: /price: ".
    EXPECT_NE(error.find(std::string("vehicle: ") + pointer + ": "), std::string::npos)
        << "got: " << error;
  }
  // The top level must be an object; here only the refusal is checked, not its message.
  EXPECT_FALSE(VehicleDefinition::Parse(nlohmann::json::array(), &error).has_value());
}

TEST(Vehicles, TemplatesBuildAWholeJeepAndRefuseStrayPaths) {
  testing::TestGame game;
  ASSERT_TRUE(game.Boot());
  // A name that climbs out of the folder with ".." yields null, just like a name without a file.
  EXPECT_EQ(engine::Resources::Load("JeepsPlayers/../settings"), nullptr);
  EXPECT_EQ(engine::Resources::Load("JeepsPlayers/Missing"), nullptr);
  auto jeep = engine::Resources::Load("JeepsPlayers/Titan");
  ASSERT_NE(jeep, nullptr);
  engine::GameObject& made =
      game.engine().Instantiate(*jeep, {0.0f, 5.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  // Other code recognises the jeep by this tag; the cargo probes in the shipped level tests count
  // exits from colliders that carry it.
  EXPECT_EQ(made.tag, "Player");
  auto* car = made.GetComponent<vehicle::CarController>();
  ASSERT_NE(car, nullptr);
  EXPECT_NE(car->frontLeftWheel(), nullptr);
  EXPECT_NE(car->rearRightWheel(), nullptr);
  ASSERT_NE(made.GetComponent<physics::Rigidbody>(), nullptr);
  EXPECT_TRUE(made.GetComponent<physics::Rigidbody>()->isKinematic())
      << "held until its intro carrier sets it down";
  EXPECT_NE(made.GetComponent<mission::M_CarController>(), nullptr);
}

// Rails that hold the cargo must stop it: a solid part is a collider of its box beside the
// chassis, mirrored with the part; the others are only drawn.
TEST(Vehicles, SolidPartsAreCollidersBesideTheChassis) {
  testing::TestGame game;
  ASSERT_TRUE(game.Boot());
  std::string error;
  const auto definition = VehicleDefinition::Parse(nlohmann::json::parse(R"({
    "name": "T", "price": 10, "stats": {"race": 0.5, "brake": 0.5, "handling": 0.5},
    "model": {"parts": [
      {"shape": "box", "sizeM": [1.5,0.4,3], "positionM": [0,0,0], "color": "#102030"},
      {"shape": "box", "sizeM": [1,0.8,1], "positionM": [0,0.6,0.5], "color": "#102030"},
      {"shape": "box", "sizeM": [0.06,0.3,1.2], "positionM": [0.8,0.35,-0.9],
       "rotationDeg": [0,0,-10], "color": "#102030", "mirror": true, "solid": true}
    ]}
  })"),
                                                   &error);
  ASSERT_TRUE(definition.has_value()) << error;
  engine::GameObject& jeep = BuildVehicle(*definition);
  // Of the three parts only the last is solid, and its mirror flag doubles it: two rails and the
  // chassis make three boxes.
  const std::vector<physics::BoxCollider*> boxes =
      jeep.GetComponentsInChildren<physics::BoxCollider>();
  ASSERT_EQ(boxes.size(), 3u) << "the chassis and the rail on each side";
  std::vector<glm::vec3> rails;
  for (const physics::BoxCollider* box : boxes) {
    if (box->gameObject().name == "Chassis") continue;
    EXPECT_EQ(box->gameObject().tag, "Player");
    // The size stays as written in the definition; the tilt of 10 degrees is in the transform and
    // does not enlarge the box.
    EXPECT_EQ(box->size(), glm::vec3(0.06f, 0.3f, 1.2f));
    // The top of each rail leans out, away from the bed.
    const glm::vec3 top = box->transform().TransformPoint({0.0f, 0.15f, 0.0f});
    // The point above is the middle of the rail's top, half of 0.3 m up. Tilted by 10 degrees it
    // moves out by about 0.026 m, so x goes from 0.8 to 0.826; absolute values make the same check
    // work for the mirrored side.
    const glm::vec3 at = box->transform().position();
    EXPECT_GT(std::abs(top.x), std::abs(at.x)) << at.x;
    rails.push_back(at);
  }
  ASSERT_EQ(rails.size(), 2u);
  EXPECT_NEAR(rails[0].x, -rails[1].x, 1e-5f);
  // The order of the two rails is left open, so the distance is checked without its sign.
  EXPECT_NEAR(std::abs(rails[0].x), 0.8f, 1e-5f);
  EXPECT_NEAR(rails[0].z, -0.9f, 1e-5f);
}

}  // namespace
}  // namespace trailhead::content
