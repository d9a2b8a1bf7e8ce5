// PlaneAnimator: a showcase that flies the first plane model along a list of paths, one after
// another and then from the first again, putting the plane back where it stood after each.
// It flies while its object is active: hiding the stand (the plane menu closing) pauses the
// path playing, and showing it again resumes it.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/math/vmath.h"

namespace vx {
class PathAnimator;
}  // namespace vx

namespace volarix {

class PlayerData;

class PlaneAnimator : public vx::Component {
  VX_CLASS(PlaneAnimator, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, mPlane1);  // the one flown
  VX_FIELD(vx::Ref<vx::GameObject>, mPlane2);
  VX_FIELD(vx::Ref<vx::GameObject>, mPlane3);
  VX_FIELD(vx::Ref<vx::GameObject>, mPlane4);
  VX_FIELD(vx::Ref<vx::GameObject>, mPlane5);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, PathAnimatorList);

 private:
  vx::Ref<vx::PathAnimator> curPathAnimator;
  PlayerData* mPlayerData = nullptr;
  vx::Vec3 curPlanePos{0, 0, 0};
  vx::Ref<vx::GameObject> curPlane;
  int currentIndex = 0;

 public:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void PlayAnimation();
  void OnAnimationFinished();

  int nextIndex() const { return currentIndex; }
  vx::PathAnimator* currentPathAnimator() const;

  static void Describe(vx::ClassBuilder<PlaneAnimator>& c);
};

}  // namespace volarix
