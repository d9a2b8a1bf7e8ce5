// The plane's reporting volumes.
#include "game/flight/PlaneColliders.h"

#include "engine/data/class_builder.h"
#include "engine/physics/collider.h"
#include "game/flight/ToonPlane.h"
#include "game/record/Tags.h"

namespace volarix {

// Filters trigger contacts by tag and passes the accepted ones to ToonPlane, where pickups, bounds
// and crashes are decided. Each reporting volume holds its own reference to the controller, looked
// up in Start and again on a report if it is still empty. The volumes share no state, so one
// object may be reported by two of them, and the controller has to cope with that.
VX_REGISTER(PlaneNormalCollider)
VX_REGISTER(CoinCollector)
VX_REGISTER(PlaneMagnetCollider)
VX_REGISTER(CoinCollider)

namespace {

// The fly bonus is left out, so the body volume lets it through as well as the collector;
// FlyBonusPickup then takes only the first report.
bool IsCollectable(const std::string& tag) {
  return tag == tags::kGoldCoin || tag == tags::kPowerShield || tag == tags::kPowerMagnet ||
         tag == tags::kPowerNitrox || tag == tags::kPowerAutoPilot;
}

// A report can arrive before this volume's first frame (its Start has not run yet).
ToonPlane* Controller(vx::Ref<ToonPlane>& ref) {
  // With no controller to be found this stays null and the callers drop the report.
  if (!ref) ref = ToonPlane::Find();
  return ref.get();
}

}  // namespace

void PlaneNormalCollider::Start() { toonPlaneScript = ToonPlane::Find(); }

void PlaneNormalCollider::OnEnable() {
  if (!toonPlaneScript) toonPlaneScript = ToonPlane::Find();
}

void PlaneNormalCollider::OnTriggerEnter(vx::Collider* other) {
  if (IsCollectable(other->gameObject()->tag())) return;
  if (ToonPlane* plane = Controller(toonPlaneScript)) plane->OnNormalCollider(other);
}

void CoinCollector::Start() {
  mPlaneScript = ToonPlane::Find();
  shrinkScaleNormal = vx::Vec3(3, 3, 3);
}

void CoinCollector::OnTriggerEnter(vx::Collider* other) {
  const std::string& tag = other->gameObject()->tag();
  if (!IsCollectable(tag) && tag != tags::kPowerFlyBonus) return;
  if (ToonPlane* plane = Controller(mPlaneScript)) plane->OnNormalCollider(other);
}

void PlaneMagnetCollider::Start() { toonPlaneScript = ToonPlane::Find(); }

void PlaneMagnetCollider::OnTriggerEnter(vx::Collider* other) {
  if (!other->gameObject()->CompareTag(tags::kGoldCoin)) return;
  if (ToonPlane* plane = Controller(toonPlaneScript)) plane->OnMagnetCollider(other);
}

void CoinCollider::Start() { toonPlaneScript = ToonPlane::Find(); }

}  // namespace volarix
