// Transform: an object's place in the hierarchy and in space.
//
// Local position, rotation and scale relative to the parent; world values are derived and
// cached (a change marks the whole subtree stale). The transform owns its children: a
// GameObject lives inside its parent's transform, or is a scene root.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/vmath.h"

namespace vx {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // --- local values
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

  // --- world values
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(const Vec3& v, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));
  void LookAt(const Transform& target, const Vec3& worldUp = Vec3(0, 1, 0)) { LookAt(target.position(), worldUp); }

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;
  Vec3 TransformVector(const Vec3& v) const;

  // --- hierarchy
  Transform* parent() const { return parent_; }
  Transform* root();
  // Re-parents (nullptr: to a root of the object's scene). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* t) const;
  // A direct child by name; "a/b" walks down a path of names.
  Transform* Find(std::string_view path) const;
  // The first direct child whose tag equals `tag`.
  Transform* FindChildWithTag(std::string_view tag) const;
  // A descendant by name, depth first, inactive ones included (not this transform itself).
  Transform* FindDescendant(std::string_view name) const;

  // Changes each time the world transform of this object changes (physics sync reads it):
  // two reads return the same number only if the world pose did not change in between.
  uint32_t version() const;
  // Changes each time any object anywhere is moved among its siblings (SetSiblingIndex and
  // the like): lists kept in hierarchy order (the UI's widgets) know from it that their order
  // may be stale. A re-parent does not count (sounds and effects re-parent all the time); such
  // a list sees it in the chain of parents of its own items.
  static uint32_t siblingMoves() { return siblingMoves_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scene;
  friend void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child);
  friend struct HierarchyAccess;
  friend struct RecycleAccess;
  void MarkDirty();
  void UpdateWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};

  mutable bool dirty_ = true;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable uint32_t version_ = 0;
  inline static uint32_t siblingMoves_ = 0;
};

}  // namespace vx
