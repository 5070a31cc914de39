/*
 * Gives the physics tests a running engine with a physics world, helpers that build objects and
 * advance time, and a component that turns contact callbacks into text lines. Objects are made
 * first, frames then run the simulation, and the callbacks append to one log that the tests count.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace trailhead::testing {

/// Writes "<label>.enter:<other object>", ".exit:" and ".hit:<object>#<tag>" to a shared log.
class ContactLog : public engine::Component {
 public:
  ContactLog(std::vector<std::string>* log, std::string label)
      : log_(log), label_(std::move(label)) {}
  void OnTriggerEnter(physics::Collider& other) override {
    log_->push_back(label_ + ".enter:" + other.gameObject().name);
  }
  void OnTriggerExit(physics::Collider& other) override {
    log_->push_back(label_ + ".exit:" + other.gameObject().name);
  }
  void OnCollisionEnter(physics::Collision& collision) override {
    log_->push_back(label_ + ".hit:" + collision.gameObject().name + "#" +
                    collision.gameObject().tag);
  }

 private:
  // Not owned. The log must outlive the component, which holds for the fixture's own log because
  // it is declared before the engine.
  std::vector<std::string>* log_;
  std::string label_;
};

/// An engine with a physics world and one empty scene.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine.AddSystem(&world);
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
  }
  // The world is taken out of the engine while both still exist; the members are destroyed after
  // this body has run.
  ~PhysicsTest() override { engine.RemoveSystem(&world); }

  void Seconds(double seconds, double framesPerSecond = 60.0) {
    // Rounding keeps a product that lands just below a whole number from losing a frame: 0.1 s at
    // 60 frames a second is 6 frames.
    const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    for (int i = 0; i < frames; ++i) engine.Frame(1.0 / framesPerSecond);
  }

  // The position is local when a parent is given and in world space otherwise.
  engine::GameObject& Make(const std::string& name, const glm::vec3& position,
                           engine::GameObject* parent = nullptr) {
    engine::GameObject& object = engine.CreateObject(name, parent);
    if (parent != nullptr) {
      object.transform.SetLocalPosition(position);
    } else {
      object.transform.SetPosition(position);
    }
    return object;
  }

  physics::BoxCollider& Box(engine::GameObject& object, const glm::vec3& size,
                            bool trigger = false) {
    auto& box = object.AddComponent<physics::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }

  /// A static slab whose top face lies at y = 0.
  engine::GameObject& Ground(const std::string& tag = "Ground") {
    engine::GameObject& ground = Make("Ground", {0.0f, -0.5f, 0.0f});
    ground.tag = tag;
    Box(ground, {100.0f, 1.0f, 100.0f});
    return ground;
  }

  // Counts whole-line matches over everything logged since the test began; the log is not cleared
  // between steps.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& line : log) n += line == entry ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order: the engine goes first, while the world and the log
  // still exist.
  std::vector<std::string> log;
  physics::PhysicsWorld world;
  engine::Engine engine;
};

}  // namespace trailhead::testing
