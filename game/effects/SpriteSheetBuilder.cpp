#include "game/effects/SpriteSheetBuilder.h"

#include <limits>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/render/renderer_component.h"

namespace volarix {

std::shared_ptr<vx::AnimationClip> SpriteSheetBuilder::MakeClip() const {
  auto clip = std::make_shared<vx::AnimationClip>();
  clip->name = "Animation";
  clip->wrapMode = wrapMode;
  if (rows <= 0 || columns <= 0 || fps <= 0) return clip;
  int n = rows * columns - missingFrames;
  // Stepped keys: each value holds until the next key.
  const float inf = std::numeric_limits<float>::infinity();
  vx::AnimationCurve x, y;
  int lastRow = -1;
  for (int k = 0; k < n; ++k) {
    int r = k / columns, c = k % columns;
    float t = static_cast<float>(k) / fps;
    if (r != lastRow) {
      y.AddKey(vx::Keyframe(t, 1.0f - static_cast<float>(r + 1) / rows, inf, 0));
      lastRow = r;
    }
    x.AddKey(vx::Keyframe(t, static_cast<float>(c) / columns, inf, 0));
  }
  // A clip lasts until its last key. Without a closing key the last frame would get no time
  // at all when the clip loops (it wraps the moment that frame begins); this one holds the
  // last frame's column for a frame's time, so every frame shows for 1 / fps.
  if (n > 0)
    x.AddKey(vx::Keyframe(static_cast<float>(n) / fps, static_cast<float>((n - 1) % columns) / columns, inf, 0));
  clip->SetCurve("", "_MainTex.offset.x", x);
  clip->SetCurve("", "_MainTex.offset.y", y);
  return clip;
}

std::shared_ptr<vx::AnimationClip> SpriteSheetBuilder::Build() {
  auto* renderer = GetComponent<vx::Renderer>();
  auto* anim = GetComponent<vx::Animation>();
  if (!renderer || !anim || !renderer->sharedMaterial() || rows <= 0 || columns <= 0) {
    vx::Log("SpriteSheetBuilder: needs a renderer with a material, an Animation and a sheet of at least one cell");
    return nullptr;
  }
  vx::Material& shared = *renderer->sharedMaterial();
  shared.SetTextureScale("_MainTex", vx::Vec2(1.0f / columns, 1.0f / rows));
  shared.SetTextureOffset("_MainTex", vx::Vec2(0, 1.0f - 1.0f / rows));
  anim->clip = nullptr;
  auto clip = MakeClip();
  if (anim->GetClip("Animation")) anim->RemoveClip("Animation");
  anim->AddClip(clip, "Animation");
  anim->clip = clip;
  anim->wrapMode = wrapMode;
  // The clip animates the object's own material: make it now (with the tiling just set),
  // not in the first frame the clip plays.
  renderer->material();
  return clip;
}

void SpriteSheetBuilder::Awake() {
  if (buildOnLoad) Build();
}

VX_REGISTER(SpriteSheetBuilder)

}  // namespace volarix
