// UIWorldLabel: a label that hangs on a 3D object, as the main camera sees it: a name over
// a pick-up, so it is known by its word and not only by its colour.
//
//   { "name": "Label", "position": [0, 2.4, 0],
//     "components": [{ "type": "UIWorldLabel", "text": "SHIELD", "pivot": [0.5, 1], "fontSize": 22 }] }
//
// The label's `pivot` is put on its object's projected position (the default centres it; [0.5, 1]
// stands it on the point whatever the UI scale), with a dark shadow, so it reads over sky and
// rock alike; drawn only while the object is in front of the camera and nearer than maxDistance.
#pragma once
#include "engine/ui/ui_label.h"

namespace vx {

class UIWorldLabel : public UILabel {
  VX_CLASS(UIWorldLabel, UILabel)
 public:
  VX_FIELD(float, maxDistance, 150.0f);  // world units from the camera

  void LateUpdate() override;
  void Emit(UIDrawList& out) const override;

 private:
  bool onScreen_ = false;
};

}  // namespace vx
