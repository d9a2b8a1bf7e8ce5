// SelmiraPrefab: one delayed removal of the component's own object.
#include "game/course/SelmiraPrefab.h"

#include "engine/data/class_builder.h"

namespace volarix {

// The name given here is the one InvokeRepeating and CancelInvoke use below, so all three must
// match.
void SelmiraPrefab::Describe(vx::ClassBuilder<SelmiraPrefab>& c) {
  c.Method("selfDestroy", &SelmiraPrefab::selfDestroy);
}

void SelmiraPrefab::Start() {
  if (!m_SelfDestory_Obj) m_SelfDestory_Obj = gameObject();
  InvokeRepeating("selfDestroy", destroy_after, 0);
}

void SelmiraPrefab::selfDestroy() {
  // Cancelled before anything is destroyed, so the call scheduled with interval 0 runs once.
  CancelInvoke("selfDestroy");
  if (m_SelfDestory_Obj)
    vx::Destroy(m_SelfDestory_Obj.get());
  else
    vx::Destroy(this);
}

VX_REGISTER(SelmiraPrefab)

}  // namespace volarix
