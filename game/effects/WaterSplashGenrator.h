// WaterSplashGenrator: while the plane flies low over the sea, spray bursts up from the water
// ahead of it, one every `interval` seconds, alternating left and right of its line.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class WaterSplashGenrator : public vx::Component {
  VX_CLASS(WaterSplashGenrator, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, mTargetToFollow);  // the plane's object
  VX_FIELD(vx::Ref<vx::GameObject>, mSplashPrefab);    // a one-shot effect that removes itself
  VX_FIELD(float, seaLevel, -45);                      // world height of the sea's surface
  VX_FIELD(float, splashHeight, 50);                   // the plane is "low" at most this high above the sea
  VX_FIELD(float, leadDistance, 110);                  // how far ahead of the plane the spray rises
  VX_FIELD(float, sideOffset, 4);                      // how far off the plane's line, left and right in turn
  VX_FIELD(float, interval, 0.25f);

  void Awake() override;
  void Update() override;
  int splashesMade() const { return made_; }

 private:
  float nextSplash_ = 0;
  int made_ = 0;
};

}  // namespace volarix
