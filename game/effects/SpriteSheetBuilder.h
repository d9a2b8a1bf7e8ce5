// SpriteSheetBuilder: turns a sprite-sheet texture into a frame-by-frame clip of texture
// offsets, played by the object's Animation. Build() is an authoring step: run it from a
// tool, or set buildOnLoad to make the clip when the object first wakes up.
#pragma once
#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace volarix {

class SpriteSheetBuilder : public vx::Component {
  VX_CLASS(SpriteSheetBuilder, vx::Component)
 public:
  VX_FIELD(float, fps, 12);
  VX_FIELD(int, rows, 3);
  VX_FIELD(int, columns, 3);
  VX_FIELD(int, missingFrames, 0);
  VX_FIELD(vx::WrapMode, wrapMode, vx::WrapMode::Loop);
  VX_FIELD(bool, buildOnLoad, false);

  // Sets the shared material's tiling to one cell and installs the clip "Animation" as the
  // Animation component's default; returns the clip (nullptr without renderer or Animation).
  std::shared_ptr<vx::AnimationClip> Build();
  // The clip alone, from the settings (no objects touched).
  std::shared_ptr<vx::AnimationClip> MakeClip() const;

  void Awake() override;
};

}  // namespace volarix
