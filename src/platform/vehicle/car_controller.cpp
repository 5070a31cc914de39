/*
 * Drives a car by putting a Bullet raycast vehicle on the object's Rigidbody. SetInput just stores
 * clamped controls, which hold until the next call; FixedUpdate makes sure the vehicle exists,
 * then turns them into wheel forces, brakes, steering, drag and anti-roll forces. Update poses the
 * wheel objects from the suspension and spin that Bullet reports. SetTuning and SetWheel mark the
 * vehicle for rebuilding, which EnsureVehicle does in a later fixed step, as it does when the
 * physics world or the Bullet body has changed.
 */
#include "platform/vehicle/car_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/physics/physics_detail.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace trailhead::vehicle {
namespace {

using physics::detail::ToBt;
using physics::detail::ToGlm;

constexpr float KmhPerMps = 3.6f;
// Full reverse throttle pulls with this part of the engine force: 8000 N forwards becomes 4800 N
// backwards.
constexpr float ReverseForceShare = 0.6f;
// The order matters: even indexes sit at negative x and odd ones at positive x, 0 and 1 are the
// front pair, 4 and 5 the middle axle. IsFront, DefaultWheelCentre and the pairs in ApplyAntiRoll
// rely on it.
constexpr std::array<const char*, 6> WheelNames = {"WheelFL", "WheelFR", "WheelRL",
                                                   "WheelRR", "WheelML", "WheelMR"};

bool IsFront(int wheel) { return wheel < 2; }

// Wheel rays see what the chassis collides with: solid shapes on the layers it meets, never
// triggers or its own shapes.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(physics::PhysicsWorld& world, physics::Rigidbody& chassis)
      : world_(world), chassis_(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    physics::RaycastHit hit;
    const unsigned mask = world_.CollisionMask(chassis_.gameObject().layer);
    const btCollisionObject* object =
        world_.CastSolidRay(ToGlm(from), ToGlm(to), mask, &chassis_, &hit);
    if (object == nullptr) return nullptr;
    const btRigidBody* ground = btRigidBody::upcast(object);
    // Ground that is a collision object but no rigid body is reported as Bullet's shared fixed
    // body, because a null result would mean that the ray hit nothing.
    if (ground == nullptr) ground = &btTypedConstraint::getFixedBody();
    const float length = (to - from).length();
    result.m_hitPointInWorld = ToBt(hit.point);
    result.m_hitNormalInWorld = ToBt(hit.normal);
    // Bullet wants the share of the ray's length: a hit 0.6 m along a 0.8 m ray gives 0.75. A ray
    // of zero length gives 0 instead of a division by zero.
    result.m_distFraction = length > 0.0f ? hit.distance / length : 0.0f;
    return const_cast<btRigidBody*>(ground);
  }

 private:
  physics::PhysicsWorld& world_;
  physics::Rigidbody& chassis_;
};

// Rest position in chassis space, with +z forwards. A 1.6 m track and a 2.6 m wheelbase put wheel
// 0 at x -0.8, z 1.3 and wheel 3 at x 0.8, z -1.3.
glm::vec3 DefaultWheelCentre(const VehicleTuning& tuning, int wheel) {
  const float x = (wheel % 2 == 0 ? -0.5f : 0.5f) * tuning.trackWidthM;
  const float z =
      wheel >= 4 ? tuning.middleAxleZM : (IsFront(wheel) ? 0.5f : -0.5f) * tuning.wheelbaseM;
  return {x, tuning.axleHeightM, z};
}

}  // namespace

CarController::CarController() = default;

CarController::~CarController() { DropVehicle(); }

void CarController::Awake() {
  physics::Rigidbody* body = gameObject().GetComponent<physics::Rigidbody>();
  // A Rigidbody already on the object is reused, but its mass, centre of mass and sleep threshold
  // are overwritten below.
  if (body == nullptr) body = &gameObject().AddComponent<physics::Rigidbody>();
  body_ = body;
  body->SetMass(tuning_.massKg);
  body->SetCenterOfMass({0.0f, tuning_.centerOfMassHeightM, 0.0f});
  // A parked car must still answer its controls at once.
  body->SetSleepThreshold(0.0f);
  EnsureWheels();
}

