// The UI module: pointer hit-testing and event dispatch for the widgets, and the frame's
// draw list for the renderer.
//
//   vx::UISystem* ui = vx::InstallUI(engine);
//   ui->SetManualPointer({640, 360}, true);   // tests and replays: drive the pointer directly
//   vx::UIDrawList list; ui->BuildDrawList(list);   // the renderer, in its Render phase
//
// Events are dispatched in the module's BeginFrame, after the input module has polled (the UI
// slot follows input's), so handlers run before the frame's Update and see the frame's game time.
// Only active widgets can be hit; the topmost one (highest depth, then latest in the
// hierarchy) under the pointer takes the event.
#pragma once
#include <functional>
#include <optional>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"

namespace vx {

class UIWidget;

struct PointerSample {
  bool present = false;  // a mouse over the window or a finger on the screen
  Vec2 position{0, 0};   // screen pixels, top-left origin
  bool down = false;
};

class UISystem : public EngineModule {
 public:
  static constexpr float kReferenceHeight = 720.0f;

  static UISystem* Find();
  // Reference pixels to screen pixels.
  static float Scale();
  // The player's UI scale on top of that (0.75 .. 2); widgets grow or shrink by it but a grown
  // one stays inside its parent.
  static float UserScale();
  static void SetUserScale(float s);

  // Where the pointer comes from each frame (the input module, set up by InstallUI).
  void SetPointerProvider(std::function<PointerSample()> p) { provider_ = std::move(p); }
  // Overrides the provider until cleared.
  void SetManualPointer(Vec2 position, bool down) { manual_ = PointerSample{true, position, down}; }
  void ClearManualPointer() { manual_.reset(); }

  // The topmost widget under a screen point that takes pointer events, or nullptr.
  UIWidget* HitTest(Vec2 screenPos) const;
  // Active widgets in drawing order. The vector is reused by the next call.
  const std::vector<UIWidget*>& WidgetsInOrder() const;
  void BuildDrawList(UIDrawList& out) const;

  // One pointer sample through hover, press, drag, release and click.
  void Dispatch(const PointerSample& s);

  ModuleSlot slot() const override { return ModuleSlot::UI; }
  void BeginFrame() override;

 private:
  std::function<PointerSample()> provider_;
  std::optional<PointerSample> manual_;
  Ref<GameObject> hovered_;
  Ref<GameObject> pressed_;
  bool wasDown_ = false;
  // Scratch for WidgetsInOrder: kept between frames so a frame's walk does not allocate.
  mutable std::vector<UIWidget*> order_;
  mutable std::vector<std::pair<std::pair<int, size_t>, UIWidget*>> keyed_;  // (depth, walk order)
};

// Registers the UI classes and adds the module (once per engine), fed by the input module's
// pointer when one is installed.
UISystem* InstallUI(Engine& engine);

}  // namespace vx
