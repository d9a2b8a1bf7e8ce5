// HangarLayout: the plane menu's upright and side-by-side panels.
#include "game/screens/HangarLayout.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_widget.h"

namespace volarix {

// Fits the plane menu's panel to the window by switching between the placement found in the scene
// and a two-column one. Awake records that first placement in upright_, Arrange compares the scale
// each form could reach, and Restore puts the record back before the columns are laid over it.
// OnEnable forces a pass, while LateUpdate polls and leaves early when nothing changed. The record
// must be taken before any widget is moved, since it is the way back.
VX_REGISTER(HangarLayout)

namespace {

// The side-by-side panel, in reference pixels from its top-left corner.
constexpr float kWideW = 860, kWideH = 420;
struct Spot {
  const char* name;
  float x, y, w, h;
};
// Awake records the same names that Arrange moves, so a row added here is also restored. The
// arrows sit on the picture, centred on its height: 190 + 96 / 2 and 72 + 332 / 2 are both 238.
// FLY and the unlock buttons share one slot.
constexpr Spot kWide[] = {
    {"Title", 16, 16, 400, 48},         {"Inner", 16, 72, 400, 332},
    {"PlaneView", 16, 72, 400, 332},    {"LeftButton", 22, 190, 56, 96},
    {"RightButton", 354, 190, 56, 96},  {"LockImage", 304, 309, 80, 70},
    {"BackButton", 440, 16, 64, 64},    {"CoinMeter", 674, 20, 170, 56},
    {"PlaneTitle", 446, 96, 392, 52},   {"PlaneDetails", 446, 150, 392, 30},
    {"FlyButton", 492, 196, 300, 80},   {"UnlockPlane2Button", 492, 196, 300, 80},
    {"UnlockPlane3Button", 492, 196, 300, 80}, {"UnlockPlane4Button", 492, 196, 300, 80},
    {"UnlockPlane5Button", 492, 196, 300, 80}, {"StatsButton", 440, 348, 124, 56},
    {"SettingsButton", 580, 348, 124, 56},     {"MoreGamesButton", 720, 348, 124, 56},
};
constexpr const char* kPlayButtons[] = {"FlyButton", "UnlockPlane2Button", "UnlockPlane3Button",
                                        "UnlockPlane4Button", "UnlockPlane5Button"};

vx::UIWidget* WidgetOf(vx::Transform* t) { return t ? t->gameObject()->GetComponent<vx::UIWidget>() : nullptr; }

}  // namespace

void HangarLayout::Awake() {
  // A second call would record widgets that may already stand in two columns.
  if (!upright_.empty()) return;
  if (vx::UIWidget* panel = gameObject()->GetComponent<vx::UIWidget>())
    upright_.push_back({"", panel->anchor, panel->pivot, panel->offset, panel->size});
  for (const Spot& s : kWide)
    if (vx::UIWidget* w = WidgetOf(transform()->Find(s.name)))
      upright_.push_back({s.name, w->anchor, w->pivot, w->offset, w->size});
}

void HangarLayout::OnEnable() { Arrange(true); }

void HangarLayout::LateUpdate() { Arrange(); }

void HangarLayout::Restore() {
  for (const Placed& p : upright_) {
    vx::UIWidget* w = p.name.empty() ? gameObject()->GetComponent<vx::UIWidget>() : WidgetOf(transform()->Find(p.name));
    if (!w) continue;
    w->anchor = p.anchor;
    w->pivot = p.pivot;
    w->offset = p.offset;
    w->size = p.size;
  }
}

void HangarLayout::Arrange(bool always) {
  if (!vx::Engine::Exists() || upright_.empty()) return;
  const int width = vx::Engine::Get().screenWidth(), height = vx::Engine::Get().screenHeight();
  const float user = vx::UISystem::UserScale();
  // The stored values start at -1, so the first pass runs even without always.
  if (!always && width == width_ && height == height_ && user == userScale_) return;
  width_ = width;
  height_ = height;
  userScale_ = user;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float wanted = vx::UISystem::Scale() * user;
  // The recorded size is used because the panel's own size is 860 x 420 while it is wide.
  const vx::Vec2 upright = upright_.front().size;
  const float tall = std::min({wanted, w / upright.x, h / upright.y});
  const float wide = std::min({wanted, w / kWideW, h / kWideH});
  // The 5 percent margin keeps the upright form on near ties. For an upright panel of 400 x 800 in
  // a 1600 x 800 window, wanted 1.5 gives tall 1 and wide 1.5, so it goes wide; wanted 1 gives 1
  // for both and it stays upright.
  const bool goWide = wide > tall * 1.05f;
  // This is the whole way back to upright, and it must come before the columns are set or it would
  // undo them.
  Restore();
  wide_ = goWide;
  vx::GameObject* right = transform()->Find("RightButton") ? transform()->Find("RightButton")->gameObject() : nullptr;
  vx::GameObject* left = transform()->Find("LeftButton") ? transform()->Find("LeftButton")->gameObject() : nullptr;
  for (const char* name : kPlayButtons)
    if (vx::Transform* t = transform()->Find(name))
      if (auto* b = t->gameObject()->GetComponent<vx::UIButton>()) {
        // Upright the arrows stand either side above the button; side by side both are to its
        // left, the nearer one the right arrow, and nothing lies to its right.
        b->navLeft = goWide ? right : left;
        b->navRight = goWide ? t->gameObject() : right;
      }
  if (!goWide) return;
  if (vx::UIWidget* panel = gameObject()->GetComponent<vx::UIWidget>()) panel->size = vx::Vec2(kWideW, kWideH);
  for (const Spot& s : kWide)
    if (vx::UIWidget* wd = WidgetOf(transform()->Find(s.name))) {
      wd->anchor = vx::Vec2(0, 0);
      wd->pivot = vx::Vec2(0, 0);
      wd->offset = vx::Vec2(s.x, s.y);
      wd->size = vx::Vec2(s.w, s.h);
    }
}

}  // namespace volarix
