#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trailhead::engine {

class GameObject;

/// Position, rotation and scale of a game object, local to its parent. World values are
/// computed through the parent chain on each read. Units: metres, radians inside the
/// quaternions, degrees in the Euler helpers. Main thread only.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  /// The parent's transform, or nullptr at a scene root.
  Transform* parent() const;
  /// Moves this object under `parent` (nullptr: to the scene root). With `worldPositionStays`
  /// the world pose is kept; otherwise the local pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  /// The first direct child with this name, or nullptr.
  Transform* Find(const std::string& childName) const;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& value);
  void SetLocalRotation(const glm::quat& value);
  void SetLocalScale(const glm::vec3& value);
  /// Local rotation as Euler angles in degrees (pitch x, yaw y, roll z).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& value);
  void SetRotation(const glm::quat& value);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);

  /// World-space axes: +Z forward, +Y up, +X right (a left-handed world, as authored; the
  /// renderer mirrors it into its right-handed clip space).
  glm::vec3 forward() const;
  glm::vec3 up() const;
  glm::vec3 right() const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  /// Rotates by Euler degrees, in local space unless `world`.
  void Rotate(const glm::vec3& eulerDegrees, bool world = false);
  void Translate(const glm::vec3& delta, bool world = false);
  /// Turns forward toward `target` (world point), keeping `worldUp` up.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  /// Counts every write to this transform; physics uses it to tell a moved body.
  unsigned changeCount() const { return changeCount_; }
  /// Set by any write to this transform or one of its parents, and by re-parenting; stays
  /// set until cleared. Physics clears it along the chains it has synced, so that it only
  /// walks the colliders that moved.
  bool poseDirty() const { return poseDirty_; }
  void ClearPoseDirty() { poseDirty_ = false; }

 private:
  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  unsigned changeCount_ = 0;
  // Invariant: a dirty transform has only dirty descendants, so marking stops at the first
  // transform already marked and a write costs one test once its subtree is marked.
  bool poseDirty_ = true;
  void MarkPoseDirty();
};

/// Euler degrees (x pitch, y yaw, z roll, applied as y, then x, then z) to a quaternion.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

}  // namespace trailhead::engine
