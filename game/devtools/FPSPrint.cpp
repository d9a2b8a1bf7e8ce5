#include "game/devtools/FPSPrint.h"

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/math/vmath.h"
#include "engine/render/render.h"

namespace volarix {

void FPSPrint::Start() {
  if (textStyle) {
    textStyle->fontSize = 36;
    textStyle->normalTextColor = vx::Color(1, 0, 0, 1);
  }
  started_ = true;
  task_ = StartCoroutine(FPS(this));
}

void FPSPrint::OnEnable() {
  // Tasks end when the object is hidden (F3 in the game); a shown-again counter measures on.
  if (started_ && !task_.running()) task_ = StartCoroutine(FPS(this));
}

void FPSPrint::Update() {
  // Read before this frame is drawn: the totals of the last finished frame.
  if (showFrameDetails)
    if (vx::RenderModule* rm = vx::RenderModule::Get()) drawCalls_ = rm->stats().drawCalls;
}

vx::Task FPSPrint::FPS(FPSPrint* self) {
  vx::Engine& e = vx::Engine::Get();
  for (;;) {
    uint64_t frames = e.frameCount();
    double since = e.realtimeSinceStartup();
    // Game time: while paused the wait stretches, and the next value covers the whole pause.
    co_await vx::WaitForSeconds(self->frequency);
    double real = e.realtimeSinceStartup() - since;
    uint64_t counted = e.frameCount() - frames;
    if (real > 0) {
      self->framesPerSec_ = vx::math::RoundHalfEvenToInt(static_cast<double>(counted) / real);
      self->frameMs_ = counted > 0 ? real * 1000.0 / static_cast<double>(counted) : 0;
    }
  }
}

void FPSPrint::OnGUI() {
  if (!started_) return;  // shown during this frame's updates: its look is set from the next frame
  const vx::OverlayStyle* style = textStyle ? &*textStyle : nullptr;
  vx::Overlay::Label(vx::Rect{10, 100, 60, 60}, "FPS: " + std::to_string(framesPerSec_), style);
  if (!showFrameDetails) return;
  vx::OverlayStyle small = style ? *style : vx::Overlay::DefaultLabelStyle();
  float big = small.fontSize;
  small.fontSize = big * 0.6f;
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms  %d draw calls", frameMs_, drawCalls_);
  // To the right of the frame rate (room for four digits), on its baseline.
  vx::Overlay::Label(vx::Rect{10 + big * 5.6f, 100 + big * 0.42f, 400, 60}, text, &small);
}

VX_REGISTER(FPSPrint)

}  // namespace volarix
