// The render module's public face.
//
//   vx::render::Install();                 // always (headless too): registers the components
//                                          // and the mesh/texture/material loaders
//   vx::WindowOptions w; w.width = 1280; w.height = 720;
//   std::string err;
//   auto window = vx::RenderModule::Create(w, &err);   // nullptr + err when no display/GL
//   if (window) engine.AddModule(std::move(window));
//
// The module owns the window, its OpenGL 3.3 core context and the platform's event pump.
// Every frame (Engine phase 1) it pumps events: window events are handled here (resize, focus
// loss -> Engine::SetApplicationPaused, F11 fullscreen, close -> Engine::Quit) and every event
// is handed to each engine module that is a PlatformEventSink (engine/core/platform_event.h),
// which is how the input module gets keys and the pointer without any wiring. In phase 6 it
// draws every enabled camera by depth; EndFrame presents.
// Nothing of SDL or GL leaks out of these headers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace vx {

class Texture;
struct UIDrawList;

namespace render {
// Registers the render components and asset loaders. Safe to call more than once.
void Install();
// For a run that is going to open a window, as early as possible: starts loading SDL and the
// GL driver on a worker thread, so the window opens sooner. Optional (opening a window starts
// it too, and waits for it); once per process.
void PreloadWindowLibraries();
// RenderModule::PrepareToDraw on the live module; nothing without one (headless) or a root.
void PrepareToDraw(const GameObject* root);
}  // namespace render

struct WindowOptions {
  std::string title = "Volarix";
  int width = 1280, height = 720;  // window size in screen coordinates
  bool centered = true;            // else the window's top-left corner at x, y
  int x = 0, y = 0;
  bool fullscreen = false;  // desktop fullscreen
  bool vsync = true;
  bool hidden = false;  // no visible window (benchmarks, captures)
  bool resizable = true;
  bool gles = false;  // ask for OpenGL ES 3.0 instead of 3.3 core
};

struct RenderStats {
  int drawCalls = 0;  // last frame
  int triangles = 0;
  int cameras = 0;
  int particles = 0;
  int blits = 0;  // full-target copies (camera backdrops)
};

class RenderModule : public EngineModule {
 public:
  // Opens the window and GL context; nullptr (and *error) when that is impossible.
  static std::unique_ptr<RenderModule> Create(const WindowOptions& options, std::string* error = nullptr);
  // The live module, or nullptr (headless).
  static RenderModule* Get();
  ~RenderModule() override;

  void SetFullscreen(bool on);
  bool fullscreen() const;
  // What F11 does: by default it switches the window; the player's settings take it over
  // (vx::TakeFullscreenKey, engine/settings), so the fullscreen setting has one holder.
  void SetFullscreenKey(std::function<void()> onKey);
  void SetVSync(bool on);
  // The window's size and position in screen coordinates (as it was last windowed, while
  // fullscreen), for the next launch to open the same.
  void WindowGeometry(int* x, int* y, int* width, int* height) const;
  // The share of the drawable's pixels the cameras draw at (0.5 .. 1); the picture is scaled up
  // to the window and the UI drawn over it at full size.
  void SetRenderScale(float scale);
  float renderScale() const;
  // Whether the window losing focus pauses the application (on by default); minimising it
  // always does.
  void SetPauseOnFocusLoss(bool on);
  bool pauseOnFocusLoss() const;
  // Whether buffer swaps wait for the display (what the driver reports).
  bool vsync() const;
  // Frame buffer size in pixels (larger than the window on high-density displays).
  int drawableWidth() const;
  int drawableHeight() const;
  // Drawable pixels per window coordinate (2 on a typical high-density display).
  float pixelRatio() const;
  const RenderStats& stats() const;
  std::string rendererName() const;  // the GL_RENDERER string

  // Reads the frame drawn so far (bottom-left origin, RGB or RGBA rows bottom first) of the
  // active target; false when the rectangle is outside it.
  bool ReadPixels(int x, int y, int w, int h, bool rgba, uint8_t* out);
  // Captures the finished frame to a PNG file; false with a log line on failure.
  bool SaveScreenshot(const std::string& path);
  // Captures the frame being finished at the end of this frame, before it is presented.
  void RequestCapture(const std::string& path);
  // Copies a texture stretched over the whole active target (camera pre-render hooks).
  bool BlitToTarget(const Texture& src);
  // Blocks until the GPU has done everything asked of it so far. GL calls return long before
  // the pixels are drawn (llvmpipe most of all): a frame-time measure must wait here.
  void Finish();
  // Uploads now what the objects under `root` draw (meshes and their materials' textures,
  // particle materials), inactive ones too, so the frame that first shows a copy of it does
  // no upload of its own. Templates of what appears later (course pieces, effects) go here.
  void PrepareToDraw(const GameObject& root);
  // Where the UI comes from: called once per frame after the cameras (the UI module).
  void SetUISource(std::function<void(UIDrawList&)> source);
  // Where the immediate-mode overlay comes from: called once per frame after the UI.
  void SetOverlaySource(std::function<void(UIDrawList&)> source);

  // --- EngineModule
  ModuleSlot slot() const override { return ModuleSlot::Window; }
  void BeginFrame() override;
  void Render() override;
  void EndFrame() override;

 private:
  RenderModule();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
