/*
 * Blits the picture on each OnPreRender call, and draws nothing when no picture is set or there is
 * no render module.
 */
#include "game/effects/StaticBackground.h"

#include "engine/data/class_builder.h"
#include "engine/render/render.h"

namespace volarix {

void StaticBackground::OnPreRender() {
  if (!background) return;
  if (vx::RenderModule* rm = vx::RenderModule::Get()) rm->BlitToTarget(*background);
}

VX_REGISTER(StaticBackground)

}  // namespace volarix