// Works before Awake too: with no body yet, the values are stored and Awake applies them. The
// Bullet wheels get their settings when they are added, hence the rebuild.
void CarController::SetTuning(const VehicleTuning& tuning) {
  tuning_ = tuning;
  rebuild_ = true;
  if (physics::Rigidbody* body = body_.get()) {
    body->SetMass(tuning_.massKg);
    body->SetCenterOfMass({0.0f, tuning_.centerOfMassHeightM, 0.0f});
  }
  for (int i = 0; i < static_cast<int>(wheels_.size()); ++i) {
    Wheel& slot = wheels_[static_cast<std::size_t>(i)];
    // Wheels handed in through SetWheel keep their place; those made here follow the new track and
    // wheelbase.
    if (!slot.created || !slot.object) continue;
    slot.restCentre = DefaultWheelCentre(tuning_, i);
    slot.object->transform.SetLocalPosition(slot.restCentre);
  }
}

void CarController::SetWheel(WheelPosition position, engine::GameObject* wheel) {
  Wheel& slot = wheels_[static_cast<std::size_t>(position)];
  slot.object = wheel;
  slot.created = false;
  slot.lastSteer = 0.0f;
  slot.lastRoll = 0.0f;
  // The rest is kept in chassis space, so it stays valid as the car moves. Before Awake there is
  // no body_, and measuring is left to EnsureWheels. A null wheel empties the slot, which the next
  // rebuild fills with a default wheel if the car uses it.
  if (wheel != nullptr && body_)
    slot.restCentre = transform().InverseTransformPoint(wheel->transform.position());
  rebuild_ = true;
}

engine::Transform* CarController::wheel(WheelPosition position) const {
  engine::GameObject* object = wheels_[static_cast<std::size_t>(position)].object.get();
  return object != nullptr ? &object->transform : nullptr;
}

// Fills empty slots with new child objects at their default centres. Unless missingOnly is set, it
// also measures the rest of existing wheels again from where they are now, which is right only
// while they stand at rest.
void CarController::EnsureWheels(bool missingOnly) {
  for (int i = 0; i < wheelCount(); ++i) {
    Wheel& slot = wheels_[static_cast<std::size_t>(i)];
    if (slot.object && missingOnly) continue;
    if (!slot.object) {
      engine::GameObject& created =
          engine::GameObject::Create(WheelNames[static_cast<std::size_t>(i)], &gameObject());
      created.transform.SetLocalPosition(DefaultWheelCentre(tuning_, i));
      slot.object = &created;
      slot.created = true;
    }
    // Goes through world space, so a wheel nested deeper than a direct child is measured correctly
    // as well.
    slot.restCentre = transform().InverseTransformPoint(slot.object->transform.position());
  }
}

void CarController::SetInput(float steer, float throttle, float brake, bool handbrake) {
  steer_ = std::clamp(steer, -1.0f, 1.0f);
  throttle_ = std::clamp(throttle, -1.0f, 1.0f);
  brake_ = std::clamp(brake, 0.0f, 1.0f);
  handbrake_ = handbrake;
}

physics::Rigidbody& CarController::rigidbody() { return *body_; }

// The world is held by a raw pointer, so its lifetime token is checked before detaching. The
// vehicle is destroyed before the raycaster, to which it keeps a pointer.
void CarController::DropVehicle() {
  if (vehicle_ != nullptr && world_ != nullptr && !worldLife_.expired())
    world_->DetachAction(*vehicle_);
  vehicle_.reset();
  raycaster_.reset();
  vehicleBody_ = nullptr;
  world_ = nullptr;
}

