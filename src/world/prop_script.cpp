/*
 * Knocks a prop over on the player's touch and stands it up again later. Either handler adds a
 * rigid body, schedules `DestroyRigidbody` by name and turns the colliders solid; the restore puts
 * back the start pose, drops the body and makes the colliders triggers again. A live body is what
 * marks the prop as down, so further touches are ignored until the restore.
 */
#include "world/prop_script.h"

#include "mission/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collision.h"
#include "platform/render/camera_shake.h"
#include "progress/static_objects.h"

namespace trailhead::world {

PropScript::PropScript() {
  // The name has to match the string that `KnockOver` passes to `Invoke`.
  RegisterInvokable("DestroyRigidbody", [this] { DestroyRigidbody(); });
}

void PropScript::Start() {
  startPos = transform().position();
  startRot = transform().rotation();
  m_colliders.clear();
  for (physics::Collider* collider : gameObject().GetComponents<physics::Collider>())
    m_colliders.emplace_back(collider);
}

void PropScript::OnTriggerEnter(physics::Collider& other) {
  if (HasLiveBody() || !other.CompareTag(progress::StaticObjects::PlayerTag)) return;
  KnockOver();
  if (mission::SoundManager* sounds = mission::SoundManager::instance.get())
    sounds->PlayOneShotClip(sounds->hitClip);
  // Trigger colliders don't hold a body up, so they turn solid for the prop to tumble and come to
  // rest on the ground.
  SetTriggers(false);
}

void PropScript::OnCollisionEnter(physics::Collision& collision) {
  if (HasLiveBody() || !collision.CompareTag(progress::StaticObjects::PlayerTag)) return;
  KnockOver();
  engine::Log::Info("StressReceiver at Props Script");
  SetTriggers(false);
}

void PropScript::DestroyRigidbody() {
  transform().SetPositionAndRotation(startPos, startRot);
  engine::Engine* engine = engine::Engine::Current();
  if (physics::Rigidbody* body = rb.get(); body != nullptr && engine != nullptr)
    engine->Destroy(*body);
  SetTriggers(true);
}

// A body waiting for its end-of-frame destruction already counts as gone, so that a touch in
// the frame of the restore knocks the prop over anew.
bool PropScript::HasLiveBody() const { return rb && !rb->destroyPending(); }

void PropScript::KnockOver() {
  rb = &gameObject().AddComponent<physics::Rigidbody>();
  Invoke("DestroyRigidbody", RestoreDelayS);
  if (render::CameraShake* shake = render::CameraShake::Instance()) shake->AddStress(ShakeStress);
}

void PropScript::SetTriggers(bool trigger) const {
  for (const engine::Ref<physics::Collider>& collider : m_colliders) {
    if (collider) collider->SetTrigger(trigger);
  }
}

}  // namespace trailhead::world
