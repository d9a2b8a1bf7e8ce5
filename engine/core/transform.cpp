// Transform: hierarchy and cached world matrices.
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace vx {

// Keeps each object's local pose as the source and derives its world matrix and rotation on
// demand. Setters write local values, converting world input through the parent, and MarkDirty
// flags the subtree; the next world read goes through UpdateWorld, which brings the ancestors up
// to date first. Scale stands apart: lossyScale multiplies it afresh up the parent chain.
// Re-parenting moves the owning pointer between a parent's children and a scene's roots, then
// refreshes activity and notifies components.
void Transform::MarkDirty() {
  // A stale transform has stale descendants, and none of them has been looked at since it
  // went stale (reading the version or the world values brings it up to date), so each
  // already shows a new version: the walk stops there.
  if (dirty_) return;
  dirty_ = true;
  ++version_;
  for (auto& c : children_) c->transform_.MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Local = T * R * S written out column by column, then composed with the parent as affine
  // matrices (no general 4x4 products: the renderer and physics read these for every object).
  glm::mat3 r = glm::mat3_cast(localRotation_);
  // Scaling the rotation's columns gives R * S: a scale of (2, 1, 1) doubles r[0] alone.
  Vec3 c0 = r[0] * localScale_.x, c1 = r[1] * localScale_.y, c2 = r[2] * localScale_.z;
  if (parent_) {
    // This call updates a stale parent recursively, so a transform is never clean under a stale
    // ancestor; MarkDirty's early return depends on that.
    const Mat4& w = parent_->localToWorldMatrix();
    Vec3 w0(w[0]), w1(w[1]), w2(w[2]), w3(w[3]);
    auto apply = [&](const Vec3& v) { return w0 * v.x + w1 * v.y + w2 * v.z; };
    world_[0] = Vec4(apply(c0), 0.0f);
    world_[1] = Vec4(apply(c1), 0.0f);
    world_[2] = Vec4(apply(c2), 0.0f);
    // The parent's translation goes into the position column alone. Under an unrotated parent at
    // (10, 0, 0) with scale 2, local (1, 0, 0) becomes (2, 0, 0) and then (12, 0, 0).
    world_[3] = Vec4(apply(localPosition_) + w3, 1.0f);
    worldRotation_ = parent_->worldRotation_ * localRotation_;  // the parent is up to date now
  } else {
    world_[0] = Vec4(c0, 0.0f);
    world_[1] = Vec4(c1, 0.0f);
    world_[2] = Vec4(c2, 0.0f);
    world_[3] = Vec4(localPosition_, 1.0f);
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

uint32_t Transform::version() const {
  UpdateWorld();  // from now on a move of this or an ancestor bumps the version again
  return version_;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
// Products of unit quaternions stay unit to within rounding; renormalise only once the drift
// shows, which spares the square root on the every-frame Rotate path.
[[gnu::always_inline]] static inline Quat Unit(Quat q) {
  float d = glm::dot(q, q);
  // The test is on the squared length: a quaternion of length 1.001 gives 1.002001 and is
  // normalised.
  if (d > 1.0f - 1e-5f && d < 1.0f + 1e-5f) return q;
  return glm::normalize(q);
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = Unit(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Transform::position() const {
  UpdateWorld();
  return Vec3(world_[3]);
}

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Multiplies component by component and ignores rotations, so a child turned 90 degrees about z
// under a parent scaled (2, 1, 1) still reports the 2 on x, though its matrix stretches its y
// axis.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

// The inverse is computed on each call, not cached, and exists only if no scale up the chain is
// zero.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(const Vec3& p) {
  if (parent_)
    localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f));
  else
    localPosition_ = p;
  MarkDirty();
}

// World rotation is parent * local, so the parent's inverse goes on the left: under a parent
// turned 90 degrees about y, a world turn of 120 about y is stored as 30.
void Transform::SetRotation(const Quat& q) {
  if (parent_)
    localRotation_ = Unit(glm::inverse(parent_->rotation()) * q);
  else
    localRotation_ = Unit(q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

// Self turns v by the rotation but does not scale it, so the distance moved is v's length in world
// units.
void Transform::Translate(const Vec3& v, Space space) {
  if (space == Space::Self)
    SetPosition(position() + TransformDirection(v));
  else
    SetPosition(position() + v);
}

// Multiplying q on the right turns about the object's own axes, on the left about the world's;
// swapping the order swaps the meaning of `space`.
void Transform::Rotate(const Vec3& e, Space space) {
  Quat q = math::Euler(e);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = math::AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::AngleAxis(degrees, axis);
  Vec3 pos = position();
  // The offset from the point is turned, then the object by the same q, so it keeps the same side
  // towards the point. Half a turn about y around the origin takes (1, 0, 0) to (-1, 0, 0).
  SetPosition(point + q * (pos - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 d = worldPoint - position();
  // A target closer than 0.000001 units gives no usable direction, so the rotation stays as it
  // was.
  if (math::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
// With w = 0 the translation drops out but scale still applies, unlike the direction methods,
// which only rotate.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int i) const {
  VX_ASSERT(i >= 0 && i < childCount(), "GetChild index out of range; check childCount()");
  return &children_[static_cast<size_t>(i)]->transform_;
}

// A linear search by owner. A root without a scene reports 0.
int Transform::GetSiblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == owner_) return static_cast<int>(i);
    return -1;
  }
  if (Scene* s = owner_->scene()) {
    auto& roots = s->roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == owner_) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  // Counted before any check, so a call that changes nothing also tells list keepers to look
  // again.
  ++siblingMoves_;
  if (!parent_) {
    if (Scene* s = owner_->scene()) s->MoveRoot(owner_, index);
    return;
  }
  auto& v = parent_->children_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  // The index is the final place, counted after removal: moving A to 2 in A, B, C leaves B, C,
  // then inserts at the end. The clamp keeps that insert in range.
  index = math::Clamp(index, 0, static_cast<int>(v.size()) - 1);
  auto p = std::move(v[static_cast<size_t>(cur)]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(p));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }

// A transform counts as a child of itself, which is how SetParent also refuses an object as its
// own parent.
bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == t) return true;
  return false;
}

// An empty path returns this transform. Each step takes the first child with the name and never
// backtracks to a later namesake.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name() == part) {
        next = &c->transform_;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::FindChildWithTag(std::string_view tag) const {
  for (auto& c : children_)
    if (c->tag() == tag) return &c->transform_;
  return nullptr;
}

// Each child is tested before its subtree, and that subtree before the next sibling, so a deep
// match under the first child beats a direct second child.
Transform* Transform::FindDescendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name() == name) return &c->transform_;
    if (Transform* t = c->transform_.FindDescendant(name)) return t;
  }
  return nullptr;
}

