// Pilot: plans every few frames from where the plane really is, then follows the plan with
// key presses scheduled for the next frame.
#include "game/pilot/Pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_button.h"
#include "game/flight/PlaneColliders.h"
#include "game/flight/ToonPlane.h"
#include "game/flight/Weapons.h"
#include "game/record/PlayerData.h"
#include "game/record/Tags.h"

namespace volarix {

namespace {
// Crates: the pilot fires at one in its line this close (a bullet outruns the plane by about
// 28 units a second, so it reaches a crate 70 ahead a little before the plane does), and plans
// through those still farther than kShootFrom.
constexpr float kShootReach = 70, kShootFrom = 45;
// The pilot always sees at least kSightSeconds of flight ahead, and each plan searches
// kPlanSeconds: in a busy stretch a new plan is made each time the plane has flown the
// difference, not each time a coin comes into sight.
constexpr float kSightSeconds = 2.25f, kPlanSeconds = 3.5f;
// Pieces starting this far past the horizon are read as well (see Plan).
constexpr float kReadPast = 250;
// Steering aims this far ahead on the plan.
constexpr float kAimSeconds = 0.2f;
}  // namespace

Pilot::RunResult Pilot::Current(const std::string& ended) const {
  PlayerData* pd = PlayerData::GetInstance();
  RunResult r;
  r.run = runs_;
  r.distance = pd->curDistanceCounter;
  r.coins = pd->curScore.coins;
  r.bonus = pd->curScore.bonus;
  r.score = pd->curScore.score;
  r.plane = static_cast<int>(pd->curPlaneType) + 1;
  r.ended = ended;
  return r;
}

std::string Pilot::CrashCause() const {
  ToonPlane* plane = ToonPlane::Find();
  if (!plane || !plane->m_Player) return "crash";
  const vx::Vec3 p = plane->m_Player->transform()->position();
  // The deadly volume nearest to the wreck, and the piece it belongs to.
  std::string best = "crash";
  float bestD = 1e9f;
  for (vx::GameObject* root : vx::GameObject::FindGameObjectsWithTag(tags::kMyPrefabParentSet)) {
    std::vector<vx::Collider*> cols;
    root->GetComponentsInChildren(cols);
    for (vx::Collider* c : cols) {
      const std::string& tag = c->gameObject()->tag();
      if (tag != tags::kCollider1 && tag != tags::kCollider2 && tag != tags::kCollider3 && tag != tags::kDragon &&
          tag != tags::kLeftBound && tag != tags::kRightBound)
        continue;
      float d = c->bounds().SqrDistance(p);
      if (d < bestD) {
        bestD = d;
        std::string piece = root->name().substr(0, root->name().find("(Clone)"));
        best = "crash into " + tag + " (" + piece + ")";
      }
    }
  }
  // A turret's projectiles fly on their own, outside any piece.
  for (projectileScript* shot : vx::FindObjectsOfType<projectileScript>()) {
    vx::Collider* c = shot->gameObject()->GetComponent<vx::Collider>();
    if (!c) continue;
    float d = c->bounds().SqrDistance(p);
    if (d < bestD) {
      bestD = d;
      best = "crash into " + shot->gameObject()->tag() + " (projectile)";
    }
  }
  return best;
}

void Pilot::Release(vx::InputModule& in) {
  if (held_ < 0) in.script().ReleaseKey(vx::KeyCode::LeftArrow);
  if (held_ > 0) in.script().ReleaseKey(vx::KeyCode::RightArrow);
  held_ = 0;
}

void Pilot::Steer(vx::InputModule& in, float wantX, float x, float lateral) {
  // The keys ease the steering in and out (the axis moves 3 a second), so aim where the
  // plane would drift to if the keys were let go now.
  constexpr float kEase = 3;
  const float a = vx::Input::GetAxis("Horizontal");
  const float drift = lateral * a * std::fabs(a) / (2 * kEase);
  const float e = wantX - (x + drift);
  int want = e > 0.4f ? 1 : e < -0.4f ? -1 : 0;
  if (want == 0 && held_ != 0 && e * held_ > 0) want = held_;  // still short of the aim
  // Gliding past the aim: turning round starts the axis from the middle, which throws away
  // the sideways speed at once and leaves the plane about where it is now; letting go (or
  // staying let go) ends the glide at x + drift. Turn round only when stopping here is the
  // nearer miss, so an overshoot never leaves the plane short of its way. (This is judged
  // by the axis, not the key held: with the keys just let go the plane still glides.)
  const int moving = a > 0 ? 1 : a < 0 ? -1 : 0;
  if (moving != 0 && want == -moving && std::fabs(e) < std::fabs(wantX - x)) want = 0;
  if (want == held_) return;
  Release(in);
  if (want < 0) in.script().HoldKey(vx::KeyCode::LeftArrow);
  if (want > 0) in.script().HoldKey(vx::KeyCode::RightArrow);
  held_ = want;
}

namespace {
// The active course pieces that start between `fromZ` and `toZ`, as a fingerprint: a piece
// placed there, removed or switched on or off changes it. The same for the same set, whatever
// the order.
uint64_t PiecesIn(float fromZ, float toZ) {
  uint64_t sum = 0;
  uint64_t* out = &sum;
  vx::Engine::Get().ForEachRoot([out, fromZ, toZ](vx::GameObject* root) {
    if (!root->activeInHierarchy() || !root->CompareTag(tags::kMyPrefabParentSet)) return;
    const float z = root->transform()->position().z;
    if (z < fromZ || z > toZ) return;
    uint64_t h = root->instanceId() * 0x9E3779B97F4A7C15ull;
    *out += h ^ (h >> 31);
  });
  return sum;
}

bool SameModel(const PlaneModel& a, const PlaneModel& b) {
  // The forward speed creeps up all run long: a plan is made again once it is 3 % off (its
  // sideways moves keep a quarter of the plane's speed in hand). The body only grows (see
  // Fly), and a tenth more is within its margin.

  return std::fabs(a.forward - b.forward) <= 0.03f * b.forward && a.vertical == b.vertical && a.lateral == b.lateral &&
         glm::all(glm::lessThanEqual(a.half - b.half, vx::Vec3(0.1f))) && a.lowY == b.lowY && a.highY == b.highY &&
         a.minX == b.minX && a.maxX == b.maxX;
}
}  // namespace

// The plan in hand holds while what it was made from holds: the plane on its way, nothing new
// inside the horizon, the same plane, power and pieces, the crates as they were.
bool Pilot::PlanIsStale(const vx::Vec3& p, const PlaneModel& m, int power, float horizon) {
  if (plan_.steps.size() < 2) return true;
  // Strayed from the way: behind its start (a new run, a reset), or out of its corridor. The
  // corridor runs 3 either side of the way from here to the point steering aims at (steering
  // leads the plan), and 3 above and below the planned height.
  if (plan_.steps.front().z > p.z + 1 || plan_.steps.back().z <= p.z) return true;
  const float aimZ = p.z + m.forward * kAimSeconds;
  // Above the bands (the fly bonus lifts the plane) the height is not the pilot's to keep.
  const bool inBands = p.y <= m.highY + 1;
  float lo = 1e30f, hi = -1e30f;
  for (size_t i = 0; i + 1 < plan_.steps.size(); ++i) {
    const PlanStep &a = plan_.steps[i], &b = plan_.steps[i + 1];
    if (b.z <= p.z) continue;
    if (a.z > aimZ) break;
    auto at = [&](float z) { return std::clamp((z - a.z) / (b.z - a.z), 0.0f, 1.0f); };
    if (a.z <= p.z && inBands && std::fabs(a.y + (b.y - a.y) * at(p.z) - p.y) > 3) return true;
    const float x0 = a.x + (b.x - a.x) * at(p.z), x1 = a.x + (b.x - a.x) * at(aimZ);
    lo = std::min({lo, x0, x1});
    hi = std::max({hi, x0, x1});
  }
  if (p.x < lo - 3 || p.x > hi + 3) return true;
  // Less than a second of the searched stretch left (an empty stretch: nothing entered it).
  if (p.z + m.forward >= planEnd_) return true;
  // A box or coin the plan has not seen comes within sight.
  const float sight = p.z + m.forward * kSightSeconds;
  if (sight >= nextEntry_) return true;
  // A crate planned as shot away comes within range still standing.
  if (p.z >= crateTurn_) return true;
  if (power != planPower_) return true;
  if (!SameModel(m, planModel_)) return true;
  // A crate in the plan was cleared: there is room now where the plan went round it.
  for (const vx::Ref<vx::Collider>& c : crates_)
    if (!c || !c->enabled() || !c->gameObject()->activeInHierarchy()) return true;
  if (PiecesIn(readFrom_, std::max(readTo_, sight)) != pieces_) return true;
  return false;
}

void Pilot::Plan(const vx::Vec3& p, const PlaneModel& m, bool climbing, int power, float horizon) {
  view_.Clear();
  // The pieces behind the first one read only ever go away: they are left out of the watch.
  // Pieces a little past the horizon are read too: a turret's lane reaches back towards the
  // plane from well inside its piece.
  readTo_ = p.z + horizon + kReadPast;
  readFrom_ = std::min(view_.ReadScene(p.z - 20, readTo_), p.z);
  // Crates far enough ahead get shot on the way (Shoot), so the plan may fly through their
  // middle; a nearer one that still stands is an obstacle like any other.
  for (CourseBox& b : view_.boxes) b.shotAway = b.breakable && b.min.z > p.z + kShootFrom;
  PlanFlightInto(scratch_, plan_, view_, m, PlanStart{p.x, p.y, climbing}, p.z, p.z + horizon);
  ++plans_;
  planModel_ = m;
  planPower_ = power;
  planEnd_ = plan_.endZ;
  pieces_ = PiecesIn(readFrom_, readTo_);
  // The nearest thing beyond the searched stretch: a box matters once the plane's body can
  // reach it from the last step, a coin once it lies in a step.
  nextEntry_ = 1e30f;
  crateTurn_ = 1e30f;
  crates_.clear();
  for (const CourseBox& b : view_.boxes) {
    if (b.min.z - m.half.z > planEnd_) nextEntry_ = std::min(nextEntry_, b.min.z - m.half.z);
    if (b.shotAway) crateTurn_ = std::min(crateTurn_, b.min.z - kShootFrom);
    if (b.crate && b.max.z > p.z - m.half.z && b.min.z < planEnd_ + m.half.z) crates_.push_back(b.crate);
  }
  for (const vx::Vec3& c : view_.coins)
    if (c.z >= planEnd_) nextEntry_ = std::min(nextEntry_, c.z);
}

void Pilot::Fly(vx::InputModule& in) {
  ToonPlane* plane = ToonPlane::Find();
  PlayerData* pd = PlayerData::GetInstance();
  const vx::Vec3 p = plane->m_Player->transform()->position();
  const bool climbing = plane->mFlyArea == ToonPlane::Fly_Up_To_UpperLimit || plane->mFlyArea == ToonPlane::Flying_High;

  PlaneModel m;
  m.forward = std::max(plane->m_PlayerSpeed, 1.0f);
  m.vertical = pd->speedUpDown;
  m.lateral = 0.5f * pd->speedLeftRight;
  m.lowY = plane->m_startPosition.y + 0.0001f;
  m.highY = 25;
  m.minX = plane->m_startPosition.x - 36;
  m.maxX = plane->m_startPosition.x + 36;
  // The body's box swells and shrinks as the plane rolls and pitches: plan with the largest
  // it has been this run, so that a plan need not be made again each time it swells.
  if (!body_)
    if (auto* normal = plane->gameObject()->GetComponentInChildren<PlaneNormalCollider>())
      body_ = normal->gameObject()->GetComponent<vx::Collider>();
  if (body_) bodyHalf_ = glm::max(bodyHalf_, body_->bounds().extents + vx::Vec3(1.6f, 0.9f, 0.9f));
  m.half = body_ ? bodyHalf_ : vx::Vec3(1.2f, 1.2f, 1.2f);

  const float horizon = m.forward * kPlanSeconds;
  const int power = static_cast<int>(pd->playerPower);
  if (PlanIsStale(p, m, power, horizon)) Plan(p, m, climbing, power, horizon);
  // Band changes follow the step a frame ahead (the keys take effect next frame); steering
  // aims a fifth of a second ahead, against the keys' easing (the plan keeps a wider berth
  // sideways, so the corners this cuts stay clear).
  auto stepAt = [&](float z) -> const PlanStep* {
    for (size_t i = 0; i + 1 < plan_.steps.size(); ++i)
      if (plan_.steps[i + 1].z > z) return &plan_.steps[i + 1];
    return plan_.steps.empty() ? nullptr : &plan_.steps.back();
  };
  const PlanStep* step = stepAt(p.z + m.forward / 60.0f);
  const PlanStep* aim = stepAt(p.z + m.forward * kAimSeconds);
  if (!step || !aim) return;
  Steer(in, aim->x, p.x, m.lateral);
  Shoot(in, p);
  if (bandCooldown_ > 0) --bandCooldown_;
  // Left holding between the bands (a power ended there) the plane neither climbs nor dives,
  // and every plan assumes it does one or the other: make it do what the plan says.
  const bool holding = plane->mFlyArea == ToonPlane::Flying_Normal && p.y > m.lowY + 0.5f && p.y < m.highY - 0.5f;
  if (bandCooldown_ == 0 && (step->climb != climbing || holding)) {
    in.script().PressKey(step->climb ? vx::KeyCode::UpArrow : vx::KeyCode::DownArrow);
    bandCooldown_ = 3;
  }
}

void Pilot::Shoot(vx::InputModule& in, const vx::Vec3& p) {
  // A crate in the line of fire, near enough for a bullet to reach before it gives out: press
  // the shoot button on screen. The plan still goes round crates; a cleared one just leaves
  // more room the next time round.
  if (shootCooldown_ > 0) {
    --shootCooldown_;
    return;
  }
  bool inLine = false;
  for (const CourseBox& b : view_.boxes)
    if (b.breakable && b.min.z > p.z && b.min.z < p.z + kShootReach && b.min.x < p.x && b.max.x > p.x &&
        b.min.y < p.y && b.max.y > p.y) {
      inLine = true;
      break;
    }
  if (!inLine) return;
  vx::GameObject* button = vx::GameObject::Find("ShootButtonEnabled");
  vx::UIButton* b = button && button->activeInHierarchy() ? button->GetComponent<vx::UIButton>() : nullptr;
  if (!b) return;
  ClickButton(in, *b);
  shootCooldown_ = 20;
}

void Pilot::ClickButton(vx::InputModule& in, vx::UIButton& b) {
  // The widget's rectangle counts from the top of the screen; the pointer from the bottom.
  vx::Rect r = b.screenRect();
  const float h = static_cast<float>(vx::Engine::Get().screenHeight());
  in.script().Click({r.x + r.width / 2, h - (r.y + r.height / 2)});
}

void Pilot::EndRun() {
  flying_ = false;
  RunResult r = Current(PlayerData::GetInstance()->isPlayerDead ? CrashCause() : "left the run");
  results.push_back(r);
  if (onRunEnd) onRunEnd(r);
}

void Pilot::PressFlyButton(vx::InputModule& in) {
  // Whichever fly button is on screen: the main screen's or the game-over window's. A window
  // over it (the promotion window opens by itself on some launches) is closed first.
  for (vx::UIButton* b : vx::FindObjectsOfType<vx::UIButton>()) {
    if (b->gameObject()->name() != "CloseButton" || !b->gameObject()->activeInHierarchy()) continue;
    ClickButton(in, *b);
    return;
  }
  for (vx::UIButton* b : vx::FindObjectsOfType<vx::UIButton>()) {
    const std::string& n = b->gameObject()->name();
    if (n.find("Fly") == std::string::npos || !b->gameObject()->activeInHierarchy()) continue;
    ClickButton(in, *b);
    return;
  }
}

void Pilot::Awake() {
  // Room for a crowded stretch of course up front: planning in flight then allocates nothing.
  view_.boxes.reserve(512);
  view_.coins.reserve(512);
  plan_.steps.reserve(64);
  crates_.reserve(64);
}

void Pilot::LateUpdate() {
  auto* in = vx::Engine::Get().GetModule<vx::InputModule>();
  if (!in) return;
  ToonPlane* plane = ToonPlane::Find();
  PlayerData* pd = PlayerData::GetInstance();
  const bool inRun = plane && plane->m_Player && plane->gameObject()->activeInHierarchy();
  if (inRun && pd->mStartFly && !pd->isPlayerDead && !pd->gameIsPaused) {
    if (!flying_) {
      flying_ = true;
      ++runs_;
      plan_.steps.clear();
      body_ = nullptr;  // a new run may fly another plane
      bodyHalf_ = vx::Vec3(0, 0, 0);
    }
    Fly(*in);
    return;
  }
  Release(*in);
  if (flying_ && (pd->isPlayerDead || !inRun)) {
    // The run is over once the flight hands back to the menus.
    if (!inRun) EndRun();
    return;
  }
  if (!inRun && ++restartWait_ >= 30) {
    restartWait_ = 0;
    PressFlyButton(*in);
  }
}

VX_REGISTER(Pilot)

}  // namespace volarix
