// SelmiraPrefab: removes its own object once, destroy_after seconds after its first frame.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class SelmiraPrefab : public vx::Component {
  VX_CLASS(SelmiraPrefab, vx::Component)
 public:
  VX_FIELD(float, destroy_after, 50);
  VX_FIELD(float, nextPrefabTimeInterval, 5);

  void Start() override;
  void selfDestroy();
  static void Describe(vx::ClassBuilder<SelmiraPrefab>& c);

 private:
  vx::Ref<vx::GameObject> m_SelfDestory_Obj;  // not serialised on purpose: templates cannot point it elsewhere
};

}  // namespace volarix
