// MainWindowLayout: the main window's arrangement for each window size and UI scale.
#include "game/screens/MainWindowLayout.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_widget.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

VX_REGISTER(MainWindowLayout)

namespace {

// The widgets' own sizes, in reference pixels at the normal scale.
constexpr float kBadgeW = 200, kBadgeH = 64, kCornerW = 170, kCornerH = 64;
constexpr float kTitleW = 420, kTitleH = 120, kTaglineW = 420, kTaglineH = 40;
constexpr float kPlaneW = 400, kPlaneH = 200, kPlaneMinH = 70;
constexpr float kFlyW = 300, kFlyH = 100, kFlyLabelW = 276;
constexpr float kRowW = 132, kRowH = 72;
constexpr float kMargin = 12, kGap = 8;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

struct Plan {
  Box badge, corner, title, tagline, plane, fly, row[3];
};

// The arrangement at k screen pixels per reference pixel in a w x h window, if all of it fits.
bool PlanAt(float k, float w, float h, Plan* p) {
  const float m = kMargin * k, g = kGap * k;
  const float bw = kBadgeW * k, bh = kBadgeH * k, cw = kCornerW * k, ch = kCornerH * k;
  if (std::max(bw, cw) + 2 * m > w) return false;
  // The two corner badges side by side, or the right one under the left one's row.
  const bool corners = bw + cw + 3 * m <= w;
  p->badge = {m, m, bw, bh};
  p->corner = corners ? Box{w - m - cw, m, cw, ch} : Box{w - m - cw, m + bh + g, cw, ch};
  const float topBottom = corners ? m + std::max(bh, ch) : m + bh + g + ch;

  // The bottom row across, or stacked when the window is too narrow for it.
  const float rw = kRowW * k, rh = kRowH * k;
  if (rw + 2 * m > w) return false;
  const bool across = 3 * rw + 2 * g + 2 * m <= w;
  const float rowTop = across ? h - m - rh : h - m - 3 * rh - 2 * g;
  for (int i = 0; i < 3; ++i)
    p->row[i] = across ? Box{w / 2 - 1.5f * rw - g + static_cast<float>(i) * (rw + g), rowTop, rw, rh}
                       : Box{(w - rw) / 2, rowTop + static_cast<float>(i) * (rh + g), rw, rh};

  const float fw = std::min(kFlyW * k, w - 2 * m), fh = kFlyH * k;
  if (fw < kFlyLabelW * k) return false;  // FLY's label would not fit
  const float flyTop = rowTop - g - fh;
  p->fly = {(w - fw) / 2, flyTop, fw, fh};

  // The title a little smaller before the whole window is: it is the largest text there is.
  const float side = m + std::max(bw, cw) + g;
  for (float t : {1.0f, 0.85f, 0.7f, 0.6f}) {
    for (bool beside : {true, false}) {
      if (beside && !corners) continue;
      const float tw = std::min(kTitleW * k * t, w - 2 * m), th = kTitleH * k * t;
      if (tw < 0.9f * kTitleW * k * t) continue;
      if (beside && tw > w - 2 * side) continue;
      const float titleTop = beside ? m : topBottom + g;
      const float tagTop = titleTop + th;
      float gw = std::min(kTaglineW * k, w - 2 * m);
      const float gh = kTaglineH * k;
      if (beside && tagTop < topBottom) gw = std::min(gw, w - 2 * side);  // still beside the badges
      if (gw < 0.85f * kTaglineW * k) continue;
      const float below = (beside ? std::max(tagTop + gh, topBottom) : tagTop + gh) + g;
      const float room = flyTop - g - below;
      const float ph = std::min({kPlaneH * k, room, (w - 2 * m) * kPlaneH / kPlaneW});
      if (ph < kPlaneMinH * k) continue;
      p->title = {(w - tw) / 2, titleTop, tw, th};
      p->tagline = {(w - gw) / 2, tagTop, gw, gh};
      const float pw = ph * kPlaneW / kPlaneH;
      p->plane = {(w - pw) / 2, below + (room - ph) / 2, pw, ph};
      return true;
    }
  }
  return false;
}

void Put(vx::GameObject* go, const Box& b, float k) {
  vx::UIWidget* wd = go ? go->GetComponent<vx::UIWidget>() : nullptr;
  if (!wd) return;
  wd->stretch = false;
  wd->anchor = vx::Vec2(0, 0);
  wd->pivot = vx::Vec2(0, 0);
  wd->offset = vx::Vec2(b.x / k, b.y / k);
  wd->size = vx::Vec2(b.w / k, b.h / k);
}

}  // namespace

void MainWindowLayout::OnEnable() { Arrange(true); }

void MainWindowLayout::LateUpdate() { Arrange(); }

void MainWindowLayout::Arrange(bool always) {
  if (!watch_.Changed() && !always) return;
  if (!vx::Engine::Exists()) return;
  const int width = watch_.width, height = watch_.height;
  const float user = watch_.userScale;
  vx::UIWidget* window = gameObject()->GetComponent<vx::UIWidget>();
  if (!window || width <= 0 || height <= 0) return;
  const float base = vx::UISystem::Scale(), wanted = base * user;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The largest scale up to the player's at which everything fits, in steps of half a percent.
  Plan plan;
  float k = wanted;
  bool found = false;
  for (int i = 0; i <= 160 && !found; ++i) {
    k = wanted * (1.0f - 0.005f * static_cast<float>(i));
    found = PlanAt(k, w, h, &plan);
  }
  if (!found) return;  // a window too small for the main screen at any readable size
  window->maxUserScale = k / base;
  share_ = k / wanted;
  auto child = [this](const char* name) -> vx::GameObject* {
    vx::Transform* t = transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  };
  Put(child("CoinBadge"), plan.badge, k);
  Put(child("FreeCoinsButton"), plan.corner, k);
  Put(child("NewGamesButton"), plan.corner, k);
  Put(child("Title"), plan.title, k);
  Put(child("Tagline"), plan.tagline, k);
  Put(child("PlaneStage"), plan.plane, k);
  Put(child("FlyButton"), plan.fly, k);
  Put(child("MenuButton"), plan.row[0], k);
  Put(child("FreeGiftsButton"), plan.row[1], k);
  Put(child("ExitButton"), plan.row[2], k);
}

}  // namespace volarix
