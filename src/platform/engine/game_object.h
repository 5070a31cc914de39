#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace trailhead::engine {

class Scene;

/// `component` as a T, or nullptr. Scene searches mostly miss, and a missed dynamic_cast
/// walks the whole class tree comparing type names, so the answer for each concrete type is
/// remembered in a small open-addressed table per T (per thread, as engines may run on test
/// threads); only hits pay for the cast.
template <class T>
T* ComponentAs(Component* component) {
  const std::type_info* type = &typeid(*component);
  if constexpr (std::is_base_of_v<Component, T>) {
    if (type == &typeid(T)) return static_cast<T*>(component);
  }
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  constexpr std::size_t Size = 256;  // far more concrete component types than the game has
  thread_local std::array<Slot, Size> slots{};
  std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (Size - 1);
  for (std::size_t probe = 0; probe < Size; ++probe, at = (at + 1) & (Size - 1)) {
    Slot& slot = slots[at];
    if (slot.type == nullptr) slot = {type, dynamic_cast<T*>(component) != nullptr};
    if (slot.type == type) return slot.is ? dynamic_cast<T*>(component) : nullptr;
  }
  return dynamic_cast<T*>(component);
}

/// A node of the scene graph: a name, a tag, an active flag, a transform, children and
/// owned components. Create one with `GameObject::Create` (or `Engine::CreateObject`); it
/// belongs to a scene, or to its parent. Main thread only.
class GameObject : public Object {
 public:
  /// Creates an object in the scene being built, or else the active scene, or under
  /// `parent` when given.
  static GameObject& Create(std::string name, GameObject* parent = nullptr);
  /// The first active object with this name, or nullptr.
  static GameObject* Find(std::string_view name);
  /// The first active object with this tag, or nullptr.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  explicit GameObject(std::string objectName);
  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;
  Transform transform{*this};

  bool CompareTag(std::string_view other) const { return tag == other; }

  /// Activates or deactivates this object; its hooks run at once.
  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  Scene* scene() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    Attach(std::move(component));
    return result;
  }

  /// The first component of type T on this object (disabled ones included), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* typed = ComponentAs<T>(component.get()); typed && !component->destroyPending())
        return typed;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> result;
    AppendComponents(result);
    return result;
  }
  /// Searches this object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> result;
    CollectInChildren(result, includeInactive);
    return result;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* at = this; at != nullptr; at = at->parent_) {
      if (T* found = at->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    AppendComponents(out);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }
  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (const auto& component : components_) {
      if (auto* typed = ComponentAs<T>(component.get()); typed && !component->destroyPending())
        out.push_back(typed);
    }
  }
  void Attach(std::unique_ptr<Component> component);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool everActive_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace trailhead::engine