bool CarController::EnsureVehicle() {
  physics::Rigidbody* body = body_.get();
  if (body == nullptr) {
    DropVehicle();
    return false;
  }
  physics::PhysicsWorld* world = body->world();
  if (world == nullptr) return false;
  // A new world could have the address of a destroyed one, so comparing pointers is not enough and
  // the lifetime token is checked too.
  if (world != world_ || worldLife_.expired()) DropVehicle();
  world->SyncStructure();
  btRigidBody* chassis = physics::PhysicsWorld::BulletBody(*body);
  if (chassis == nullptr) return false;
  // A changed chassis pointer means that the Rigidbody has another Bullet body, while the old
  // vehicle still refers to the former one.
  if (vehicle_ != nullptr && !rebuild_ && chassis == vehicleBody_) return true;
  DropVehicle();
  // A tuning that turned six-wheeled after the car woke still needs its middle pair; the
  // wheels it has may stand off their rest by now, so they keep the rest they were given.
  EnsureWheels(true);

  // The floor of 1 kg keeps the divisions below finite. At 1400 kg, a spring of 35000 N/m becomes
  // 25.
  const float mass = std::max(tuning_.massKg, 1.0f);
  btRaycastVehicle::btVehicleTuning wheelTuning;
  // Bullet's suspension values are per kilogram of chassis; ours are per wheel in SI units.
  wheelTuning.m_suspensionStiffness = tuning_.suspensionStiffnessNPerM / mass;
  wheelTuning.m_suspensionCompression = tuning_.suspensionCompressionDampingNsPerM / mass;
  wheelTuning.m_suspensionDamping = tuning_.suspensionReboundDampingNsPerM / mass;
  wheelTuning.m_maxSuspensionTravelCm = tuning_.suspensionTravelM * 100.0f;
  wheelTuning.m_frictionSlip = tuning_.gripSlip;
  // Caps each wheel's suspension force at four times the weight of the whole car: about 54900 N
  // for 1400 kg.
  wheelTuning.m_maxSuspensionForce = mass * 9.81f * 4.0f;
  raycaster_ = std::make_unique<WheelRaycaster>(*world, *body);
  vehicle_ = std::make_unique<btRaycastVehicle>(wheelTuning, chassis, raycaster_.get());
  // Axis indexes for right, up and forward: x, y and z.
  vehicle_->setCoordinateSystem(0, 1, 2);
  const glm::vec3 centerOfMass = body->centerOfMass();
  for (int i = 0; i < wheelCount(); ++i) {
    Wheel& slot = wheels_[static_cast<std::size_t>(i)];
    // Bullet hangs the wheel below this point, so it lies one rest length above the rest centre,
    // measured from the centre of mass, which is the Bullet body's origin. With a rest height of
    // 0.35, a rest length of 0.3 and a centre of mass at 0.5, y is 0.15.
    const glm::vec3 connection =
        slot.restCentre + glm::vec3(0.0f, tuning_.suspensionRestM, 0.0f) - centerOfMass;
    btWheelInfo& info = vehicle_->addWheel(ToBt(connection), btVector3(0.0f, -1.0f, 0.0f),
                                           btVector3(-1.0f, 0.0f, 0.0f), tuning_.suspensionRestM,
                                           tuning_.wheelRadiusM, wheelTuning, IsFront(i));
    info.m_rollInfluence = tuning_.rollInfluence;
    // New Bullet wheels start with no steering or rotation, so the remembered angles must match,
    // or the wheel objects would jump on the next Update.
    slot.lastSteer = 0.0f;
    slot.lastRoll = 0.0f;
  }
  world->AttachAction(*vehicle_, *body);
  world_ = world;
  worldLife_ = world->lifetime();
  vehicleBody_ = chassis;
  // Cleared only after success, so a request made while there was no chassis stays pending.
  rebuild_ = false;
  return true;
}

// Blends linearly from the full lock at rest to the high-speed lock at top speed. With 32 and 8
// degrees and a top speed of 160, 80 km/h gives 20 degrees.
float CarController::SteerLockDeg(float speedKmh) const {
  const float t = std::clamp(std::abs(speedKmh) / std::max(tuning_.topSpeedKmh, 1.0f), 0.0f, 1.0f);
  return tuning_.maxSteerDeg + (tuning_.highSpeedSteerDeg - tuning_.maxSteerDeg) * t;
}

// The force fades with the square of speed and reaches zero at the top speed: 8000 N becomes 6000
// N at half of it. Moving against the throttle counts as zero speed, so the full force is there to
// turn the car round. Reverse uses its own top speed and returns a negative force.
float CarController::DriveForce(float forwardKmh) const {
  if (throttle_ > 0.0f) {
    const float top = std::max(tuning_.topSpeedKmh, 1.0f);
    const float ratio = std::max(forwardKmh, 0.0f) / top;
    return tuning_.engineForceN * throttle_ * std::max(0.0f, 1.0f - ratio * ratio);
  }
  if (throttle_ < 0.0f) {
    const float top = std::max(tuning_.reverseTopSpeedKmh, 1.0f);
    const float ratio = std::max(-forwardKmh, 0.0f) / top;
    return tuning_.engineForceN * ReverseForceShare * throttle_ *
           std::max(0.0f, 1.0f - ratio * ratio);
  }
  return 0.0f;
}

