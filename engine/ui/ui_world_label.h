// UIWorldLabel: a label that hangs under a 3D object, as the main camera sees it: a name over
// a pick-up, so it is known by its word and not only by its colour.
//
//   { "name": "Label", "position": [0, -3, 0],
//     "components": [{ "type": "UIWorldLabel", "text": "SHIELD", "fontSize": 22, "maxDistance": 140 }] }
//
// The label is drawn centred on its object's projected position (with a dark shadow, so it
// reads over sky and rock alike), only while the object is in front of the camera and nearer
// than maxDistance.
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
