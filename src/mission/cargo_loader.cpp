/*
 * Waits for a released jeep near the start, then places the cargo pieces on its bed in a computed
 * grid and turns them into dynamic bodies. FixedUpdate drives it: before loading it looks for a
 * jeep and checks body and distance, afterwards it watches that same jeep for resets and jumps.
 * Load does the placing in both cases: FindBed measures the free space from the chassis box and
 * the body mesh, and Layout turns it into one slot per piece. All slot positions are in the jeep's
 * frame.
 */
#include "mission/cargo_loader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mission/game_manager.h"
#include "mission/item_script.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::mission {
namespace {

// How far a loaded piece's volume reaches down into the chassis below it.
constexpr float VolumeReachM = 0.35f;
// Free space between neighbours across and along the bed, metres; Layout stacks layers with a
// smaller one of 0.03.
constexpr float Gap = 0.06f;
// Further than any jeep moves in one physics step by driving.
constexpr float TeleportM = 2.5f;

// The free top of the chassis behind the cab, jeep frame.
struct Bed {
  // These values stand when the jeep has no box collider to measure.
  float top = 0.5f;
  float rearZ = -1.9f;
  float length = 0.8f;
  float width = 1.5f;
};

// The box centre is brought into the jeep's frame but its size is taken as it is, so the result
// holds for a chassis neither scaled nor turned against the jeep.
Bed FindBed(const engine::GameObject& jeep) {
  Bed bed;
  const physics::BoxCollider* chassis = nullptr;
  if (const engine::Transform* named = jeep.transform.Find("Chassis"))
    chassis = named->gameObject().GetComponent<physics::BoxCollider>();
  if (chassis == nullptr) chassis = jeep.GetComponentInChildren<physics::BoxCollider>(true);
  if (chassis == nullptr) return bed;
  const glm::vec3 centre =
      jeep.transform.InverseTransformPoint(chassis->transform().TransformPoint(chassis->center()));
  const glm::vec3 size = chassis->size();
  bed.top = centre.y + size.y * 0.5f;
  bed.rearZ = centre.z - size.z * 0.5f;
  bed.width = size.x;
  // The cab is whatever of the body's model rises above the chassis: the bed ends there.
  float cab = centre.z + size.z * 0.5f;
  if (const engine::Transform* body = jeep.transform.Find("Body")) {
    if (const auto* model = body->gameObject().GetComponent<render::MeshRenderer>();
        model != nullptr && model->mesh != nullptr) {
      for (const render::Vertex& v : model->mesh->vertices) {
        const glm::vec3 p = jeep.transform.InverseTransformPoint(body->TransformPoint(v.position));
        // A vertex counts as cab when it is more than 5 cm above the chassis top, within its width
        // and ahead of its rear edge; the rearmost such vertex ends the bed.
        if (p.y > bed.top + 0.05f && std::abs(p.x) < size.x * 0.5f && p.z > bed.rearZ)
          cab = std::min(cab, p.z);
      }
    }
  }
  // Bodywork that rises right at the rear edge still leaves 0.6 m to load on.
  bed.length = std::max(cab - bed.rearZ, 0.6f);
  return bed;
}

struct Slot {
  glm::vec3 local;  // piece centre, jeep frame
};

// Across the bed, then toward the cab, then stacked.
std::vector<Slot> Layout(const Bed& bed, const glm::vec3& piece, std::size_t count) {
  // With the default bed and a box piece of 0.55 by 0.5 by 0.55, 1.425 / 0.61 gives 2 columns and
  // 0.8 / 0.61 gives 1 row, so a layer holds 2. Piece 3 lands in layer 1, row 0, column 1, at x
  // 0.305, y 1.31, z -1.545.
  const int columns = std::clamp(static_cast<int>((bed.width * 0.95f) / (piece.x + Gap)), 1, 2);
  const int rows = std::max(1, static_cast<int>(bed.length / (piece.z + Gap)));
  const int perLayer = columns * rows;
  std::vector<Slot> slots;
  for (std::size_t i = 0; i < count; ++i) {
    const int index = static_cast<int>(i);
    const int layer = index / perLayer;
    const int row = (index % perLayer) / columns;
    const int column = index % columns;
    // Centres the columns on the jeep's middle line: a single column sits at 0, two sit half a
    // pitch to either side.
    const float x =
        (static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * (piece.x + Gap);
    const float z = bed.rearZ + 0.08f + piece.z * 0.5f + static_cast<float>(row) * (piece.z + Gap);
    const float y =
        bed.top + 0.03f + piece.y * 0.5f + static_cast<float>(layer) * (piece.y + 0.03f);
    slots.push_back({{x, y, z}});
  }
  return slots;
}

}  // namespace

glm::vec3 CargoPieceSize(DeliveryItem kind) {
  switch (kind) {
    case DeliveryItem::Barrel:
      return {0.56f, 0.6f, 0.56f};
    case DeliveryItem::Drum:
      return {0.6f, 0.66f, 0.6f};
    case DeliveryItem::RiceBag:
      return {0.7f, 0.3f, 0.5f};
    case DeliveryItem::Wood:
      return {1.3f, 0.34f, 0.5f};
    case DeliveryItem::Box:
      return {0.55f, 0.5f, 0.55f};
  }
  // Reached by a value outside the enum, which then gets the size of a box.
  return {0.55f, 0.5f, 0.55f};
}

engine::GameObject* CargoLoader::FindJeep() {
  if (GameManager* manager = GameManager::instance.get(); manager != nullptr && manager->vehicleObj)
    return manager->vehicleObj.get();
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return nullptr;
  for (engine::GameObject* tagged : engine->FindObjectsWithTag("Player")) {
    // Tagged objects without a body are passed over, since FixedUpdate needs one to see whether
    // the jeep is released.
    if (tagged->GetComponent<physics::Rigidbody>() != nullptr) return tagged;
  }
  return nullptr;
}

void CargoLoader::FixedUpdate() {
  // Once loaded, the cargo belongs to that one jeep; no other is looked for.
  engine::GameObject* jeep = loaded_ ? jeep_.get() : FindJeep();
  if (jeep == nullptr) return;
  const auto* body = jeep->GetComponent<physics::Rigidbody>();
  const auto* car = jeep->GetComponent<vehicle::CarController>();
  const glm::vec3 at = jeep->transform.position();
  if (!loaded_) {
    // A kinematic body means the jeep is still being held, and pieces let go now would be loaded
    // too early.
    if (body == nullptr || body->isKinematic()) return;
    if (startPos) {
      const glm::vec3 start = startPos->transform.position();
      if (glm::length(glm::vec2(at.x - start.x, at.z - start.z)) > startReachM) return;
    }
    Load(*jeep);
    return;
  }
  const bool reset = car != nullptr && car->resetCount() != lastResetCount_;
  // The reset count catches a reset that moves the jeep less than TeleportM; the distance catches
  // jumps that are no reset.
  if (reset || glm::length(at - lastJeepPosition_) > TeleportM) Load(*jeep);
  lastJeepPosition_ = at;
}

void CargoLoader::Load(engine::GameObject& jeep) {
  jeep_ = &jeep;
  loaded_ = true;
  lastJeepPosition_ = jeep.transform.position();
  if (const auto* car = jeep.GetComponent<vehicle::CarController>())
    lastResetCount_ = car->resetCount();
  const auto* jeepBody = jeep.GetComponent<physics::Rigidbody>();
  const glm::vec3 velocity = jeepBody != nullptr ? jeepBody->velocity() : glm::vec3(0.0f);
  // Every piece of a level is of one kind.
  const auto* first =
      pieces.empty() || !pieces.front() ? nullptr : pieces.front()->GetComponent<ItemScript>();
  // The first piece decides the size for all; an empty list or a piece without an ItemScript falls
  // back to the box size.
  const glm::vec3 size = CargoPieceSize(first != nullptr ? first->kind : DeliveryItem::Box);
  const Bed bed = FindBed(jeep);
  const std::vector<Slot> slots = Layout(bed, size, pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    engine::GameObject* piece = pieces[i].get();
    // An empty entry still uses up its slot, which keeps pieces and slots on the same index.
    if (piece == nullptr) continue;
    const Slot& slot = slots[i];
    piece->transform.SetPositionAndRotation(jeep.transform.TransformPoint(slot.local),
                                            jeep.transform.rotation());
    if (const engine::Transform* volumeObject = piece->transform.Find("Volume")) {
      if (auto* volume = volumeObject->gameObject().GetComponent<physics::BoxCollider>()) {
        FitVolume(*volume, size, slot.local.y - size.y * 0.5f - bed.top);
        volume->SetEnabled(true);
      }
    }
    if (auto* body = piece->GetComponent<physics::Rigidbody>()) {
      // The pieces start at the jeep's speed, or a moving jeep would drive out from under them.
      body->SetVelocity(velocity);
      body->SetAngularVelocity(glm::vec3(0.0f));
      body->SetKinematic(false);
    }
  }
}

void CargoLoader::FitVolume(physics::BoxCollider& volume, const glm::vec3& piece,
                            float heightAboveBed) {
  const float top = piece.y * 0.5f;
  const float bottom = -(heightAboveBed + VolumeReachM);
  volume.SetSize({piece.x * 0.8f, top - bottom, piece.z * 0.8f});
  volume.SetCenter({0.0f, 0.5f * (top + bottom), 0.0f});
}

}  // namespace trailhead::mission
