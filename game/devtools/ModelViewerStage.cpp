#include "game/devtools/ModelViewerStage.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/resources.h"
#include "engine/render/renderer_component.h"
#include "game/devtools/TestMouseOrbitZoom.h"

namespace volarix {

void ModelViewerStage::Start() {
  if (!modelPath.empty()) ShowModel(modelPath);
}

bool ModelViewerStage::ShowModel(const std::string& path) {
  vx::GameObject* t = vx::Resources::Load(path);
  if (!t) {
    vx::Logf("ModelViewer: no template '%s'; showing the character", path.c_str());
    return false;
  }
  if (shown_) vx::Destroy(shown_.get());
  shown_ = vx::Instantiate(t, vx::Vec3(0), vx::math::Identity());
  if (!shown_->activeSelf()) shown_->SetActive(true);  // templates of selectable planes start hidden
  if (character) character->SetActive(false);
  if (animationTest) animationTest->SetActive(false);

  // Frame what it draws: the union of its renderers' bounds.
  vx::Vec3 lo(0), hi(0);
  bool any = false;
  for (vx::Renderer* r : shown_->GetComponentsInChildren<vx::Renderer>()) {
    vx::Bounds b = r->bounds();
    vx::Vec3 a = b.center - b.extents, z = b.center + b.extents;
    lo = any ? glm::min(lo, a) : a;
    hi = any ? glm::max(hi, z) : z;
    any = true;
  }
  // Stand it on the viewer's ground.
  if (any && lo.y < 0) {
    vx::Vec3 lift(0, -lo.y, 0);
    shown_->transform()->SetPosition(shown_->transform()->position() + lift);
    lo += lift;
    hi += lift;
  }
  vx::Vec3 centre = any ? (lo + hi) * 0.5f : shown_->transform()->position();
  float radius = any ? std::max(0.25f, vx::math::Magnitude(hi - lo) * 0.5f) : 1.0f;
  vx::Logf("ModelViewer: showing '%s', %.2f units across", path.c_str(), radius * 2);

  TestMouseOrbitZoom* cam = orbit.get();
  if (!cam) return true;
  if (!centre_) centre_ = vx::GameObject::Create("Model Centre");
  centre_->transform()->SetPosition(centre);
  // From the front, to one side and a little above, far enough to see it whole; the zoom may go from close
  // up to well outside it.
  float away = radius * 2.4f;
  vx::Vec3 eye = centre + vx::math::Normalized(vx::Vec3(0.6f, 0.35f, 1.0f)) * away;
  cam->transform()->SetPosition(eye);
  cam->transform()->LookAt(centre, vx::Vec3(0, 1, 0));
  cam->target = centre_.get();
  cam->minDistance = std::min(cam->minDistance, radius * 0.3f);
  cam->maxDistance = std::max(cam->maxDistance, radius * 6.0f);
  // Measure again against the new target.
  cam->SetEnabled(false);
  cam->SetEnabled(true);
  return true;
}

VX_REGISTER(ModelViewerStage)

}  // namespace volarix
