// UIRawImage: a picture given at run time (a downloaded icon, a capture), or until then the
// texture path set in data, filling the widget's rectangle.
//
//   auto tex = std::make_shared<vx::Texture>(w, h);     // pixels filled by the caller
//   rawImage->SetTexture(tex);                          // shown from the next frame
//
// The runtime texture is handed to the asset store under a name of this widget's own, which
// is how the renderer finds every UI picture; a later SetTexture replaces it there.
#pragma once
#include <memory>
#include <string>

#include "engine/data/asset.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UIRawImage : public UIWidget {
  VX_CLASS(UIRawImage, UIWidget)
 public:
  // The picture shown while no runtime texture is set (a texture path, as UISprite's image).
  VX_FIELD(std::string, texture);

  template <class T>
  void SetTexture(std::shared_ptr<T> t) {
    if (!t) return;
    if (runtimePath_.empty()) runtimePath_ = NewRuntimePath();
    AssetStore::Get().Put<T>(runtimePath_, t);
    runtime_ = std::move(t);
  }
  bool hasRuntimeTexture() const { return runtime_ != nullptr; }
  const std::shared_ptr<Asset>& runtimeTexture() const { return runtime_; }
  // The path the next frame draws: the runtime texture's, else `texture`.
  const std::string& shownPath() const { return runtime_ ? runtimePath_ : texture; }

  void Emit(UIDrawList& out) const override;

 private:
  static std::string NewRuntimePath();
  std::shared_ptr<Asset> runtime_;
  std::string runtimePath_;
};

}  // namespace vx
