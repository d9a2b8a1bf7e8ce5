// CourseView: boxes of everything that can crash the plane, grown to cover their motion.
#include "game/pilot/CourseView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/course/AnimationInfo.h"
#include "game/course/AnimationPrefab.h"
#include "game/course/DynamicLmotive_Controller.h"
#include "game/course/EllipticalPathCS.h"
#include "game/course/MyPrefab.h"
#include "game/course/ObjectRotation.h"
#include "game/flight/Weapons.h"
#include "game/record/Tags.h"

namespace volarix {

namespace {

bool Deadly(std::string_view tag) {
  return tag == tags::kCollider1 || tag == tags::kCollider2 || tag == tags::kCollider3 || tag == tags::kDragon ||
         tag == tags::kLeftBound || tag == tags::kRightBound;
}

void Grow(CourseBox& b, const vx::Bounds& add) {
  b.min = glm::min(b.min, add.min());
  b.max = glm::max(b.max, add.max());
}

vx::Bounds Shifted(const vx::Bounds& b, const vx::Vec3& by) { return vx::Bounds(b.center + by, b.size()); }

// The box of a volume over the motion of `mover` (the volume's object or an ancestor).
void AddMotion(CourseBox& box, const vx::Bounds& now, vx::GameObject* mover, float pieceStartZ) {
  const vx::Vec3 p = mover->transform()->position();
  if (auto* slide = mover->GetComponent<AnimationPrefab>()) {
    if (slide->animType == Anim_None) return;
    vx::Vec3 o = slide->origin(), t = slide->target();
    if (o == t && slide->animType != Rotate_Left && slide->animType != Rotate_Right) {
      o = p;  // not started yet: it starts where it stands
      t = p + AnimationOffset(slide->animType) * slide->moveOffset;
    }
    Grow(box, Shifted(now, o - p));
    Grow(box, Shifted(now, t - p));
  }
  if (auto* circle = mover->GetComponent<EllipticalPathCS>()) {
    vx::Vec3 c = circle->centre();
    if (c == vx::Vec3(0, 1, 0)) c = p;  // not started yet
    vx::Vec3 r(std::fabs(circle->radiusA), 0, std::fabs(circle->radiusB));
    Grow(box, Shifted(now, c - p - r));
    Grow(box, Shifted(now, c - p + r));
  }
  if (auto* bob = mover->GetComponent<ObjectRotation>()) {
    if (bob->showFloatingMovement) {
      Grow(box, Shifted(now, vx::Vec3(0, 2.5f, 0)));
      Grow(box, Shifted(now, vx::Vec3(0, -2.5f, 0)));
    }
  }
  if (vx::Transform* parent = mover->transform()->parent()) {
    vx::GameObject* holder = parent->gameObject();
    if (holder->GetComponent<DynamicLmotive_Controller>() && mover->CompareTag(tags::kDragon)) {
      // A dragon charges straight at the plane: its whole lane back to the piece's start.
      box.min.z = std::min(box.min.z, pieceStartZ - 60);
    }
    if (auto* anim = holder->GetComponent<vx::Animation>()) {
      for (auto& state : anim->states()) {
        if (!state->clip()) continue;
        for (const vx::CurveBinding& c : state->clip()->curves()) {
          if (c.path != mover->name()) continue;
          int axis = c.property == "localPosition.x"   ? 0
                     : c.property == "localPosition.y" ? 1
                     : c.property == "localPosition.z" ? 2
                                                       : -1;
          if (axis < 0) continue;
          const float local = mover->transform()->localPosition()[axis];
          for (const vx::Keyframe& k : c.curve.keys()) {
            vx::Vec3 d(0, 0, 0);
            d[axis] = k.value - local;
            Grow(box, Shifted(now, holder->transform()->TransformVector(d)));
          }
        }
      }
    }
  }
}

// A turret's lane: every place its projectiles can be over their lifetime, followed in
// 0.05 s steps with the projectile's own drag and gravity, widened by the gun's spread. The
// projectiles already in the air are inside it.
void AddGunLane(const weaponScript& gun, CourseView& view) {
  vx::GameObject* proj = gun.projPrefab.get();
  if (!proj || gun.projMuzzleVelocity == 0) return;
  const auto* script = proj->GetComponent<projectileScript>();
  const auto* col = proj->GetComponent<vx::Collider>();
  if (!script || !col) return;
  // The volume turns with the shot; its offset from the shot's centre may point any way.
  const vx::Bounds shape = col->bounds();
  const vx::Vec3 half = shape.extents + vx::Vec3(glm::length(shape.center - proj->transform()->position()));
  const vx::Vec3 from = gun.transform()->position();
  vx::Vec3 v = gun.transform()->forward() * gun.projMuzzleVelocity;
  const float ttl = script->TTL == 0 ? 5.0f : script->TTL;
  // Spread: the offset added to the unit direction is at most Inaccuracy, so the direction
  // leans by at most atan(Inaccuracy) in x and y.
  const float lean = std::fabs(gun.Inaccuracy) / std::sqrt(1 + gun.Inaccuracy * gun.Inaccuracy);
  CourseBox box{from - half, from + half};
  vx::Vec3 p = from;
  constexpr float kStep = 0.05f;
  for (float t = 0; t < ttl; t += kStep) {
    if (script->Drag != 0) v -= v * script->Drag * kStep;
    if (script->isBallistic) v += vx::Physics::gravity() * kStep;
    p += v * kStep;
    const float spread = glm::length(p - from) * lean;
    const vx::Vec3 grow = half + vx::Vec3(spread, spread, 0);
    box.min = glm::min(box.min, p - grow);
    box.max = glm::max(box.max, p + grow);
  }
  view.boxes.push_back(box);
}

void Walk(vx::GameObject* go, vx::GameObject* root, float startZ, CourseView& view) {
  if (!go->activeInHierarchy()) return;
  if (auto* gun = go->GetComponent<weaponScript>(); gun && gun->enabled()) AddGunLane(*gun, view);
  const std::string& tag = go->tag();
  if (tag == tags::kGoldCoin) view.coins.push_back(go->transform()->position());
  if (Deadly(tag))
    if (auto* col = go->GetComponent<vx::Collider>(); col && col->enabled()) {
      vx::Bounds now = col->bounds();
      CourseBox box{now.min(), now.max(), tag == tags::kCollider1};
      if (box.breakable) box.crate = col;
      for (vx::GameObject* m = go; m && m != root;
           m = m->transform()->parent() ? m->transform()->parent()->gameObject() : nullptr)
        AddMotion(box, now, m, startZ);
      view.boxes.push_back(box);
    }
  for (int i = 0; i < go->transform()->childCount(); ++i)
    Walk(go->transform()->GetChild(i)->gameObject(), root, startZ, view);
}

}  // namespace

void CourseView::AddPiece(vx::GameObject* root) { Walk(root, root, root->transform()->position().z, *this); }

float CourseView::ReadScene(float fromZ, float toZ) {
  // Pieces are scene roots; walking the roots in place keeps this free of allocations.
  struct Range {
    CourseView* view;
    float from, to, first;
  } range{this, fromZ, toZ, toZ};
  Range* r = &range;
  vx::Engine::Get().ForEachRoot([r](vx::GameObject* root) {
    if (!root->activeInHierarchy() || !root->CompareTag(tags::kMyPrefabParentSet)) return;
    MyPrefab* p = root->GetComponent<MyPrefab>();
    float start = root->transform()->position().z;
    if (!p || p->zPosOfMyPlacement < r->from || start > r->to) return;
    r->first = std::min(r->first, start);
    r->view->AddPiece(root);
  });
  return range.first;
}

}  // namespace volarix
