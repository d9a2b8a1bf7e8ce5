// MyPromoDefault: one slot of the promotion window with its built-in game (title and
// package), so the window works before any feed has been fetched.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class MyPromoDefault : public vx::Component {
  VX_CLASS(MyPromoDefault, vx::Component)
 public:
  const std::string& getTitle() const { return title; }
  const std::string& getPackageName() const { return packageName; }
 private:
  VX_FIELD(std::string, title);
  VX_FIELD(std::string, packageName);
};

}  // namespace volarix
