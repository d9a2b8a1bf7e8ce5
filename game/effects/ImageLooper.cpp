#include "game/effects/ImageLooper.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/render/renderer_component.h"

namespace volarix {

void ImageLooper::Awake() {
  // The object's own material is made here, in the frame that makes the object, rather than
  // at the first image change (an empty set changes nothing, so it keeps the shared one).
  if (mImageSet.empty()) return;
  if (auto* r = GetComponent<vx::Renderer>()) r->material();
}

void ImageLooper::Start() { InvokeRepeating("changeTexture", 0, 0.2f); }

void ImageLooper::changeTexture() {
  if (mImageSet.empty() || vx::Engine::SkipsDrawingOnlyWork()) return;
  if (index >= static_cast<int>(mImageSet.size())) index = 0;
  if (auto* r = GetComponent<vx::Renderer>()) r->material()->SetTexture("_MainTex", mImageSet[index]);
  index += 1;
}

void ImageLooper::Describe(vx::ClassBuilder<ImageLooper>& c) { c.Method("changeTexture", &ImageLooper::changeTexture); }

VX_REGISTER(ImageLooper)

}  // namespace volarix