namespace {
// Indexes, not iterators: a handler may add components or children as it goes.
void NotifyParentChanged(GameObject* go) {
  // An inactive object ends the walk, as nothing below it can be active in the hierarchy.
  if (!go->activeInHierarchy()) return;
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->isActiveAndEnabled()) c->OnTransformParentChanged();
  }
  for (int i = 0; i < go->transform()->childCount(); ++i)
    NotifyParentChanged(go->transform()->GetChild(i)->gameObject());
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    // Refused rather than asserted: a cycle would corrupt the hierarchy in any build.
    Logf("SetParent: '%s' cannot become a child of its own descendant '%s'", owner_->name().c_str(),
         newParent->gameObject()->name().c_str());
    return;
  }
  // World values are read while the old parent is still linked; afterwards they would come from
  // the new chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();

  // Take the object out of its current owner.
  std::unique_ptr<GameObject> self;
  Scene* scene = owner_->scene();
  if (parent_) {
    auto& v = parent_->children_;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == owner_) {
        // Ownership moves out before the erase, which then destroys an empty pointer and not the
        // object.
        self = std::move(*it);
        v.erase(it);
        break;
      }
  } else if (scene) {
    self = scene->DetachRoot(owner_);
  }
  VX_ASSERT(self, "SetParent on an object nobody owns");

  parent_ = newParent;
  if (newParent) {
    owner_->scene_ = nullptr;
    owner_->template_ = false;
    newParent->children_.push_back(std::move(self));
  } else {
    Scene* target = scene;
    if (!target && Engine::Exists()) target = &Engine::Get().scenes().active();
    VX_ASSERT(target, "SetParent(nullptr) needs a scene to hold the new root");
    owner_->template_ = false;
    // A root's local values are its world values. They are settled before AddRoot, whose
    // activation callbacks may read the pose.
    if (worldPositionStays) {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
    MarkDirty();
    target->AddRoot(std::move(self));  // refreshes activity itself
    NotifyParentChanged(owner_);
    return;
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(wp, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      Vec3 ps = parent_->lossyScale();
      // Dividing by the parent's scale keeps lossyScale: 6 under a parent of 2 is stored as 3. An
      // axis the parent flattens to 0 gets 0, avoiding a division by zero.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  // Activity is refreshed first because NotifyParentChanged skips objects that are not active in
  // the hierarchy.
  owner_->RefreshActiveInHierarchy();
  NotifyParentChanged(owner_);
}

}  // namespace vx
