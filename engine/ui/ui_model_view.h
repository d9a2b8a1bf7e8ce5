// UIModelView: a live 3D picture inside the UI. A camera renders into a texture sized to the
// widget's rectangle on screen, and the widget draws that texture in its place in the UI's
// draw order, so panels, labels and buttons layer over and under the model like any sprite
// (a camera drawing straight to the screen would sit under every widget).
//
// Use it for any screen that shows a model: the plane menu, the main screen, game over.
//
//   { "name": "PlaneView", "components": [
//       { "type": "UIModelView", "size": [560, 340], "camera": "#stage_camera" } ] }
//   { "name": "StageCamera", "id": "stage_camera", "position": [0, -999.6, -2.6],
//     "components": [ { "type": "Camera", "enabled": false, "fieldOfView": 30,
//                       "farClipPlane": 12, "clearFlags": 2, "backgroundColor": "#00000000" } ] }
//
// Put each stage (the models and the camera looking at them) somewhere no other camera
// looks and keep the camera's far plane short, so that a stage shows only its own models (or
// give the models a layer and the camera a cullingMask). Stages in use: the plane menu's at
// y = -1000 (UI/PlaneMenu); give another screen's stage its own place, e.g. y = -2000.
// Clear the camera to a colour with alpha 0 so the panel under the view shows around the
// model. Give the camera "enabled": false in data: the view switches it on only while it is
// shown (so it never draws the stage over the whole screen). The camera's aspect follows the
// rectangle: the texture is resized with the window (`resolution` texture pixels per screen
// pixel, rounded up to 32).
#pragma once
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class Camera;
class RenderTexture;

class UIModelView : public UIWidget {
  VX_CLASS(UIModelView, UIWidget)
 public:
  VX_FIELD(Ref<Camera>, camera);
  VX_FIELD(float, resolution, 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Emit(UIDrawList& out) const override;

  // The texture the camera draws into (nullptr before the view was first shown), and its
  // path in the asset store.
  const std::shared_ptr<RenderTexture>& texture() const { return texture_; }
  const std::string& texturePath() const { return path_; }

 private:
  // (Re)creates the target when the rectangle's size in pixels changed.
  void FitTarget();
  std::shared_ptr<RenderTexture> texture_;
  std::string path_;
  int serial_ = 0;
};

}  // namespace vx
