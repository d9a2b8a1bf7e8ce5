// TakeScreenShot: captures the finished frame as a PNG. Survives scene loads; reached through
// TakeScreenShot::Instance.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"

namespace volarix {

class TakeScreenShot : public vx::Component {
  VX_CLASS(TakeScreenShot, vx::Component)
 public:
  // Where captures go: the folder of the --data-dir when one is given, else the user's
  // pictures folder ($XDG_PICTURES_DIR, else ~/Pictures), in a "Volarix" subfolder, one file
  // per capture named by the time. Empty when no folder can be found (then nothing is taken).
  static std::string ScreenShotPath();
  static vx::Ref<TakeScreenShot> Instance;

  void TakeHiResShot_ShareOnFB(int score);
  vx::Task MyScreenShot(int score);

  // The last file written, for callers that share it; empty until a capture succeeds.
  const std::string& lastFile() const { return lastFile_; }
  int captureWidth() const { return width; }
  int captureHeight() const { return height; }
  bool pending() const { return takeHiResShot; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  VX_FIELD(int, width, 720);
  VX_FIELD(int, height, 1280);
  VX_FIELD(bool, takeHiResShot, false);
  std::string lastFile_;
};

}  // namespace volarix
