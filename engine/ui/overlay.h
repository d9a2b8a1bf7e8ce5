// The immediate-mode overlay: labels, boxes and buttons in screen rectangles, for developer
// tools drawn on top of everything else.
//
// Nothing is kept between frames: a component overrides OnGUI() and calls the controls there,
// once per drawn frame, after the cameras and the UI have been drawn. Rectangles are screen
// pixels, origin top-left, y down (the UI's convention).
//
//   void FrameCounter::OnGUI() {
//     vx::Overlay::Label({10, 10, 200, 30}, "frames: " + std::to_string(n), &style);
//     if (vx::Overlay::Button({10, 50, 120, 30}, "reset")) n = 0;   // true in the frame of the press
//   }
//
// A button reports a press in the frame the pointer's primary button goes down inside it (a
// touch counts as that button); while the button stays held over it, it shows its active look.
// OnGUI runs only in frames that are drawn: a headless run calls none, so it cannot change a
// seeded run. Outside OnGUI the controls draw nothing and a button reads false.
//
// Styles: an OverlayStyle (a plain record, so a component can hold one as a field, optional or
// not) gives the font size, the text colours of the normal, hover and
// active (held) looks, the background colours and the text's place in the rectangle. In data:
//   "textStyle": {"fontSize": 36, "normalTextColor": "#ff0000", "alignment": 0}
// Passing no style uses the control's default (DefaultLabelStyle() and so on).
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/math/vmath.h"
#include "engine/render/ui_draw_list.h"

namespace vx {

// Where the text sits in its rectangle (numbered as in other engines' text anchors).
enum class TextAnchor : int {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct OverlayStyle {
  VX_RECORD(OverlayStyle);
  VX_FIELD(float, fontSize, 14);  // pixels
  VX_FIELD(bool, bold, false);
  VX_FIELD(TextAnchor, alignment, TextAnchor::UpperLeft);
  VX_FIELD(Color, normalTextColor, Color::White());
  VX_FIELD(Color, hoverTextColor, Color::White());
  VX_FIELD(Color, activeTextColor, Color::White());
  // Backgrounds; fully transparent draws none.
  VX_FIELD(Color, normalBackground, 0, 0, 0, 0);
  VX_FIELD(Color, hoverBackground, 0, 0, 0, 0);
  VX_FIELD(Color, activeBackground, 0, 0, 0, 0);
  // Empty space between the rectangle's edges and the text, pixels.
  VX_FIELD(float, padding, 0);
};

// The controls. Call them only from OnGUI.
namespace Overlay {
void Label(const Rect& rect, std::string_view text, const OverlayStyle* style = nullptr);
void Box(const Rect& rect, std::string_view text, const OverlayStyle* style = nullptr);
bool Button(const Rect& rect, std::string_view text, const OverlayStyle* style = nullptr);

const OverlayStyle& DefaultLabelStyle();
const OverlayStyle& DefaultBoxStyle();
const OverlayStyle& DefaultButtonStyle();
}  // namespace Overlay

// The overlay's pointer, as the controls see it this frame.
struct OverlayPointer {
  bool present = false;
  Vec2 position{0, 0};   // screen pixels, top-left origin
  bool down = false;     // held
  bool pressed = false;  // went down this frame
};

class OverlaySystem : public EngineModule {
 public:
  static OverlaySystem* Find();

  // Where the pointer comes from (the input module, set up by InstallOverlay).
  void SetPointerProvider(std::function<OverlayPointer()> p) { provider_ = std::move(p); }
  // Tests: drive the pointer directly (the press edge is worked out from `down`).
  void SetManualPointer(Vec2 position, bool down) { manual_ = OverlayPointer{true, position, down, false}; }
  void ClearManualPointer() { manual_.reset(); }
  const OverlayPointer& pointer() const { return pointer_; }

  // Runs OnGUI of every live component (scene order, parents before children) and returns
  // what they drew. The renderer calls it once per drawn frame, after the UI.
  void BuildDrawList(UIDrawList& out);
  // True while BuildDrawList runs the components.
  bool drawing() const { return target_ != nullptr; }

  // Used by the controls.
  UIDrawList* target() { return target_; }
  // A copy of a control's text that lives until the next BuildDrawList: draw items only point
  // at their text, and an OnGUI's strings are gone when it returns.
  std::string_view KeepText(std::string_view text) { return texts_.emplace_back(text); }

  // The frame's pointer is taken with the UI's, after input has it.
  ModuleSlot slot() const override { return ModuleSlot::UI; }
  void BeginFrame() override;

 private:
  std::function<OverlayPointer()> provider_;
  std::optional<OverlayPointer> manual_;
  OverlayPointer pointer_;
  bool wasDown_ = false;
  UIDrawList* target_ = nullptr;
  std::vector<Ref<Component>> clients_;  // scratch, kept between frames
  std::deque<std::string> texts_;        // the last list's texts (a deque: they never move)
};

// Adds the overlay module (once per engine), fed by the input module's pointer when there is one.
OverlaySystem* InstallOverlay(Engine& engine);

}  // namespace vx
