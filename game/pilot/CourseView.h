// CourseView: the course ahead as a player reads it. Every obstacle volume and side bound of
// the placed pieces becomes a box; a part that moves becomes the box of everywhere it goes
// (a slide between its two ends, a circle's whole ellipse, a clip's keyed positions, a
// dragon's lane all the way back towards the plane, a turret's lane as far as its projectiles
// fly). Coins are points worth collecting.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/math/vmath.h"

namespace volarix {

struct CourseBox {
  vx::Vec3 min, max;
  bool breakable = false;  // a crate ("Collider1"): a bullet can clear it
  bool shotAway = false;   // the plan may fly through its middle: it will be shot first
  vx::Ref<vx::Collider> crate = nullptr;  // a crate's volume, to tell when it has been cleared
};

class CourseView {
 public:
  void Clear() {
    boxes.clear();
    coins.clear();
  }
  // Reads one placed piece (its root) into the view.
  void AddPiece(vx::GameObject* root);
  // Every active course piece in the scene ("MyPrefab_ParentSet" roots) whose far end lies
  // beyond `fromZ` and whose start lies before `toZ`. Returns where the first of them starts
  // (`toZ` when there is none).
  float ReadScene(float fromZ, float toZ);

  std::vector<CourseBox> boxes;
  std::vector<vx::Vec3> coins;
};

}  // namespace volarix
