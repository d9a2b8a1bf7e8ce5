#include "game/effects/TextureScroller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/render/renderer_component.h"

namespace volarix {

void TextureScroller::Update() {
  if (vx::Engine::SkipsDrawingOnlyWork()) return;
  Offset += ScrollSpeed * vx::Time::deltaTime();
  // Texture wrapping repeats the image, so the offset may grow without bound.
  if (auto* r = GetComponent<vx::Renderer>()) r->material()->SetTextureOffset("_MainTex", Offset);
}

VX_REGISTER(TextureScroller)

}  // namespace volarix
