// The UI module: pointer hit-testing and event dispatch for the widgets, keyboard and
// controller focus, and the frame's draw list for the renderer.
//
//   vx::UISystem* ui = vx::InstallUI(engine);
//   ui->SetManualPointer({640, 360}, true);   // tests and replays: drive the pointer directly
//   vx::UIDrawList list; ui->BuildDrawList(list);   // the renderer, in its Render phase
//
// Events are dispatched in the module's HandleInput, after the input module has polled and the
// clock has advanced, so handlers run before the frame's Update and see the frame's game time:
// a delayed call or a task a click starts counts from the frame that handled the click.
// Only active widgets can be hit; the topmost one (highest depth, then latest in the
// hierarchy) under the pointer takes the event. The pointer's edges come from the input layer,
// so a press and a release that land in one frame (a quick click or tap) are still a click.
//
// Focus: arrows (or a controller's stick and D-pad) move the focus to the nearest focusable
// widget in that direction, Tab and Shift+Tab go through them in reading order, and Return,
// Space (a controller's A) or the Pause key (a controller's Start) activate the focused one
// exactly as a click would (press down, press up, click). Only widgets that the pointer could
// hit at their centre take part, so a window with a backdrop keeps the focus inside it. The
// first key with nothing focused focuses the window's `defaultFocus` button (else the first in
// reading order) without activating anything. A pointer press clears the focus. Escape is
// left to the game: it is the back key.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"

namespace vx {

class UIWidget;

struct PointerSample {
  bool present = false;  // a mouse over the window or a finger on the screen
  Vec2 position{0, 0};   // screen pixels, top-left origin
  bool down = false;     // held at the end of the frame
  // Edges within the frame, for presses shorter than a frame; a sample without them reads
  // its edges from the change of `down`.
  bool pressed = false;
  bool released = false;
};

// One frame's navigation keys (edges).
struct NavSample {
  int dx = 0, dy = 0;  // -1, 0, 1; dy 1 is down the screen
  bool next = false, previous = false, activate = false;
  bool any() const { return dx || dy || next || previous || activate; }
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
  void SetNavigationProvider(std::function<NavSample()> p) { navProvider_ = std::move(p); }
  // Overrides the provider until cleared.
  void SetManualPointer(Vec2 position, bool down) { manual_ = PointerSample{true, position, down}; }
  void ClearManualPointer() { manual_.reset(); }

  // The topmost widget under a screen point that takes pointer events, or nullptr.
  UIWidget* HitTest(Vec2 screenPos) const;
  // Active widgets in drawing order. The vector is reused by the next call. The scenes are
  // walked only when the set of live widgets or the hierarchy changed since the last walk;
  // depths are read anew each call.
  const std::vector<UIWidget*>& WidgetsInOrder() const;
  // Called by a dying widget: the next call walks the scenes again.
  static void WidgetGone() { ++widgetsGone_; }
  // How many times the scenes were walked for widgets (tests and benchmarks).
  uint64_t widgetWalks() const { return walks_; }
  void BuildDrawList(UIDrawList& out) const;

  // One pointer sample through hover, press, drag, release and click.
  void Dispatch(const PointerSample& s);
  // One frame's navigation keys: move the focus or activate the focused widget.
  void Navigate(const NavSample& n);
  GameObject* focused() const { return focused_.get(); }
  void SetFocus(GameObject* go);
  // The widgets focus can reach now, in reading order (top to bottom, then left to right).
  // The vector is reused by the next call, so holding an arrow key allocates nothing.
  const std::vector<UIWidget*>& FocusCandidates() const;

  // Every active widget as JSON: object path, kind, visible text, screen rectangle in pixels,
  // active and interactable. What `volarix --dump-ui` writes.
  std::string DumpJson() const;

  ModuleSlot slot() const override { return ModuleSlot::UI; }
  void HandleInput() override;

 private:
  void Press(GameObject* hit, Vec2 at);
  void Release(GameObject* hit);
  void Activate(GameObject* go);

  std::function<PointerSample()> provider_;
  std::function<NavSample()> navProvider_;
  std::optional<PointerSample> manual_;
  Ref<GameObject> hovered_;
  Ref<GameObject> pressed_;
  Ref<GameObject> focused_;
  bool wasDown_ = false;
  // The live widgets in hierarchy order, and what they were gathered at (the UIWidget class's
  // live changes, Transform::siblingMoves and widgetsGone_).
  bool WalkIsStale() const;
  mutable std::vector<UIWidget*> walk_;
  mutable std::vector<uintptr_t> chains_;  // each widget's parent chain when walked
  mutable bool walked_ = false;
  mutable uint32_t walkLive_ = 0, walkSiblings_ = 0, walkGone_ = 0;
  mutable uint64_t walks_ = 0;
  inline static uint32_t widgetsGone_ = 0;
  // Scratch for WidgetsInOrder: kept between frames so a frame allocates nothing.
  mutable std::vector<UIWidget*> order_;
  mutable std::vector<std::pair<std::pair<int, size_t>, UIWidget*>> keyed_;  // (depth, walk order)
  // FocusCandidates' answer, kept the same way.
  mutable std::vector<UIWidget*> candidates_;
};

// Registers the UI classes and adds the module (once per engine), fed by the input module's
// pointer and keys when one is installed.
UISystem* InstallUI(Engine& engine);

}  // namespace vx
