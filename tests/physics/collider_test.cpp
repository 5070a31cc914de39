/*
 * Checks that each collider kind takes up the space its settings describe. A table of shapes feeds
 * one parameterised test, which scales an object, adds the collider and casts a ray straight down
 * its axis to find the top. A separate case drops a body made of two unequal boxes and checks its
 * centre of mass and its level landing.
 */
#include <functional>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "tests/physics/physics_fixture.h"

namespace trailhead::testing {
namespace {

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits. The top is measured from the object's origin after scaling, not from the world's
// zero.
struct ShapeCase {
  const char* name;
  std::function<void(engine::GameObject&)> add;
  glm::vec3 scale;
  float top;  // where a ray straight down the object's axis meets the shape
};

class ColliderShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ColliderShapes, MeetRaysWhereTheirSizeCentreAndScaleSay) {
  // A position away from the origin on all three axes makes a shape that ignores its object's
  // transform miss the ray or show a wrong height.
  engine::GameObject& object = Make("Shape", {3.0f, 1.0f, -2.0f});
  // The scale is in place before the collider is added, so the shape has to take it into account
  // from the start.
  object.transform.SetLocalScale(GetParam().scale);
  GetParam().add(object);
  physics::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({3.0f, 20.0f, -2.0f}, {0.0f, -1.0f, 0.0f}, 40.0f, &hit));
  // For ScaledBox this expects 1 + 2 = 3.
  EXPECT_NEAR(hit.point.y, 1.0f + GetParam().top, 0.05f);
  EXPECT_EQ(&hit.collider->gameObject(), &object);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ColliderShapes,
    ::testing::Values(ShapeCase{"Box",
                                [](engine::GameObject& o) {
                                  // The size is the full extent: centre 0.5 plus half of height 1
                                  // puts the top at 1.
                                  auto& box = o.AddComponent<physics::BoxCollider>();
                                  box.SetSize({2.0f, 1.0f, 2.0f});
                                  box.SetCenter({0.0f, 0.5f, 0.0f});
                                },
                                glm::vec3(1.0f), 1.0f},
                      ShapeCase{"ScaledBox",
                                [](engine::GameObject& o) {
                                  // The scale stretches the centre offset as well as the size:
                                  // (0.5 + 0.5) x 2 = 2. Scaling the size alone would give 1.5.
                                  auto& box = o.AddComponent<physics::BoxCollider>();
                                  box.SetSize({2.0f, 1.0f, 2.0f});
                                  box.SetCenter({0.0f, 0.5f, 0.0f});
                                },
                                glm::vec3(1.0f, 2.0f, 1.0f), 2.0f},
                      ShapeCase{"Sphere",
                                [](engine::GameObject& o) {
                                  // The radius stays at its default of 0.5, so the top is 1 + 0.5.
                                  auto& sphere = o.AddComponent<physics::SphereCollider>();
                                  sphere.SetCenter({0.0f, 1.0f, 0.0f});
                                },
                                glm::vec3(1.0f), 1.5f},
                      ShapeCase{
                          "ScaledSphere",
                          [](engine::GameObject& o) { o.AddComponent<physics::SphereCollider>(); },
                          glm::vec3(2.0f), 1.0f},
                      ShapeCase{"Capsule",
                                [](engine::GameObject& o) {
                                  // The height runs from end to end, caps included, so half of 3
                                  // lies above the origin.
                                  o.AddComponent<physics::CapsuleCollider>().SetHeight(3.0f);
                                },
                                glm::vec3(1.0f), 1.5f},
                      ShapeCase{"LyingCapsule",
                                [](engine::GameObject& o) {
                                  auto& capsule = o.AddComponent<physics::CapsuleCollider>();
                                  capsule.SetHeight(3.0f);
                                  // Once the long axis lies along X, what points up is the default
                                  // radius of 0.5.
                                  capsule.SetDirection(physics::CapsuleCollider::Axis::X);
                                },
                                glm::vec3(1.0f), 0.5f},
                      ShapeCase{"ConvexHull",
                                [](engine::GameObject& o) {
                                  // Four base corners and an apex; the ray comes down exactly on
                                  // the apex at y = 2.
                                  o.AddComponent<physics::MeshCollider>().SetConvexPoints(
                                      {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}});
                                },
                                glm::vec3(1.0f), 2.0f},
                      ShapeCase{"TriangleMesh",
                                [](engine::GameObject& o) {
                                  // A flat quad at y = 1, halved by the y scale to 0.5. Both
                                  // triangles are wound so that their right-hand normals point up,
                                  // toward the ray.
                                  o.AddComponent<physics::MeshCollider>().SetTriangleMesh(
                                      {{-2, 1, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 1, 2}},
                                      {0, 2, 1, 0, 3, 2});
                                },
                                glm::vec3(1.0f, 0.5f, 1.0f), 0.5f}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

using CompoundBodies = PhysicsTest;

TEST_F(CompoundBodies, BalanceOnTheCentreOfTheirParts) {
  Ground();
  // A dumbbell with one bell three times the other: the centre of mass sits a quarter of the
  // way from the big bell, and the body lands level on both.
  engine::GameObject& bell = Make("Bell", {0.0f, 2.0f, 0.0f});
  auto& body = bell.AddComponent<physics::Rigidbody>();
  // This is the mass of the whole body, shared among its parts by volume.
  body.SetMass(20.0f);
  Box(Make("Left", {-2.0f, 0.0f, 0.0f}, &bell), {1.0f, 1.0f, 1.0f});
  Box(Make("Right", {2.0f, 0.0f, 0.0f}, &bell), {1.0f, 1.0f, 3.0f});
  Seconds(2.0);
  // The volumes are 1 at x = -2 and 3 at x = 2, so the centre is (1 x -2 + 3 x 2) / 4 = 1.
  EXPECT_NEAR(body.centerOfMass().x, 1.0f, 1e-4f);
  EXPECT_GT(bell.transform.up().y, 0.999f);
  // Both boxes are 1 high and level with the body's origin, so it rests half a unit above the
  // ground.
  EXPECT_NEAR(bell.transform.position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace trailhead::testing
