// ImageLooper: shows a set of images in turn on its renderer, five a second.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/render/texture.h"

namespace volarix {

class ImageLooper : public vx::Component {
  VX_CLASS(ImageLooper, vx::Component)
 public:
  VX_FIELD(std::vector<std::shared_ptr<vx::Texture>>, mImageSet);
  void Awake() override;
  void Start() override;
  void changeTexture();
  int nextIndex() const { return index; }
  static void Describe(vx::ClassBuilder<ImageLooper>& c);

 private:
  VX_FIELD(int, index, 0);
};

}  // namespace volarix
