/*
 * Hands creation, lookup and activation changes to the current engine, while each object itself
 * owns its components and holds its own active flag.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"

namespace trailhead::engine {

GameObject::GameObject(std::string objectName) : Object(std::move(objectName)) {}

GameObject::~GameObject() {
  // Children first, so that a child never outlives the transform it refers to.
  children_.clear();
  // Cleared by hand so that the order does not depend on how the members are declared.
  components_.clear();
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
  // Needs a running engine, whereas the finders return null or an empty list without one.
  return Engine::Current()->CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->FindObject(name) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return nullptr;
  auto all = engine->FindObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->FindObjectsWithTag(tag) : std::vector<GameObject*>{};
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Stored before the engine refreshes activation, and kept even when no engine runs.
  activeSelf_ = active;
  if (Engine* engine = Engine::Current()) engine->RefreshActivation(*this);
}

Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  // Only the root's scene pointer is read, so a child's own is never consulted.
  return root->scene_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  // Taken before the move empties the pointer; the component itself stays put on the heap.
  Component& attached = *component;
  components_.push_back(std::move(component));
  if (Engine* engine = Engine::Current()) engine->OnComponentAttached(attached);
}

}  // namespace trailhead::engine
