// Pilot: plans every few frames from where the plane really is, then follows the plan with
// key presses scheduled for the next frame.
#include "game/pilot/Pilot.h"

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
  // Overshot a little: let go rather than turn round, which would lose the eased-in speed.
  if (held_ != 0 && want == -held_ && std::fabs(e) < 1.0f) want = 0;
  if (want == held_) return;
  Release(in);
  if (want < 0) in.script().HoldKey(vx::KeyCode::LeftArrow);
  if (want > 0) in.script().HoldKey(vx::KeyCode::RightArrow);
  held_ = want;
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
  m.half = {1.2f, 1.2f, 1.2f};
  if (auto* body = plane->gameObject()->GetComponentInChildren<PlaneNormalCollider>())
    if (auto* col = body->gameObject()->GetComponent<vx::Collider>())
      m.half = col->bounds().extents + vx::Vec3(1.6f, 0.9f, 0.9f);

  // A fresh plan now and then, and whenever the plane has strayed from the one it follows.
  bool stray = true;
  for (size_t i = 0; i + 1 < plan_.steps.size(); ++i)
    if (plan_.steps[i + 1].z > p.z) {
      stray = std::fabs(plan_.steps[i].x - p.x) > 3 || plan_.steps[i].z > p.z + 1;
      break;
    }
  if (++sinceReplan_ >= replanFrames || stray) {
    view_.Clear();
    const float horizon = m.forward * 2.5f;
    view_.ReadScene(p.z - 20, p.z + horizon);
    // Crates far enough ahead get shot on the way (Shoot), so the plan may fly through their
    // middle; a nearer one that still stands is an obstacle like any other.
    for (CourseBox& b : view_.boxes) b.shotAway = b.breakable && b.min.z > p.z + kShootFrom;
    PlanFlightInto(scratch_, plan_, view_, m, PlanStart{p.x, p.y, climbing}, p.z, p.z + horizon);
    sinceReplan_ = 0;
  }
  // Band changes follow the step a frame ahead (the keys take effect next frame); steering
  // aims a fifth of a second ahead, against the keys' easing (the plan keeps a wider berth
  // sideways, so the corners this cuts stay clear).
  auto stepAt = [&](float z) -> const PlanStep* {
    for (size_t i = 0; i + 1 < plan_.steps.size(); ++i)
      if (plan_.steps[i + 1].z > z) return &plan_.steps[i + 1];
    return plan_.steps.empty() ? nullptr : &plan_.steps.back();
  };
  const PlanStep* step = stepAt(p.z + m.forward / 60.0f);
  const PlanStep* aim = stepAt(p.z + m.forward * 0.2f);
  if (!step || !aim) return;
  Steer(in, aim->x, p.x, m.lateral);
  Shoot(in, p);
  if (bandCooldown_ > 0) --bandCooldown_;
  if (bandCooldown_ == 0 && step->climb != climbing) {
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
      sinceReplan_ = 1 << 20;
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