void CarController::ApplyControls(float dt) {
  const float forward = forwardSpeedKmh();
  const float target = steer_ * SteerLockDeg(forward);
  // The wheels turn towards the target by at most this much per step: 120 degrees per second at
  // 0.02 s allows 2.4 degrees.
  const float step = tuning_.steerSpeedDegPerS * dt;
  steerDeg_ += std::clamp(target - steerDeg_, -step, step);
  const float drive = DriveForce(forward);
  // The same force and brakes spread over however many wheels there are.
  const int wheels = vehicle_->getNumWheels();
  const float count = static_cast<float>(wheels);
  const float drivenWheels = tuning_.allWheelDrive ? count : 2.0f;
  for (int i = 0; i < wheels; ++i) {
    const bool front = IsFront(i);
    // Bullet's brake is the largest impulse per step that a wheel may take to stop rolling.
    float brake = brake_ * tuning_.brakeForceN * dt / count;
    if (handbrake_ && !front) brake += tuning_.handbrakeForceN * dt / (count - 2.0f);
    float engineForce = (front && !tuning_.allWheelDrive) ? 0.0f : drive / drivenWheels;
    if (brake > 0.0f) {
      engineForce = 0.0f;  // Bullet only brakes a wheel that has no drive force
    } else if (engineForce == 0.0f) {
      // A wheel with neither brake nor drive gets rolling resistance as a light brake, so a
      // coasting car slows down.
      brake = tuning_.rollingResistanceN * dt / count;
    }
    vehicle_->applyEngineForce(engineForce, i);
    vehicle_->setBrake(brake, i);
    // Written on each step, so full grip returns as soon as the handbrake is released.
    vehicle_->getWheelInfo(i).m_frictionSlip =
        tuning_.gripSlip * (handbrake_ && !front ? tuning_.handbrakeGripFactor : 1.0f);
    if (front) vehicle_->setSteeringValue(glm::radians(steerDeg_), i);
  }
  physics::Rigidbody& body = *body_;
  const glm::vec3 velocity = body.velocity();
  // Drag grows with the square of speed and points against the motion: 0.4 kg/m at 30 m/s gives
  // 360 N.
  body.AddForce(-tuning_.airDragKgPerM * glm::length(velocity) * velocity);
}

void CarController::ApplyAntiRoll() {
  physics::Rigidbody& body = *body_;
  const glm::vec3 up = transform().up();
  for (int left = 0; left + 1 < vehicle_->getNumWheels(); left += 2) {
    const btWheelInfo& l = vehicle_->getWheelInfo(left);
    const btWheelInfo& r = vehicle_->getWheelInfo(left + 1);
    // Compression is how much shorter than its rest length the suspension is; a wheel in the air
    // counts as zero. Lengths of 0.2 and 0.28 with a rest of 0.3 differ by 0.08, which at 10000
    // N/m makes 800 N.
    auto compression = [this](const btWheelInfo& w) {
      return w.m_raycastInfo.m_isInContact
                 ? tuning_.suspensionRestM - w.m_raycastInfo.m_suspensionLength
                 : 0.0f;
    };
    // The bar lifts the more compressed side and pulls the other down.
    const float force = (compression(l) - compression(r)) * tuning_.antiRollNPerM;
    if (force == 0.0f) continue;
    // A side without ground contact gets no force.
    if (l.m_raycastInfo.m_isInContact)
      body.AddForceAtPosition(up * force, ToGlm(l.m_raycastInfo.m_hardPointWS));
    if (r.m_raycastInfo.m_isInContact)
      body.AddForceAtPosition(-up * force, ToGlm(r.m_raycastInfo.m_hardPointWS));
  }
}

void CarController::FixedUpdate() {
  if (!EnsureVehicle()) return;
  const float dt = engine::Time::fixedDeltaTime();
  ApplyControls(dt);
  ApplyAntiRoll();
}

void CarController::Update() {
  // While the body is not simulated, the wheel objects are left as they are.
  if (vehicle_ != nullptr && body_ && body_->isSimulated()) UpdateWheelVisuals();
}

void CarController::OnDisable() {
  // The vehicle stays attached to the world while this component is disabled, so the last drive
  // force and brake would go on acting if they were not cleared.
  if (vehicle_ == nullptr) return;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    vehicle_->applyEngineForce(0.0f, i);
    vehicle_->setBrake(0.0f, i);
  }
}

