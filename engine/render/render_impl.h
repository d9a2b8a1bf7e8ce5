// Internal to the render module: what RenderModule is made of. The window and its context,
// the event pump, the GL caches and the frame's passes each live in their own file.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/event_pump.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render.h"
#include "engine/render/render_passes.h"
#include "engine/render/render_window.h"

namespace vx {

class Camera;

struct RenderModule::Impl {
  RenderWindow window;
  EventPump pump;
  GpuCache cache;
  RenderPasses passes{window, cache};
  std::string captureRequest;
  std::function<void(UIDrawList&)> uiSource, overlaySource;
  // The frame's cameras (kept so that a frame allocates nothing): by depth, then in drawing order.
  std::vector<Camera*> byDepth, cameras;

  bool Init(const WindowOptions& o, std::string* err);
  void Shutdown();
  // Saves the frame asked for by RequestCapture (render_capture.cpp).
  void CaptureIfRequested(RenderModule& m);
};

}  // namespace vx
