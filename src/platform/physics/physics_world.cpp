/*
 * Runs the simulation by keeping a Bullet world in step with the engine's transforms. Changes to
 * colliders and bodies mostly just set flags; a sync then rebuilds what is flagged and copies
 * changed poses into Bullet. A fixed step syncs, notes the start velocities, simulates, writes the
 * results back to the transforms and finally compares the touching pairs with those of the step
 * before to send events. Static solids and triggers get a collision object of their own, while
 * solid colliders under a body become children of its compound shape. Ray queries run against the
 * same Bullet world.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_detail.h"
#include "platform/physics/rigidbody.h"

namespace trailhead::physics {

using detail::BodyState;
using detail::ColliderState;
using detail::InfoOf;
using detail::ObjectInfo;
using detail::Placement;
using detail::Role;
using detail::ToBt;
using detail::ToGlm;

namespace detail {

// Mixes the address and the change count of each transform from this one up to the root, or up to
// `stop`. The address is mixed in so that a new parent shows even if its count equals that of the
// old one. If `stop` is not among the parents, the walk goes on to the root.
std::uint64_t ChainSignature(const engine::Transform& transform, const engine::Transform* stop) {
  constexpr std::uint64_t Prime = 1099511628211ull;
  std::uint64_t hash = 1469598103934665603ull;
  for (const engine::Transform* at = &transform; at != nullptr && at != stop; at = at->parent()) {
    hash = (hash ^ reinterpret_cast<std::uintptr_t>(at)) * Prime;
    hash = (hash ^ at->changeCount()) * Prime;
  }
  return hash;
}

}  // namespace detail

namespace {

// A trigger counts real overlaps only; solids count contacts up to a centimetre apart, so
// that a body resting on another keeps touching it.
constexpr float TriggerSlop = 0.0f;
constexpr float TouchSlop = 0.01f;

// Names a pair of touching colliders of one kind. The default comparison orders by a, then b, then
// trigger; the merge in DetectContacts needs both of its lists sorted in exactly this order.
struct PairKey {
  std::uintptr_t a = 0;
  std::uintptr_t b = 0;
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

// Puts the lower address first, so that a pair has the same key whichever way round Bullet reports
// its two objects.
PairKey MakeKey(const Collider* x, const Collider* y, bool trigger) {
  auto a = reinterpret_cast<std::uintptr_t>(x);
  auto b = reinterpret_cast<std::uintptr_t>(y);
  if (b < a) std::swap(a, b);
  return {a, b, trigger};
}

// Turns a stored address back into a pointer. This relies on Unregister dropping the pairs of a
// collider that leaves, so that the list does not keep addresses of colliders that are gone.
Collider* KeyCollider(std::uintptr_t address) { return reinterpret_cast<Collider*>(address); }

// Solves (1 - d)^Step = 1 / (1 + drag * Step) for d. With a drag of 1 and a step of 0.02 s that is
// 1 - 1.02^-50, about 0.63. Zero or negative drag gives no damping.
float DampingFromDrag(float drag) {
  // Bullet scales velocity by (1 - damping)^dt; match v / (1 + drag * dt) per 0.02 s step.
  constexpr float Step = engine::Clock::FixedStep;
  if (drag <= 0.0f) return 0.0f;
  return std::clamp(1.0f - std::pow(1.0f + drag * Step, -1.0f / Step), 0.0f, 1.0f);
}

// Compares without any tolerance, so even the smallest edit of a transform counts as a move. A
// quaternion and its negative count as different although they turn alike, which costs no more
// than a needless teleport.
bool SamePose(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1) {
  return p0 == p1 && r0.x == r1.x && r0.y == r1.y && r0.z == r1.z && r0.w == r1.w;
}

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

Pose WorldPose(const engine::Transform& transform) {
  return {transform.position(), transform.rotation()};
}

}  // namespace

// ---------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  // Bullet asks this when the bounds of two objects start to overlap and then keeps the pair. A
  // later change of layers, roles or masks is therefore not seen until one of the objects is taken
  // out and added again. Objects without an ObjectInfo pair with nothing.
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const ObjectInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
      const ObjectInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
      return a != nullptr && b != nullptr && impl->ShouldPair(*a, *b);
    }
  };

  // A Bullet action tied to a body; neither is owned here. The entry stays listed while the body
  // is out of the world, and `inWorld` tells whether Bullet holds the action right now, so that it
  // is not added or removed twice.
  struct Action {
    btActionInterface* action = nullptr;
    Rigidbody* body = nullptr;
    bool inWorld = false;
  };

  // The order of the values is the order of delivery, because DetectContacts sorts the events by
  // them.
  enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter };
  // The colliders are held as Refs and checked again on delivery, since the handler of an earlier
  // event may have destroyed or disabled either of them.
  struct PendingEvent {
    EventKind kind = EventKind::TriggerEnter;
    engine::Ref<Collider> a;
    engine::Ref<Collider> b;
    Collision onA;  // what a's side receives; b's side gets the mirror
    Collision onB;
  };

  // One contact point, given by its place in a manifold. It holds good only until Bullet next
  // updates its manifolds, so samples are used up within one DetectContacts call.
  struct Sample {
    PairKey key;
    const btPersistentManifold* manifold = nullptr;
    int point = 0;
  };

  explicit Impl(PhysicsWorld& owner) : self(owner) {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static solids are most of a level and never move on their own: their bounds are
    // refreshed where they are placed or moved (SyncOwn), not by Bullet at every step.
    world.setForceUpdateAllAabbs(false);
    masks.fill(AllLayers);
  }

  // Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, cleared
  // when made: megabytes written at every start for a level that touches a few hundred at
  // most. Past the pools Bullet takes memory from the heap, so the simulation is the same.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }

  PhysicsWorld& self;
  // `world` is given the addresses of the configuration, dispatcher, broadphase and solver, so
  // these must be declared before it. Members are destroyed in reverse order, which lets the four
  // outlive it.
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
  // Bit j of masks[i] is set when layers i and j meet. LayersMeet reads one side only, so both
  // halves of the table have to be changed together.
  std::array<unsigned, Layers::Count> masks{};
  // Registered colliders, not owned, in order of registration. That order carries over to the
  // children of a compound and so decides which collider gives a body its friction and bounciness.
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Action> actions;
  std::vector<PairKey> contacts;             // sorted: the pairs touching after the last step
  std::vector<engine::Transform*> movedOwn;  // own colliders' transforms synced in this pass
  // Set when a collider must be placed or a body built again; the next sync then calls Rebuild.
  bool structureDirty = false;
  bool warnedConcave = false;

  // --- Filtering ---

  bool LayersMeet(int a, int b) const {
    // A layer number outside the table meets everything, which also keeps the shift and the array
    // access below within range.
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return true;
    return (masks[static_cast<std::size_t>(a)] & (1u << b)) != 0;
  }

  static bool InMask(unsigned mask, int layer) {
    if (layer < 0 || layer >= Layers::Count) return true;
    return (mask & (1u << layer)) != 0;
  }

  // Two parts of the same body do not meet, which also covers a trigger and the body it rides on.
  // A trigger needs a body on at least one side, so static triggers and static solids do not pair
  // with each other. Between solids at least one side must be a dynamic body: kinematic against
  // static, or against kinematic, gives no contact.
  bool ShouldPair(const ObjectInfo& a, const ObjectInfo& b) const {
    if (a.body != nullptr && a.body == b.body) return false;
    if (!LayersMeet(a.layer, b.layer)) return false;
    const bool aTrigger = a.role == Role::Trigger;
    const bool bTrigger = b.role == Role::Trigger;
    if (aTrigger || bTrigger) {
      if (a.body == nullptr && b.body == nullptr) return false;
      if (self.triggersIgnoreTerrain_ && ((aTrigger && b.terrain) || (bTrigger && a.terrain)))
        return false;
      // Each trigger's mask is tested against the layer of the other side, so two triggers meet
      // only if both masks allow it.
      if (aTrigger && !InMask(a.triggerMask, b.layer)) return false;
      if (bTrigger && !InMask(b.triggerMask, a.layer)) return false;
      return true;
    }
    const bool aDynamic = a.role == Role::Body && !a.kinematic;
    const bool bDynamic = b.role == Role::Body && !b.kinematic;
    return aDynamic || bDynamic;
  }

  // --- Placement ---

  Rigidbody* FindOwner(const Collider& collider) const {
    // The nearest body wins, beginning with the collider's own object. A body that is not
    // registered in this world is passed over, so the collider may join one further up or end up
    // static.
    for (const engine::GameObject* at = &collider.gameObject(); at != nullptr; at = at->parent()) {
      for (const auto& component : at->components()) {
        auto* body = dynamic_cast<Rigidbody*>(component.get());
        if (body != nullptr && body->world_ == &self) return body;
      }
    }
    return nullptr;
  }

  // Drops mirroring: a scale of (-2, 1, 1) gives the same shape as (2, 1, 1).
  static glm::vec3 AbsoluteScale(const engine::Transform& transform) {
    return glm::abs(transform.lossyScale());
  }

  // Takes the scale the shape was built at, not the current one, so that the offset and the shape
  // fit together. The offset is scaled already and only needs turning into world space.
  static btTransform OwnPose(const Collider& collider) {
    const Pose pose = WorldPose(collider.transform());
    const glm::vec3 offset = collider.ShapeOffset(collider.state_->builtScale);
    return ToBt(pose.position + pose.rotation * offset, pose.rotation);
  }

  // Forgets the pairs of this collider without sending a leave. A pair that still touches after
  // the next step is then reported as new.
  void DropContacts(const Collider& collider) {
    const auto address = reinterpret_cast<std::uintptr_t>(&collider);
    std::erase_if(contacts,
                  [address](const PairKey& k) { return k.a == address || k.b == address; });
  }

  // The actions go before the body, so that none is left running on a body the world no longer
  // holds. They stay in the list, and BuildBody adds them again. Does nothing if the body is
  // already out.
  void RemoveBodyFromWorld(Rigidbody& body) {
    BodyState& state = *body.state_;
    if (!state.inWorld) return;
    for (Action& action : actions) {
      if (action.body == &body && action.inWorld) {
        world.removeAction(action.action);
        action.inWorld = false;
      }
    }
    world.removeRigidBody(state.body.get());
    state.inWorld = false;
  }

  // Takes the compound apart while the shapes of its children still exist, because it holds plain
  // pointers to them. The empty shape is put in first so that the Bullet body is not left pointing
  // at a freed compound. The children keep their placement and owner, which is how BuildBody finds
  // them again.
  void ClearCompound(Rigidbody& body) {
    BodyState& state = *body.state_;
    RemoveBodyFromWorld(body);
    state.body->setCollisionShape(&state.empty);
    state.compound.reset();
    for (Collider* child : state.children) child->state_->childIndex = -1;
    state.children.clear();
    state.childSignatures.clear();
    state.dirty = true;
    structureDirty = true;
  }

  // Takes a collider out of the world. Its contacts are forgotten (so that overlaps report
  // anew) unless it is only being rebuilt in the same role.
  void Detach(Collider& collider, bool keepContacts = false) {
    ColliderState& state = *collider.state_;
    if (state.placement == Placement::Own && state.object != nullptr) {
      // Static solids were added as rigid bodies and triggers as plain collision objects, so each
      // kind leaves by its own call. The object may be freed only after that.
      if (auto* rigid = btRigidBody::upcast(state.object.get())) {
        world.removeRigidBody(rigid);
      } else {
        world.removeCollisionObject(state.object.get());
      }
      state.object.reset();
    } else if (state.placement == Placement::Compound && state.owner != nullptr &&
               state.owner->state_ != nullptr) {
      // The compound points at this shape: take it apart now, rebuild it at the next sync.
      ClearCompound(*state.owner);
    }
    state.placement = Placement::None;
    state.owner = nullptr;
    state.childIndex = -1;
    if (!keepContacts) DropContacts(collider);
  }

  // Expects a built shape and no earlier object in the world; Place detaches first. `rider` is the
  // body a trigger moves with and is null for a static solid. Kept in the info, it lets ShouldPair
  // turn down the pair of a trigger and its own body.
  void CreateOwnObject(Collider& collider, Rigidbody* rider) {
    ColliderState& state = *collider.state_;
    const engine::GameObject& object = collider.gameObject();
    state.info = ObjectInfo{};
    state.info.collider = &collider;
    state.info.body = rider;
    state.info.layer = object.layer;
    state.info.terrain = collider.isTerrain() || object.layer == Layers::Terrain;
    btCollisionShape* shape = state.built->shape.get();
    if (collider.isTrigger_) {
      state.info.role = Role::Trigger;
      state.info.triggerMask = collider.triggerLayers_;
      state.object = std::make_unique<btCollisionObject>();
      state.object->setCollisionShape(shape);
      // Kinematic so that Bullet keeps its bounds current while it rides a body.
      state.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                      (rider != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                        : btCollisionObject::CF_STATIC_OBJECT));
      state.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      state.info.role = Role::Static;
      // A mass of zero makes the body static for Bullet. It gets no motion state because SyncOwn
      // sets its pose directly.
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
      info.m_friction = collider.material_.friction;
      info.m_restitution = collider.material_.bounciness;
      state.object = std::make_unique<btRigidBody>(info);
    }
    // The info and the pose must be set before the object is added: adding computes its bounds and
    // can start pairs at once, and the pair filter reads the info for each of them.
    state.object->setUserPointer(&state.info);
    state.object->setWorldTransform(OwnPose(collider));
    if (auto* rigid = btRigidBody::upcast(state.object.get())) {
      world.addRigidBody(rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else {
      world.addCollisionObject(state.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    }
    state.signature = detail::ChainSignature(collider.transform());
    state.placement = Placement::Own;
  }

  // Compares how the collider is placed with how it should be, and places it anew if anything
  // differs. A trigger gets its own object even below a body, while a solid below a body joins the
  // compound. A concave solid below a dynamic body is not placed at all.
  void Place(Collider& collider) {
    ColliderState& state = *collider.state_;
    Rigidbody* owner = FindOwner(collider);
    const glm::vec3 scale = AbsoluteScale(collider.transform());
    const bool needShape = state.built == nullptr || state.shapeDirty || scale != state.builtScale;
    Placement want = Placement::Own;
    if (!collider.isTrigger_ && owner != nullptr) {
      want = Placement::Compound;
      if (collider.concave() && !owner->isKinematic_) {
        want = Placement::None;
        if (!warnedConcave) {
          engine::Log::Warning("physics: a triangle mesh or terrain collider on a dynamic body (" +
                               collider.gameObject().name + ") is ignored");
          warnedConcave = true;
        }
      }
    }
    // A collider without a placement does not count as unchanged, so each rebuild tries it again,
    // for instance after its body has become kinematic.
    const bool sameRole = state.placement != Placement::None && want == state.placement &&
                          owner == state.owner && collider.isTrigger_ == state.placedAsTrigger;
    const bool unchanged =
        sameRole && !needShape && !state.replace && collider.gameObject().layer == state.info.layer;
    if (unchanged) return;
    // A new shape or material in the same role keeps the contacts, so a pair that goes on touching
    // is not reported a second time. A change of role or owner forgets them.
    Detach(collider, sameRole);
    state.replace = false;
    if (needShape) {
      // This frees the old shape, so it has to come after Detach: until then a Bullet object or a
      // compound may still point at it.
      state.built = collider.BuildShape(scale);
      state.builtScale = scale;
      state.shapeDirty = false;
    }
    state.placedAsTrigger = collider.isTrigger_;
    state.info.layer = collider.gameObject().layer;
    // A collider may come without a shape, as an empty mesh does. It then stays registered but
    // takes no part in the world.
    if (state.built == nullptr || state.built->shape == nullptr || want == Placement::None) return;
    if (want == Placement::Own) {
      CreateOwnObject(collider, collider.isTrigger_ ? owner : nullptr);
      state.owner = collider.isTrigger_ ? owner : nullptr;
    } else {
      // Here the collider is only assigned to its body. BuildBody adds the shape to the compound
      // later in the same pass, because the body is now dirty.
      state.placement = Placement::Compound;
      state.owner = owner;
      owner->state_->dirty = true;
    }
  }

  // --- Bodies ---

  struct ChildPart {
    Collider* collider = nullptr;
    btTransform local;  // in the body object's frame, before the centre-of-mass shift
    float mass = 0.0f;
  };

  // The lower limit keeps the total volume above zero, so that the mass shares in BuildBody can be
  // divided out even when a shape reports no volume.
  static float Volume(const Collider& collider) {
    return std::max(collider.state_->built->volume, 1e-6f);
  }

  // Builds a body from the colliders that Place has assigned to it: first their poses in the
  // body's frame, then the mass shares and the centre of mass, then the compound and its inertia.
  // The body is out of the world meanwhile and goes back in once all of this is set.
  void BuildBody(Rigidbody& body) {
    BodyState& state = *body.state_;
    RemoveBodyFromWorld(body);
    const Pose pose = WorldPose(body.transform());
    const glm::quat inverse = glm::inverse(pose.rotation);

    std::vector<ChildPart> parts;
    float totalVolume = 0.0f;
    for (Collider* collider : colliders) {
      ColliderState& cs = *collider->state_;
      if (cs.placement != Placement::Compound || cs.owner != &body) continue;
      const Pose child = WorldPose(collider->transform());
      const glm::vec3 origin =
          child.position + child.rotation * collider->ShapeOffset(cs.builtScale);
      ChildPart part;
      part.collider = collider;
      // Undoes only the position and rotation of the body's object. Scale stays in, because shapes
      // and offsets are already in scaled metres.
      part.local = ToBt(inverse * (origin - pose.position), inverse * child.rotation);
      parts.push_back(part);
      totalVolume += Volume(*collider);
    }

    const float mass = std::max(body.mass_, 1e-4f);
    glm::vec3 centroid(0.0f);
    for (ChildPart& part : parts) {
      // Shares the mass by volume, as if all parts had the same density. In a body of 1000 kg,
      // parts of 3 and 1 cubic metres get 750 and 250 kg, and the centroid lies a quarter of the
      // way from the first part's origin to the second's. Without parts the loop does not run and
      // nothing is divided by the zero total.
      part.mass = mass * Volume(*part.collider) / totalVolume;
      centroid += ToGlm(part.local.getOrigin()) * (part.mass / mass);
    }
    // Bullet turns a body about the origin of its frame. That origin is therefore moved to the
    // centre of mass, and each child is shifted back by the same amount below. A centre set by
    // hand wins over the computed one.
    state.centerOfMass =
        body.customCenterOfMass_.value_or(parts.empty() ? glm::vec3(0.0f) : centroid);
    const btVector3 shift = ToBt(state.centerOfMass);

    btVector3 inertia(0.0f, 0.0f, 0.0f);
    state.compound.reset();
    state.children.clear();
    state.childSignatures.clear();
    if (!parts.empty()) {
      state.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
      for (ChildPart& part : parts) {
        btTransform local = part.local;
        local.setOrigin(local.getOrigin() - shift);
        btCollisionShape* shape = part.collider->state_->built->shape.get();
        // The child numbers of the compound, `children` and `childSignatures` must run in step:
        // ColliderFor and SyncChildren use an index of one to look into the others.
        part.collider->state_->childIndex = state.compound->getNumChildShapes();
        state.compound->addChildShape(local, shape);
        state.children.push_back(part.collider);
        // The chain stops short of the body's own transform, so a body that moves as a whole does
        // not make its children look moved.
        state.childSignatures.push_back(
            detail::ChainSignature(part.collider->transform(), &body.transform()));
        inertia += ChildInertia(*shape, part.mass, local);
      }
    } else {
      // A body without colliders still falls and turns like a small solid ball.
      inertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * mass);
    }
    state.body->setCollisionShape(state.compound != nullptr
                                      ? static_cast<btCollisionShape*>(state.compound.get())
                                      : &state.empty);
    // ConfigureBody sets the info that the pair filter reads and PlaceBody the pose that the
    // bounds come from, so both must run before the body is added. PlaceBody also needs the centre
    // of mass found above.
    ConfigureBody(body, mass, inertia);
    PlaceBody(body, pose);
    world.addRigidBody(state.body.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    state.inWorld = true;
    state.dirty = false;
    // Bullet's vehicle divides by the chassis mass: it runs on dynamic bodies only.
    if (body.isKinematic_) return;
    for (Action& action : actions) {
      if (action.body == &body && !action.inWorld) {
        world.addAction(action.action);
        action.inWorld = true;
      }
    }
  }

  // Gives one child's share of the body's inertia about its centre of mass. Concave shapes yield
  // zero, which does no harm: Place lets them join kinematic bodies only, and ConfigureBody gives
  // those no inertia anyway.
  static btVector3 ChildInertia(btCollisionShape& shape, float mass, const btTransform& local) {
    if (shape.isConcave()) return btVector3(0.0f, 0.0f, 0.0f);
    btVector3 principal(0.0f, 0.0f, 0.0f);
    shape.calculateLocalInertia(mass, principal);
    // Rotate the child's tensor into the body frame and shift it (parallel axes); the products
    // of inertia are dropped, so the body turns about its own axes.
    const btMatrix3x3& r = local.getBasis();
    btMatrix3x3 tensor = r.scaled(principal) * r.transpose();
    const btVector3 d = local.getOrigin();
    const float d2 = d.length2();
    // A part of 10 kg placed 2 m along x adds 10 * (4 - 4) = 0 about x and 10 * (4 - 0) = 40 about
    // y and about z.
    return btVector3(tensor[0][0] + mass * (d2 - d.x() * d.x()),
                     tensor[1][1] + mass * (d2 - d.y() * d.y()),
                     tensor[2][2] + mass * (d2 - d.z() * d.z()));
  }

  // Applies mass, motion settings, surface and mode to the Bullet body. Until it is updated near
  // the end, `placedKinematic` holds the mode of the last build, and comparing the two shows a
  // switch between kinematic and dynamic.
  void ConfigureBody(Rigidbody& body, float mass, const btVector3& inertia) {
    BodyState& state = *body.state_;
    btRigidBody& rigid = *state.body;
    const bool kinematic = body.isKinematic_;
    const bool released = state.placedKinematic && !kinematic;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    // Zero mass stands for an immovable body in Bullet, so contacts cannot push a kinematic one.
    rigid.setMassProps(kinematic ? 0.0f : mass, kinematic ? btVector3(0.0f, 0.0f, 0.0f) : inertia);
    rigid.updateInertiaTensor();
    ApplyMotionSettings(body);
    if (state.children.empty()) {
      rigid.setFriction(0.6f);
      rigid.setRestitution(0.0f);
    } else {
      // A Bullet body has a single surface for all its children, so the first one decides. A body
      // without children gets the default values of PhysicMaterial.
      rigid.setFriction(state.children.front()->material_.friction);
      rigid.setRestitution(state.children.front()->material_.bounciness);
    }
    if (kinematic) {
      rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // A threshold of zero or less keeps the body awake for good. The state has to be forced
      // because Bullet's plain setter does not leave DISABLE_DEACTIVATION, which a body that was
      // kinematic before still has.
      rigid.forceActivationState(body.sleepThreshold_ > 0.0f ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      rigid.activate(true);
    }
    // The stored velocities are used on the first placement and when a body stops being kinematic.
    // Any other rebuild leaves Bullet's own velocities alone, so that adding a collider does not
    // stop a moving body.
    if (released || !state.placedOnce) {
      rigid.setLinearVelocity(ToBt(body.velocity_));
      rigid.setAngularVelocity(ToBt(body.angularVelocity_));
    }
    if (kinematic && !state.placedKinematic) {
      rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
      rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Bullet has taken these over by now; clearing them keeps a later release from applying them a
    // second time.
    if (released) {
      body.velocity_ = glm::vec3(0.0f);
      body.angularVelocity_ = glm::vec3(0.0f);
    }
    state.placedKinematic = kinematic;
    state.placedOnce = true;
    state.info = ObjectInfo{};
    state.info.role = Role::Body;
    state.info.body = &body;
    state.info.kinematic = kinematic;
    state.info.layer = body.gameObject().layer;
    rigid.setUserPointer(&state.info);
  }

  void ApplyMotionSettings(Rigidbody& body) {
    btRigidBody& rigid = *body.state_->body;
    rigid.setDamping(DampingFromDrag(body.drag_), DampingFromDrag(body.angularDrag_));
    rigid.setSleepingThresholds(body.sleepThreshold_, body.sleepThreshold_ * 1.5f);
    int bodyFlags = rigid.getFlags();
    if (body.useGravity_) {
      rigid.setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
      rigid.setGravity(world.getGravity());
    } else {
      // Without this flag Bullet would replace the zero below with the world's gravity as soon as
      // the body is added.
      rigid.setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
      rigid.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    const unsigned c = body.constraints_;
    // A factor of 1 leaves an axis free and 0 freezes it, since Bullet multiplies the motion along
    // each axis by it.
    auto free = [c](unsigned flag) { return (c & flag) != 0 ? 0.0f : 1.0f; };
    rigid.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                    free(RigidbodyConstraints::FreezePositionY),
                                    free(RigidbodyConstraints::FreezePositionZ)));
    rigid.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                     free(RigidbodyConstraints::FreezeRotationY),
                                     free(RigidbodyConstraints::FreezeRotationZ)));
  }

  // Turns the object's pose into that of its centre of mass, which is what Bullet stores;
  // WriteBack does the reverse. An unrotated object at height 1 with its centre 0.5 above the
  // origin is at 1.5 in Bullet, and 1.5 - 0.5 = 1 goes back to the transform.
  static btTransform BodyPose(const BodyState& state, const Pose& pose) {
    return ToBt(pose.position + pose.rotation * state.centerOfMass, pose.rotation);
  }

  // Sets the interpolation pose along with the world pose, so that Bullet does not read the jump
  // as a velocity of a kinematic body. Recording the signature and pose as synced keeps the next
  // SyncBody from taking this placement for an outside change. The body's velocities stay as they
  // are.
  void PlaceBody(Rigidbody& body, const Pose& pose) {
    BodyState& state = *body.state_;
    const btTransform transform = BodyPose(state, pose);
    state.body->setWorldTransform(transform);
    state.body->setInterpolationWorldTransform(transform);
    state.motion.pose = transform;
    state.signature = detail::ChainSignature(body.transform());
    state.syncedPosition = pose.position;
    state.syncedRotation = pose.rotation;
  }

  // --- Structure and poses ---

  void Rebuild() {
    // Placing may take bodies apart again; a few passes settle every case.
    for (int pass = 0; pass < 4 && structureDirty; ++pass) {
      // Cleared before the work starts, so that a compound taken apart during this pass can ask
      // for another one.
      structureDirty = false;
      for (Collider* collider : std::vector<Collider*>(colliders)) Place(*collider);
      // All colliders are placed before any body is built, because BuildBody gathers the children
      // that Place has assigned.
      for (Rigidbody* body : bodies) {
        if (body->state_->dirty) BuildBody(*body);
      }
    }
  }

  // Brings changes made outside the simulation into Bullet. A kinematic body is set to its target
  // at every sync. A dynamic one is left to Bullet unless a move was requested or something other
  // than WriteBack has changed its pose.
  void SyncBody(Rigidbody& body) {
    BodyState& state = *body.state_;
    if (!state.inWorld) return;
    engine::Transform& transform = body.transform();
    if (body.gameObject().layer != state.info.layer) {
      state.dirty = true;
      structureDirty = true;
    }
    if (body.isKinematic_) {
      Pose pose = WorldPose(transform);
      if (body.movePosition_) pose.position = *body.movePosition_;
      if (body.moveRotation_) pose.rotation = *body.moveRotation_;
      const btTransform target = BodyPose(state, pose);
      // The interpolation pose is left where it was: Bullet takes the velocity of a kinematic body
      // from the distance between the two, and so can push what it meets. The requested targets
      // stay set until WriteBack, so a second sync before the step arrives at the same pose.
      state.motion.pose = target;
      state.body->setWorldTransform(target);
      world.updateSingleAabb(state.body.get());
    } else if (body.movePosition_ || body.moveRotation_) {
      Pose pose = WorldPose(transform);
      if (body.movePosition_) pose.position = *body.movePosition_;
      if (body.moveRotation_) pose.rotation = *body.moveRotation_;
      body.movePosition_.reset();
      body.moveRotation_.reset();
      transform.SetPositionAndRotation(pose.position, pose.rotation);
      // Reads the pose back from the transform instead of using the requested one, since a
      // parent's transform can round it. The recorded pose then equals what later syncs read.
      Teleport(body, WorldPose(transform));
    } else {
      const std::uint64_t signature = detail::ChainSignature(transform);
      // The signature is only a quick first test, as it also changes when the same pose is written
      // again. The body is moved, and thereby woken, only if the pose really differs.
      if (signature != state.signature) {
        const Pose pose = WorldPose(transform);
        state.signature = signature;
        if (!SamePose(pose.position, pose.rotation, state.syncedPosition, state.syncedRotation))
          Teleport(body, pose);
      }
    }
    SyncChildren(body);
  }

  // Wakes the body, since a sleeping one would hang in the air at its new place, and refreshes its
  // bounds so that a ray cast before the next step finds it there.
  void Teleport(Rigidbody& body, const Pose& pose) {
    BodyState& state = *body.state_;
    PlaceBody(body, pose);
    state.body->activate(true);
    world.updateSingleAabb(state.body.get());
  }

  // Moves children whose transforms have changed relative to the body, without building it again.
  // Mass shares, centre of mass and inertia stay as BuildBody left them.
  void SyncChildren(Rigidbody& body) {
    BodyState& state = *body.state_;
    if (state.compound == nullptr) return;
    const Pose pose = WorldPose(body.transform());
    const glm::quat inverse = glm::inverse(pose.rotation);
    bool moved = false;
    for (std::size_t i = 0; i < state.children.size(); ++i) {
      Collider& collider = *state.children[i];
      const std::uint64_t signature =
          detail::ChainSignature(collider.transform(), &body.transform());
      if (signature == state.childSignatures[i]) continue;
      state.childSignatures[i] = signature;
      // A new scale needs a new shape, so this child is left to the rebuild that follows in the
      // same Sync.
      if (AbsoluteScale(collider.transform()) != collider.state_->builtScale) {
        collider.state_->shapeDirty = true;
        structureDirty = true;
        continue;
      }
      const Pose child = WorldPose(collider.transform());
      const glm::vec3 origin =
          child.position + child.rotation * collider.ShapeOffset(collider.state_->builtScale);
      const btTransform local =
          ToBt(inverse * (origin - pose.position) - state.centerOfMass, inverse * child.rotation);
      // Passing false puts off the compound's bounds, which are then worked out once after the
      // last moved child.
      state.compound->updateChildTransform(static_cast<int>(i), local, false);
      moved = true;
    }
    if (moved) {
      state.compound->recalculateLocalAabb();
      world.updateSingleAabb(state.body.get());
    }
  }

  // Makes the object of a static solid or a trigger follow its transform, testing from cheap to
  // costly: the pose flag, then the signature, then the scale. A change of layer or scale cannot
  // be made in place and goes to Rebuild.
  void SyncOwn(Collider& collider) {
    ColliderState& state = *collider.state_;
    if (collider.gameObject().layer != state.info.layer) {
      state.replace = true;
      structureDirty = true;
      return;
    }
    if (!collider.transform().poseDirty()) return;
    movedOwn.push_back(&collider.transform());
    const std::uint64_t signature = detail::ChainSignature(collider.transform());
    if (signature == state.signature) return;
    state.signature = signature;
    if (AbsoluteScale(collider.transform()) != state.builtScale) {
      state.shapeDirty = true;
      structureDirty = true;
      return;
    }
    state.object->setWorldTransform(OwnPose(collider));
    // The steps do not refresh the bounds of static objects, so without this call the broadphase
    // would go on looking for the object at its old place.
    world.updateSingleAabb(state.object.get());
  }

  // Bodies go first: a requested move of a dynamic body writes its transform, and the triggers
  // riding on it must be synced from the new pose.
  void SyncPoses() {
    for (Rigidbody* body : bodies) SyncBody(*body);
    for (Collider* collider : colliders) {
      if (collider->state_->placement == Placement::Own) SyncOwn(*collider);
    }
    // Cleared once every collider has been looked at: colliders share transforms and chains.
    for (engine::Transform* transform : movedOwn) {
      // Stops at the first transform that is already clean, such as one cleared for another
      // collider in the same chain.
      for (engine::Transform* at = transform; at != nullptr && at->poseDirty(); at = at->parent())
        at->ClearPoseDirty();
    }
    movedOwn.clear();
  }

  // Copies the outcome of a step to the transforms. Sleeping bodies are skipped and keep the
  // transform they have.
  void WriteBack() {
    for (Rigidbody* body : bodies) {
      BodyState& state = *body->state_;
      if (!state.inWorld) continue;
      engine::Transform& transform = body->transform();
      if (body->isKinematic_) {
        // The transform of a kinematic body is the source of its pose, so it is written only when
        // a requested move has replaced it.
        if (body->movePosition_ || body->moveRotation_) {
          const btTransform& pose = state.motion.pose;
          const glm::quat rotation = ToGlm(pose.getRotation());
          transform.SetPositionAndRotation(ToGlm(pose.getOrigin()) - rotation * state.centerOfMass,
                                           rotation);
          body->movePosition_.reset();
          body->moveRotation_.reset();
        }
        continue;
      }
      if (!state.body->isActive()) continue;
      const btTransform& pose = state.body->getWorldTransform();
      const glm::quat rotation = ToGlm(pose.getRotation());
      transform.SetPositionAndRotation(ToGlm(pose.getOrigin()) - rotation * state.centerOfMass,
                                       rotation);
      // Read back after the write, so that the next SyncBody does not take this change for an
      // outside one and teleport the body.
      state.syncedPosition = transform.position();
      state.syncedRotation = transform.rotation();
      state.signature = detail::ChainSignature(transform);
    }
  }

  // --- Contacts and events ---

  static Collider* ColliderFor(const ObjectInfo& info, int index) {
    // Own objects stand for one collider. For a body the index picks a child of the compound; one
    // that is out of range, such as -1, falls back to the first child. A body without children
    // gives nullptr, which callers must expect.
    if (info.role != Role::Body) return info.collider;
    const std::vector<Collider*>& children = info.body->state_->children;
    if (index >= 0 && static_cast<std::size_t>(index) < children.size())
      return children[static_cast<std::size_t>(index)];
    return children.empty() ? nullptr : children.front();
  }

  // Uses the linear velocity noted before the step, because the solver has already changed the
  // current one when contacts are read. Colliders without a body count as standing still.
  static glm::vec3 VelocityOf(const Collider& collider) {
    const Rigidbody* body = collider.state_->owner;
    if (body == nullptr || body->state_ == nullptr) return glm::vec3(0.0f);
    return body->state_->stepStartVelocity;
  }

  // Lists the contact points that count as touching, sorted by pair. Points of the same two
  // colliders then stand side by side even if they come from different manifolds, and
  // DetectContacts can treat each run as one contact.
  std::vector<Sample> SampleContacts() {
    std::vector<Sample> samples;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      const btPersistentManifold* manifold = dispatcher.getInternalManifoldPointer()[i];
      const int points = manifold->getNumContacts();
      if (points == 0) continue;
      const ObjectInfo* info0 = InfoOf(manifold->getBody0());
      const ObjectInfo* info1 = InfoOf(manifold->getBody1());
      if (info0 == nullptr || info1 == nullptr) continue;
      const bool trigger = info0->role == Role::Trigger || info1->role == Role::Trigger;
      const float slop = trigger ? TriggerSlop : TouchSlop;
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        // Manifolds also hold points that are still a little apart. For two solids a gap of 0.005
        // m counts and one of 0.02 m does not; with a trigger the distance must be zero or less.
        if (point.getDistance() > slop) continue;
        Collider* c0 = ColliderFor(*info0, point.m_index0);
        Collider* c1 = ColliderFor(*info1, point.m_index1);
        if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
        samples.push_back({MakeKey(c0, c1, trigger), manifold, p});
      }
    }
    std::sort(samples.begin(), samples.end(),
              [](const Sample& x, const Sample& y) { return x.key < y.key; });
    return samples;
  }

  // Fills both sides' view of a new solid contact from its samples.
  static void DescribeCollision(PendingEvent& event, const Sample* first, const Sample* last) {
    Collider& a = *event.a;
    Collider& b = *event.b;
    const glm::vec3 va = VelocityOf(a);
    const glm::vec3 vb = VelocityOf(b);
    event.onA.other = &b;
    event.onA.otherBody = b.attachedRigidbody();
    event.onA.relativeVelocity = va - vb;
    event.onB.other = &a;
    event.onB.otherBody = a.attachedRigidbody();
    event.onB.relativeVelocity = vb - va;
    for (const Sample* s = first; s != last; ++s) {
      const btManifoldPoint& point = s->manifold->getContactPoint(s->point);
      // The manifold's first body is `a` unless it holds a part of `b`.
      const ObjectInfo* info0 = InfoOf(s->manifold->getBody0());
      const bool aFirst = ColliderFor(*info0, point.m_index0) == &a;
      const glm::vec3 normalOnB = ToGlm(point.m_normalWorldOnB);
      // Bullet's normal points from the manifold's second body toward its first, so it is turned
      // round when `a` belongs to the second.
      const glm::vec3 towardA = aFirst ? normalOnB : -normalOnB;
      const glm::vec3 where =
          ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      event.onA.contacts.push_back({where, towardA, point.getDistance()});
      event.onB.contacts.push_back({where, -towardA, point.getDistance()});
      // The sides get equal and opposite impulses: 5 N·s along (0, 1, 0) toward `a` gives `a` (0,
      // 5, 0) and `b` (0, -5, 0).
      event.onA.impulse += towardA * point.getAppliedImpulse();
      event.onB.impulse -= towardA * point.getAppliedImpulse();
    }
  }

  // Walks through two sorted lists side by side, the pairs of the last step and those of this one.
  // If P1 and P3 touched before and P2 and P3 touch now, P1 has ended, P2 is new and P3 goes on
  // without an event.
  std::vector<PendingEvent> DetectContacts() {
    const std::vector<Sample> samples = SampleContacts();
    std::vector<PairKey> now;
    std::vector<PendingEvent> enters;
    std::vector<PendingEvent> exits;
    std::size_t previous = 0;
    auto emitExitsBefore = [&](const PairKey* limit) {
      while (previous < contacts.size() && (limit == nullptr || contacts[previous] < *limit)) {
        const PairKey& gone = contacts[previous++];
        // Only triggers report a leave; a solid contact that ends just drops out of the list.
        if (!gone.trigger) continue;
        PendingEvent event;
        event.kind = EventKind::TriggerExit;
        event.a = KeyCollider(gone.a);
        event.b = KeyCollider(gone.b);
        exits.push_back(std::move(event));
      }
    };
    for (std::size_t i = 0; i < samples.size();) {
      std::size_t end = i;
      while (end < samples.size() && samples[end].key == samples[i].key) ++end;
      const PairKey& key = samples[i].key;
      now.push_back(key);
      emitExitsBefore(&key);
      const bool known = previous < contacts.size() && contacts[previous] == key;
      if (known) {
        ++previous;
      } else {
        PendingEvent event;
        event.kind = key.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
        event.a = KeyCollider(key.a);
        event.b = KeyCollider(key.b);
        if (!key.trigger) DescribeCollision(event, &samples[i], samples.data() + end);
        enters.push_back(std::move(event));
      }
      i = end;
    }
    emitExitsBefore(nullptr);
    // Stored before any event is delivered, so that a handler which disables a collider removes
    // its pairs from the new list.
    contacts = std::move(now);
    for (PendingEvent& event : enters) exits.push_back(std::move(event));
    // Leaves first, then enters and touches, each in pair order.
    std::stable_sort(exits.begin(), exits.end(), [](const PendingEvent& x, const PendingEvent& y) {
      return static_cast<int>(x.kind) < static_cast<int>(y.kind);
    });
    return exits;
  }

  // False for nullptr and for a collider that has left this world, for example through the handler
  // of an earlier event.
  bool Registered(const Collider* collider) const {
    return collider != nullptr && collider->world_ == &self;
  }

  // Gives the collider's own object first and then that of its body, or just one entry when they
  // are the same, so that no component is called twice.
  static std::vector<engine::GameObject*> Receivers(Collider& collider) {
    std::vector<engine::GameObject*> receivers{&collider.gameObject()};
    if (Rigidbody* body = collider.attachedRigidbody();
        body != nullptr && &body->gameObject() != &collider.gameObject())
      receivers.push_back(&body->gameObject());
    return receivers;
  }

  // Works on a copy of the component list, because a handler may add or destroy components while
  // it runs. Components that are gone or about to be destroyed are skipped, and delivery ends once
  // the object is inactive or the other collider no longer exists.
  template <class Call>
  static void DeliverTo(engine::GameObject& object, const engine::Ref<Collider>& other, Call call) {
    std::vector<engine::Ref<engine::Component>> components;
    components.reserve(object.components().size());
    for (const auto& component : object.components()) components.emplace_back(component.get());
    for (const auto& ref : components) {
      engine::Component* component = ref.get();
      if (component == nullptr || component->destroyPending()) continue;
      if (!object.activeInHierarchy() || !other) return;
      call(*component);
    }
  }

  void Send(const PendingEvent& event, bool toA) {
    const engine::Ref<Collider>& self_ = toA ? event.a : event.b;
    const engine::Ref<Collider>& other = toA ? event.b : event.a;
    if (!Registered(self_.get()) || !Registered(other.get())) return;
    for (engine::GameObject* receiver : Receivers(*self_)) {
      // Checked again for each receiver, since handlers on the first object may have taken either
      // collider out of the world.
      if (!Registered(self_.get()) || !Registered(other.get())) return;
      switch (event.kind) {
        case EventKind::TriggerEnter:
          DeliverTo(*receiver, other, [&](engine::Component& c) { c.OnTriggerEnter(*other); });
          break;
        case EventKind::TriggerExit:
          DeliverTo(*receiver, other, [&](engine::Component& c) { c.OnTriggerExit(*other); });
          break;
        case EventKind::CollisionEnter: {
          Collision collision = toA ? event.onA : event.onB;
          DeliverTo(*receiver, other, [&](engine::Component& c) { c.OnCollisionEnter(collision); });
          break;
        }
      }
    }
  }

  void Deliver(const std::vector<PendingEvent>& events) {
    for (const PendingEvent& event : events) {
      Send(event, true);
      Send(event, false);
    }
  }

  // --- Queries ---

  struct ClosestHit final : btCollisionWorld::RayResultCallback {
    unsigned layerMask = AllLayers;
    bool triggers = false;
    const btCollisionObject* ignore = nullptr;
    btVector3 from;
    btVector3 to;
    btVector3 point;
    btVector3 normal;
    int childIndex = -1;

    // Filters by layer in place of Bullet's own groups. Objects without an ObjectInfo and the
    // ignored one are not hit, and a layer outside the table passes any mask. Triggers count only
    // when asked for.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const ObjectInfo* info = InfoOf(object);
      if (info == nullptr || object == ignore) return false;
      if (info->layer >= 0 && info->layer < Layers::Count && (layerMask & (1u << info->layer)) == 0)
        return false;
      return triggers || info->role != Role::Trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
      // Storing the fraction is what makes the result the closest one: Bullet passes on only hits
      // nearer than it, so each call may simply overwrite the last.
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = result.m_collisionObject;
      normal = normalInWorldSpace
                   ? result.m_hitNormalLocal
                   : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      point.setInterpolate3(from, to, result.m_hitFraction);
      // For a hit on a compound's child, Bullet sets the shape part to -1 and puts the child's
      // number where a triangle number would be. Any other hit gives -1, so that a triangle number
      // is not taken for a child.
      childIndex = result.m_localShapeInfo != nullptr && result.m_localShapeInfo->m_shapePart == -1
                       ? result.m_localShapeInfo->m_triangleIndex
                       : -1;
      return result.m_hitFraction;
    }
  };

  // Expects a fresh `hit`: a used one still holds its last fraction and would hide everything
  // farther away.
  bool Cast(const btVector3& from, const btVector3& to, unsigned layerMask, bool triggers,
            const btCollisionObject* ignore, ClosestHit* hit) {
    // The default sub-simplex cast misses by centimetres on large boxes (a slab of ground
    // under a wheel); the GJK cast is exact enough.
    hit->m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    hit->layerMask = layerMask;
    hit->triggers = triggers;
    hit->ignore = ignore;
    hit->from = from;
    hit->to = to;
    world.rayTest(from, to, *hit);
    return hit->hasHit();
  }
};

// ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

// Colliders and bodies may outlive the world, so each is taken out of Bullet and its `world_`
// cleared while the Bullet world still exists. The actions go first, before the bodies they belong
// to.
PhysicsWorld::~PhysicsWorld() {
  // A world left in the running engine's list would be found by later lookups.
  if (engine::Engine* engine = engine::Engine::Current();
      engine != nullptr && engine->FindSystem<PhysicsWorld>() == this)
    engine->RemoveSystem(this);
  Impl& m = *impl_;
  for (Impl::Action& action : m.actions) {
    if (action.inWorld) m.world.removeAction(action.action);
  }
  m.actions.clear();
  for (Collider* collider : m.colliders) {
    m.Detach(*collider);
    collider->world_ = nullptr;
  }
  for (Rigidbody* body : m.bodies) {
    m.ClearCompound(*body);
    body->world_ = nullptr;
  }
  m.colliders.clear();
  m.bodies.clear();
}

PhysicsWorld* PhysicsWorld::Current() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<PhysicsWorld>() : nullptr;
}

// Structure comes before poses, since a pose can only be given to an object that has been placed.
// Syncing the poses may uncover a new scale or layer and set the flag again, in which case both
// run a second time.
void PhysicsWorld::Sync() {
  Impl& m = *impl_;
  if (m.structureDirty) m.Rebuild();
  m.SyncPoses();
  if (m.structureDirty) {
    m.Rebuild();
    m.SyncPoses();
  }
}

void PhysicsWorld::SyncStructure() {
  if (impl_->structureDirty) impl_->Rebuild();
}

// The order matters. Velocities are noted after the sync but before the solver changes them, for
// use in Collision. Events go out last, when the transforms hold the new poses and the simulation
// is finished, so handlers do not change the world in the middle of it.
void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *impl_;
  Sync();
  for (Rigidbody* body : m.bodies) {
    if (body->state_->inWorld)
      body->state_->stepStartVelocity = ToGlm(body->state_->body->getLinearVelocity());
  }
  // With 0 for the number of substeps, Bullet advances by exactly `dt` in one step instead of
  // splitting it into its own fixed steps.
  m.world.stepSimulation(dt, 0);
  m.WriteBack();
  ++stepCount_;
  m.Deliver(m.DetectContacts());
}

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& value) { impl_->world.setGravity(ToBt(value)); }

// Changes both halves of the table: ignoring layers 2 and 5 clears bit 5 of masks[2] and bit 2 of
// masks[5]. Layer numbers outside the table are passed over without effect.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return;
  auto& masks = impl_->masks;
  const auto ia = static_cast<std::size_t>(a);
  const auto ib = static_cast<std::size_t>(b);
  if (ignore) {
    masks[ia] &= ~(1u << b);
    masks[ib] &= ~(1u << a);
  } else {
    masks[ia] |= 1u << b;
    masks[ib] |= 1u << a;
  }
  // Bullet caches pairs: put everything back in so that the new rule filters them.
  for (Collider* collider : impl_->colliders) MarkDirty(*collider);
  for (Rigidbody* body : impl_->bodies) MarkDirty(*body);
}

// Layers outside the table give false, because LayersMeet lets them meet everything.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !impl_->LayersMeet(a, b); }

unsigned PhysicsWorld::CollisionMask(int layer) const {
  if (layer < 0 || layer >= Layers::Count) return AllLayers;
  return impl_->masks[static_cast<std::size_t>(layer)];
}

void PhysicsWorld::SetTriggersIgnoreTerrain(bool ignore) {
  // Leaves early because a real change puts every collider into the world anew, which is needed to
  // have the cached pairs filtered again.
  if (triggersIgnoreTerrain_ == ignore) return;
  triggersIgnoreTerrain_ = ignore;
  for (Collider* collider : impl_->colliders) MarkDirty(*collider);
}

// Syncs first, so the ray sees transforms written since the last step. The direction may have any
// length, as it is normalised and `maxDistance` alone sets the reach. A direction of almost no
// length, or a reach of zero or less, hits nothing.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit* hit, unsigned layerMask, QueryTriggers triggers) {
  const float length = glm::length(direction);
  if (length < 1e-9f || maxDistance <= 0.0f) return false;
  Sync();
  const glm::vec3 unit = direction / length;
  Impl::ClosestHit result;
  if (!impl_->Cast(ToBt(origin), ToBt(origin + unit * maxDistance), layerMask,
                   triggers == QueryTriggers::Collide, nullptr, &result))
    return false;
  if (hit != nullptr) {
    hit->point = ToGlm(result.point);
    hit->normal = glm::normalize(ToGlm(result.normal));
    // The fraction runs from 0 to 1 along the ray: 0.25 on a ray of 40 m is a hit at 10 m.
    hit->distance = result.m_closestHitFraction * maxDistance;
    const ObjectInfo* info = InfoOf(result.m_collisionObject);
    hit->collider = Impl::ColliderFor(*info, result.childIndex);
  }
  return true;
}

std::vector<StaticFootprint> PhysicsWorld::StaticFootprints() {
  Sync();
  std::vector<StaticFootprint> result;
  for (Collider* collider : impl_->colliders) {
    const ColliderState& state = *collider->state_;
    // Only triggers and static solids have their own placement, so this leaves the static solids
    // other than terrain. Colliders that belong to a body are not listed, even if it is kinematic.
    if (state.placement != Placement::Own || collider->isTrigger_ || collider->isTerrain())
      continue;
    result.push_back({collider->bounds(), collider});
  }
  return result;
}

// Only queues the collider; it is placed at the next sync. The state from an earlier registration
// is kept with its shape, so coming back does not build the shape again unless it is dirty or the
// scale has changed.
void PhysicsWorld::Register(Collider& collider) {
  if (collider.world_ == this) return;
  if (collider.state_ == nullptr) collider.state_ = std::make_unique<ColliderState>();
  collider.world_ = this;
  impl_->colliders.push_back(&collider);
  collider.state_->replace = true;
  impl_->structureDirty = true;
}

// Acts at once rather than at the next sync, because the collider may be destroyed right after
// this call. If it was part of a compound, the body stays out of the world until the next rebuild.
void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.world_ != this) return;
  impl_->Detach(collider);
  std::erase(impl_->colliders, &collider);
  collider.world_ = nullptr;
}

// The Bullet body is made once, with an empty shape, and kept for later registrations. Clearing
// `placedOnce` makes the next build apply the stored velocities.
void PhysicsWorld::Register(Rigidbody& body) {
  if (body.world_ == this) return;
  if (body.state_ == nullptr) {
    body.state_ = std::make_unique<BodyState>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, &body.state_->motion,
                                                  &body.state_->empty);
    body.state_->body = std::make_unique<btRigidBody>(info);
  }
  body.state_->placedOnce = false;
  body.world_ = this;
  body.lastWorld_ = this;
  body.lastWorldLife_ = life_;
  impl_->bodies.push_back(&body);
  // Colliders below it are taken over at the next sync, when each one's owner is looked up.
  MarkDirty(body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  if (body.world_ != this) return;
  Impl& m = *impl_;
  m.ClearCompound(body);
  // Frees the colliders that belonged to the body, riding triggers included. The next rebuild
  // looks up a new owner for each, so they join a body further up or become static.
  for (Collider* collider : m.colliders) {
    if (collider->state_->owner == &body) m.Detach(*collider);
  }
  std::erase(m.bodies, &body);
  body.world_ = nullptr;
  // Back at rest when it comes back, like a body that was never simulated.
  body.velocity_ = glm::vec3(0.0f);
  body.angularVelocity_ = glm::vec3(0.0f);
  body.movePosition_.reset();
  body.moveRotation_.reset();
  m.structureDirty = true;
}

// Unregister keeps the body's actions listed for its return; this drops them as well, so that no
// entry is left pointing at the body.
void PhysicsWorld::Forget(Rigidbody& body) {
  Unregister(body);
  std::erase_if(impl_->actions, [&](const Impl::Action& action) {
    if (action.body != &body) return false;
    if (action.inWorld) impl_->world.removeAction(action.action);
    return true;
  });
}

// Only sets flags, so several changes in a row cost one rebuild at the next sync.
void PhysicsWorld::MarkDirty(Collider& collider) {
  if (collider.world_ != this) return;
  collider.state_->replace = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::MarkDirty(Rigidbody& body) {
  if (body.world_ != this) return;
  body.state_->dirty = true;
  impl_->structureDirty = true;
}

// Detaching first keeps an action to a single entry, also when it moves to another body. If the
// body is out of the world or kinematic, the entry waits and BuildBody adds the action once the
// body is placed as dynamic. The action is not owned and must be detached before it is destroyed.
void PhysicsWorld::AttachAction(btActionInterface& action, Rigidbody& body) {
  DetachAction(action);
  Impl::Action entry{&action, &body, false};
  if (body.world_ == this && body.state_ != nullptr && body.state_->inWorld && !body.isKinematic_) {
    impl_->world.addAction(&action);
    entry.inWorld = true;
  }
  impl_->actions.push_back(entry);
}

void PhysicsWorld::DetachAction(btActionInterface& action) {
  auto& actions = impl_->actions;
  for (auto it = actions.begin(); it != actions.end();) {
    if (it->action == &action) {
      if (it->inWorld) impl_->world.removeAction(&action);
      it = actions.erase(it);
    } else {
      ++it;
    }
  }
}

btRigidBody* PhysicsWorld::BulletBody(Rigidbody& body) {
  return body.Live() ? body.state_->body.get() : nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

// Unlike Raycast this does not sync, so it sees the world as Bullet holds it and does not set off
// a rebuild, even when called in the middle of a step. The ray ends at `to`, and `ignore` leaves
// out one body, such as the one that casts it.
const btCollisionObject* PhysicsWorld::CastSolidRay(const glm::vec3& from, const glm::vec3& to,
                                                    unsigned layerMask, const Rigidbody* ignore,
                                                    RaycastHit* hit) {
  const btCollisionObject* skip =
      ignore != nullptr && ignore->state_ != nullptr ? ignore->state_->body.get() : nullptr;
  Impl::ClosestHit result;
  if (!impl_->Cast(ToBt(from), ToBt(to), layerMask, false, skip, &result)) return nullptr;
  if (hit != nullptr) {
    hit->point = ToGlm(result.point);
    hit->normal = glm::normalize(ToGlm(result.normal));
    hit->distance = result.m_closestHitFraction * glm::length(to - from);
    // The info cannot be null here, because needsCollision has already turned away objects without
    // one.
    hit->collider = Impl::ColliderFor(*InfoOf(result.m_collisionObject), result.childIndex);
  }
  return result.m_collisionObject;
}

}  // namespace trailhead::physics
