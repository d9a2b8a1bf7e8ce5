// GamePathAnimationManager: the autopilot's cinematic. When an autopilot pickup is taken on a
// course piece that names a path, it plays that path from the plane's position, switches to
// one of its alternative cameras when the piece asks for one, and when the path ends it
// brings the flight camera back and ends the autopilot power. The pickup reaches it as the
// plane's autoPilotPieceEntered (FlightEvents.h).
//
// Sits on the object tagged "PathAnimManager".
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/math/vmath.h"

namespace vx {
class Camera;
class PathAnimator;
}  // namespace vx

namespace volarix {

class ToonPlane;

class GamePathAnimationManager : public vx::Component {
  VX_CLASS(GamePathAnimationManager, vx::Component)
 public:
  // Path templates, indexed by a course piece's autoPathAnimIndex.
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, PathAnimatorList);
  VX_FIELD(vx::Ref<vx::Camera>, mainCamera);
  // Entry 0 stands for keeping the flight camera and is never switched to.
  VX_FIELD(std::vector<vx::Ref<vx::Camera>>, animCameraList);
  VX_FIELD(vx::Ref<vx::GameObject>, autoBG_effect);  // optional

 private:
  vx::Ref<vx::Camera> currentAutoCamera;
  vx::Ref<vx::PathAnimator> curPathAnimator;
  vx::Ref<ToonPlane> toonPlaneScript;
  bool makeFlyAreaUpAfterAnim = false;

 public:
  void Awake() override;
  void Start() override;

  // True when an autopilot path started for this course piece.
  bool PlayAnimationIfMatched(vx::GameObject* parentObject, const vx::Vec3& pos, float playerSpeed);
  void OnAnimationFinished();

  vx::PathAnimator* currentPathAnimator() const;
  vx::Camera* currentAutoCameraInUse() const;

  static void Describe(vx::ClassBuilder<GamePathAnimationManager>& c);
};

}  // namespace volarix
