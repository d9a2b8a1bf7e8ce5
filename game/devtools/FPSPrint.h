// FPSPrint: measures the frame rate every `frequency` seconds of game time and shows it on the
// overlay in large red text. With `showFrameDetails` the label is followed by the mean frame
// time of the last measurement in milliseconds and the number of draw calls of the last frame.
#pragma once
#include <optional>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/ui/overlay.h"

namespace volarix {

class FPSPrint : public vx::Component {
  VX_CLASS(FPSPrint, vx::Component)
 public:
  VX_FIELD(float, frequency, 0.5f);
  using OptionalStyle = std::optional<vx::OverlayStyle>;
  VX_FIELD(OptionalStyle, textStyle);
  // Developer builds on the desktop: frame time and draw calls beside the frame rate.
  VX_FIELD(bool, showFrameDetails, false);

  int FramesPerSec() const { return framesPerSec_; }
  void SetFramesPerSec(int v) { framesPerSec_ = v; }
  // Mean frame time over the last measurement, milliseconds (0 before the first).
  double frameMilliseconds() const { return frameMs_; }
  int drawCalls() const { return drawCalls_; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnGUI() override;

 private:
  static vx::Task FPS(FPSPrint* self);
  int framesPerSec_ = 0;
  double frameMs_ = 0;
  int drawCalls_ = 0;
  bool started_ = false;
  vx::TaskHandle task_;
};

}  // namespace volarix
