// SelfDestroyer: the repeating call cancels itself on its first run, so it fires once; when
// the target has gone meanwhile only the component is removed.
#include "game/course/SelfDestroyer.h"

#include "engine/data/class_builder.h"

namespace volarix {

void SelfDestroyer::Describe(vx::ClassBuilder<SelfDestroyer>& c) {
  c.Method("selfDestroy", &SelfDestroyer::selfDestroy);
}

void SelfDestroyer::Start() {
  if (!m_SelfDestory_Obj) m_SelfDestory_Obj = gameObject();
  InvokeRepeating("selfDestroy", destroy_after, destroy_after);
}

void SelfDestroyer::selfDestroy() {
  CancelInvoke("selfDestroy");
  if (m_SelfDestory_Obj)
    vx::Destroy(m_SelfDestory_Obj.get());
  else
    vx::Destroy(this);
}

VX_REGISTER(SelfDestroyer)

}  // namespace volarix
