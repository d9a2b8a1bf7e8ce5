// UIModelView: the camera's render texture, sized to the widget and drawn as a quad.
#include "engine/ui/ui_model_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/data/asset.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"

namespace vx {

VX_REGISTER(UIModelView)

namespace {
int RoundUp32(float px) {
  int n = static_cast<int>(std::ceil(std::max(px, 1.0f)));
  return std::min(4096, (n + 31) / 32 * 32);
}
// Views made so far: each texture path is unique, and short enough to stay in a string's
// inline buffer (the draw list copies it every frame).
int g_views = 0;
}  // namespace

void UIModelView::FitTarget() {
  Rect r = screenRect();
  float k = resolution > 0 ? resolution : 1.0f;
  int w = RoundUp32(r.width * k), h = RoundUp32(r.height * k);
  if (!texture_ || texture_->width() != w || texture_->height() != h) {
    if (serial_ == 0) serial_ = ++g_views;
    char buf[48];
    std::snprintf(buf, sizeof buf, "rt/%dx%d/%x", w, h, serial_ & 0xff);
    path_ = buf;
    // Shared through the store under the plain texture type too, so the renderer finds the
    // very texture the camera draws into when it loads the draw item's image by path.
    texture_ = std::make_shared<RenderTexture>(w, h);
    AssetStore::Get().Put<Texture>(path_, texture_);
  }
  if (camera && camera->targetTexture != texture_) camera->targetTexture = texture_;
}

void UIModelView::OnEnable() {
  FitTarget();
  if (camera) camera->SetEnabled(true);
}

void UIModelView::OnDisable() {
  if (camera) camera->SetEnabled(false);
}

void UIModelView::LateUpdate() { FitTarget(); }

void UIModelView::Emit(UIDrawList& out) const {
  if (!texture_ || !camera) return;
  UIDrawItem it;
  it.rect = screenRect();
  it.color = color;
  it.image = path_;
  out.items.push_back(std::move(it));
}

}  // namespace vx
