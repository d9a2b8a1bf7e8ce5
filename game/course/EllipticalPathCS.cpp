// EllipticalPathCS: angle grows with game time; the part sits on the ellipse at that angle.
#include "game/course/EllipticalPathCS.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

void EllipticalPathCS::Start() { center = transform()->position(); }

void EllipticalPathCS::Update() {
  angle += speed * vx::Time::deltaTime();
  transform()->SetPosition(center + vx::Vec3(radiusA * std::cos(angle), 0, radiusB * std::sin(angle)));
}

VX_REGISTER(EllipticalPathCS)

}  // namespace volarix