void CarController::UpdateWheelVisuals() {
  // 64 whole turns in radians, so taking it off leaves the wheel's pose unchanged while keeping
  // the angle small enough for float precision.
  constexpr float Wrap = 2.0f * 3.14159265358979f * 64.0f;
  engine::Transform& chassis = transform();
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    Wheel& slot = wheels_[static_cast<std::size_t>(i)];
    engine::GameObject* object = slot.object.get();
    if (object == nullptr) continue;
    btWheelInfo& info = vehicle_->getWheelInfo(i);
    // A compressed spring lifts the wheel: a rest of 0.3 and a length of 0.22 raise it by 0.08.
    const float rise = tuning_.suspensionRestM - info.m_raycastInfo.m_suspensionLength;
    engine::Transform& wheel = object->transform;
    wheel.SetPosition(chassis.TransformPoint(slot.restCentre + glm::vec3(0.0f, rise, 0.0f)));
    // Turn by what changed since the last frame, about the chassis' axes, so that turns
    // other code gives the wheel stay.
    const glm::quat steerNow = glm::angleAxis(info.m_steering, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat steerBefore = glm::angleAxis(slot.lastSteer, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat roll =
        glm::angleAxis(info.m_rotation - slot.lastRoll, glm::vec3(1.0f, 0.0f, 0.0f));
    // Read from right to left: undo the last steering, roll about the x axis, then steer by the
    // new angle. Rolling between the two keeps the spin about the wheel's own axle.
    wheel.SetLocalRotation(steerNow * roll * glm::inverse(steerBefore) * wheel.localRotation());
    slot.lastSteer = info.m_steering;
    if (std::abs(info.m_rotation) > Wrap) info.m_rotation -= std::copysign(Wrap, info.m_rotation);
    // Stored after the wrap, so the next difference does not contain the 64 turns.
    slot.lastRoll = info.m_rotation;
  }
}

// Height of the car's origin above the ground that leaves its lowest wheel 5 cm clear: a rest
// height of 0.35 and a radius of 0.4 give 0.1. As lowest starts at 0, the result is at least 0.05.
float CarController::GroundClearance() const {
  float lowest = 0.0f;
  for (int i = 0; i < wheelCount(); ++i)
    lowest =
        std::min(lowest, wheels_[static_cast<std::size_t>(i)].restCentre.y - tuning_.wheelRadiusM);
  return -lowest + 0.05f;
}

void CarController::ResetUpright() {
  engine::Transform& t = transform();
  const glm::vec3 forward = t.forward();
  const glm::vec3 up = t.up();
  glm::vec2 heading(forward.x, forward.z);
  // Nose straight up or down: the roof (or the floor) points along the old heading.
  if (glm::length(heading) < 0.2f)
    heading = (forward.y > 0.0f ? -1.0f : 1.0f) * glm::vec2(up.x, up.z);
  if (glm::length(heading) < 1e-4f) heading = glm::vec2(0.0f, 1.0f);
  // With x first, atan2 measures the angle from +z about the y axis: a heading along +x gives 90
  // degrees.
  const glm::quat upright =
      glm::angleAxis(std::atan2(heading.x, heading.y), glm::vec3(0.0f, 1.0f, 0.0f));
  glm::vec3 position = t.position() + glm::vec3(0.0f, tuning_.resetLiftM, 0.0f);
  physics::Rigidbody* body = body_.get();
  if (physics::PhysicsWorld* world = body != nullptr ? body->world() : nullptr) {
    physics::RaycastHit hit;
    const unsigned mask = world->CollisionMask(gameObject().layer);
    // Starting 4 units above finds ground that the car has sunk into. The height can only be
    // raised by a hit; over a gap the car just keeps its lift.
    if (world->CastSolidRay(position + glm::vec3(0.0f, 4.0f, 0.0f),
                            position - glm::vec3(0.0f, 20.0f, 0.0f), mask, body, &hit))
      position.y = std::max(position.y, hit.point.y + GroundClearance());
  }
  t.SetPositionAndRotation(position, upright);
  if (body != nullptr) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  // Clears the old spring compression, which belongs to the pose before the reset.
  if (vehicle_ != nullptr) vehicle_->resetSuspension();
  steerDeg_ = 0.0f;
  // Raised before the event, so listeners already see the new count.
  ++resetCount_;
  onReset.Invoke();
}

// Negative when rolling backwards; sideways sliding adds nothing, so speedKmh leaves it out too.
float CarController::forwardSpeedKmh() const {
  const physics::Rigidbody* body = body_.get();
  if (body == nullptr) return 0.0f;
  return glm::dot(body->velocity(), transform().forward()) * KmhPerMps;
}

float CarController::speedKmh() const { return std::abs(forwardSpeedKmh()); }

// Contacts come from Bullet's last wheel update; the count is 0 until a vehicle has been built.
int CarController::groundedWheelCount() const {
  if (vehicle_ == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i)
    count += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return count;
}

bool CarController::isGrounded() const { return groundedWheelCount() > 0; }

}  // namespace trailhead::vehicle
