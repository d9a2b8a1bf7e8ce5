// UIRawImage's look and its data fields.
#include "engine/ui/ui_raw_image.h"

#include "engine/data/class_builder.h"

namespace vx {

// Queues the widget as one coloured quad that names its picture by path.
VX_REGISTER(UIRawImage)

std::string UIRawImage::NewRuntimePath() {
  // Shared by all widgets, so their paths never collide; the first is runtime/raw-image-1.
  static unsigned long long next = 0;
  return "runtime/raw-image-" + std::to_string(++next);
}

void UIRawImage::Emit(UIDrawList& out) const {
  UIDrawItem it;
  it.rect = screenRect();
  it.color = color;
  it.image = shownPath();
  out.items.push_back(std::move(it));
}

}  // namespace vx
