// Timed removal of course parts. SelfDestroyer removes a chosen object (or its own) once,
// destroy_after seconds after its first frame; SelmiraPrefab always removes its own object.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class SelfDestroyer : public vx::Component {
  VX_CLASS(SelfDestroyer, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, m_SelfDestory_Obj);
  VX_FIELD(float, destroy_after, 50);

  void Start() override;
  void selfDestroy();
  static void Describe(vx::ClassBuilder<SelfDestroyer>& c);
};

}  // namespace volarix
