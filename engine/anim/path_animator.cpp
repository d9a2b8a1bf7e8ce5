/*
 * Moves a game object along a curve through control points and calls named methods at marks on the
 * way. CameraPath caches a table of running lengths, with which Locate turns a fraction of the
 * whole length into a segment and a place in it, so that equal steps cover about equal distances.
 * PathAnimator keeps its progress as such a fraction in position_; while it plays, Update advances
 * it, Place moves the object and FireEvents runs the marks passed. Once and Reverse runs end in
 * Finish, which invokes the handlers that Event holds by id.
 */
#include "engine/anim/path_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"

namespace vx {

VX_REGISTER(CameraPath)
VX_REGISTER(PathAnimator)

// --- Event

int Event::Subscribe(Handler h) {
  handlers_.push_back(Entry{nextId_, std::move(h), Ref<Object>(), false});
  return nextId_++;
}

int Event::Subscribe(Object* owner, Handler h) {
  // The last field records that an owner was given. Invoke needs it to tell a handler whose owner
  // is gone, which it drops, from one that had no owner to begin with.
  handlers_.push_back(Entry{nextId_, std::move(h), Ref<Object>(owner), owner != nullptr});
  return nextId_++;
}

void Event::Unsubscribe(int id) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; }),
                  handlers_.end());
}

void Event::Invoke() {
  // Handlers may subscribe, unsubscribe or destroy things: walk a copy of the ids.
  std::vector<int> ids;
  ids.reserve(handlers_.size());
  for (auto& e : handlers_) ids.push_back(e.id);
  for (int id : ids) {
    // Looked up again by id, since earlier handlers may have changed the vector. One removed
    // meanwhile is skipped, and one added meanwhile waits for the next Invoke.
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == handlers_.end()) continue;
    if (it->owned && !it->owner) {
      handlers_.erase(it);
      continue;
    }
    Handler fn = it->fn;  // the handler may unsubscribe itself
    fn();
  }
}

// --- CameraPath

namespace {
constexpr int kSamplesPerSegment = 24;

// Gives p1 at t = 0 and p2 at t = 1. The tangent at p1 is half of p2 - p0, so neighbouring
// segments join without a kink.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}
}  // namespace

int CameraPath::segmentCount() const {
  int n = static_cast<int>(points.size());
  if (n < 2) return 0;
  return loop ? n : n - 1;
}

Vec3 CameraPath::LocalAt(int seg, float t) const {
  int n = static_cast<int>(points.size());
  if (n == 0) return Vec3(0);
  if (n == 1) return points[0].position;
  auto at = [&](int i) -> const Vec3& {
    // Adding n before the second modulo handles negative indices: with 4 points, -1 becomes 3, the
    // last point.
    if (loop) return points[static_cast<size_t>(((i % n) + n) % n)].position;
    return points[static_cast<size_t>(std::clamp(i, 0, n - 1))].position;
  };
  const Vec3& p1 = at(seg);
  const Vec3& p2 = at(seg + 1);
  if (interpolation == PathInterpolation::Linear) return p1 + (p2 - p1) * t;
  // The open ends mirror their neighbour, so the curve leaves the first point and reaches
  // the last one heading straight along the end segment.
  Vec3 p0 = (!loop && seg == 0) ? 2.0f * p1 - p2 : at(seg - 1);
  Vec3 p3 = (!loop && seg + 1 >= n - 1) ? 2.0f * p2 - p1 : at(seg + 2);
  return CatmullRom(p0, p1, p2, p3, t);
}

void CameraPath::BuildTable() const {
  // Besides the flag, a changed number of points forces a rebuild. An edit that keeps the number
  // is noticed only once tableValid_ is false.
  if (tableValid_ && tablePoints_ == points.size()) return;
  int segs = segmentCount();
  // Holds the length from the start to each sample, summed over straight chords; three points on
  // an open path give 2 * 24 + 1 = 49 entries. The values never fall, which the binary search in
  // Locate needs.
  table_.assign(static_cast<size_t>(segs * kSamplesPerSegment + 1), 0.0f);
  float total = 0;
  Vec3 prev = LocalAt(0, 0);
  for (int s = 0; s < segs; ++s)
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      Vec3 p = LocalAt(s, static_cast<float>(k) / kSamplesPerSegment);
      total += glm::length(p - prev);
      prev = p;
      table_[static_cast<size_t>(s * kSamplesPerSegment + k)] = total;
    }
  tableValid_ = true;
  tablePoints_ = points.size();
}

float CameraPath::length() const {
  BuildTable();
  return table_.empty() ? 0 : table_.back();
}

void CameraPath::Locate(float normalised, int* segment, float* t) const {
  BuildTable();
  int segs = segmentCount();
  if (segs == 0) {
    *segment = 0;
    *t = 0;
    return;
  }
  float total = table_.back();
  float u = math::Clamp01(normalised);
  if (total <= 0) {
    float f = u * static_cast<float>(segs);
    *segment = std::min(segs - 1, static_cast<int>(f));
    *t = f - static_cast<float>(*segment);
    return;
  }
  // For open linear points at 0, 10 and 40 the total is 40, and 0.5 gives d = 20, a third of the
  // way into the second segment. The search reaches entry 32, and 32 / 24 = 1.33 splits into
  // segment 1 and t = 0.33.
  float d = u * total;
  auto it = std::lower_bound(table_.begin(), table_.end(), d);
  // A d of 0 finds entry 0, so hi is raised to 1 to leave an entry below it.
  size_t hi = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - table_.begin()));
  hi = std::min(hi, table_.size() - 1);
  size_t lo = hi - 1;
  float span = table_[hi] - table_[lo];
  float f = span > 0 ? (d - table_[lo]) / span : 0.0f;
  float sample = static_cast<float>(lo) + f;
  // At the very end the division gives the number of segments, one past the last index; the limit
  // keeps the last segment, with t = 1.
  int seg = std::min(segs - 1, static_cast<int>(sample / kSamplesPerSegment));
  *segment = seg;
  *t = math::Clamp01(sample / kSamplesPerSegment - static_cast<float>(seg));
}

Vec3 CameraPath::LocalPositionAt(float normalised) const {
  if (points.empty()) return Vec3(0);
  int seg;
  float t;
  Locate(normalised, &seg, &t);
  return LocalAt(seg, t);
}

Quat CameraPath::LocalRotationAt(float normalised) const {
  int n = static_cast<int>(points.size());
  if (n == 0) return math::Identity();
  if (n == 1) return points[0].rotation;
  int seg;
  float t;
  Locate(normalised, &seg, &t);
  const Quat& a = points[static_cast<size_t>(seg % n)].rotation;
  const Quat& b = points[static_cast<size_t>((seg + 1) % n)].rotation;
  // Eased between points, so the view settles at each one instead of turning at a kink.
  float s = t * t * (3 - 2 * t);
  return math::Slerp(a, b, s);
}

Vec3 CameraPath::PositionAt(float normalised) const { return transform()->TransformPoint(LocalPositionAt(normalised)); }

Quat CameraPath::RotationAt(float normalised) const { return transform()->rotation() * LocalRotationAt(normalised); }

Vec3 CameraPath::TangentAt(float normalised) const {
  float e = 0.001f;
  float a = math::Clamp01(normalised - e), b = math::Clamp01(normalised + e);
  Vec3 d = transform()->TransformDirection(LocalPositionAt(b) - LocalPositionAt(a));
  Vec3 n = math::Normalized(d);
  return n == Vec3(0) ? transform()->forward() : n;
}

// --- PathAnimator

PathAnimator::PathAnimator() = default;
PathAnimator::~PathAnimator() = default;

void PathAnimator::Describe(ClassBuilder<PathAnimator>& c) {
  c.Method("Play", &PathAnimator::Play).Method("Pause", &PathAnimator::Pause).Method("Stop", &PathAnimator::Stop);
}

CameraPath* PathAnimator::cameraPath() const {
  if (path) return path.get();
  return GetComponent<CameraPath>();
}

GameObject* PathAnimator::animatedObject() const { return animationObject ? animationObject.get() : gameObject(); }

void PathAnimator::SetAnimationObject(GameObject* go) { animationObject = go; }
void PathAnimator::SetAnimationObject(Transform* t) { animationObject = t ? t->gameObject() : nullptr; }

static bool Reversed(PathAnimationMode m) {
  return m == PathAnimationMode::Reverse || m == PathAnimationMode::ReverseLoop;
}

void PathAnimator::Play() {
  if (playing_) return;
  // A play that starts at the finishing end begins again from the other end.
  if (animationMode == PathAnimationMode::Once && position_ >= 1) position_ = 0;
  if (animationMode == PathAnimationMode::Reverse && position_ <= 0) position_ = 1;
  playing_ = true;
  direction_ = Reversed(animationMode) ? -1 : 1;
  CaptureFrame();
  Place();
}

void PathAnimator::Pause() { playing_ = false; }

// Rewinds position_ to the starting end without moving the object or invoking AnimationFinished.
void PathAnimator::Stop() {
  playing_ = false;
  position_ = Reversed(animationMode) ? 1.0f : 0.0f;
}

void PathAnimator::Seek(float normalised) {
  position_ = math::Clamp01(normalised);
  // A jump during play keeps the frame already in use. No marks fire for it, as the next Update
  // starts from the new position.
  if (!playing_) CaptureFrame();
  Place();
}

void PathAnimator::Start() {
  if (playOnStart) {
    Seek(Reversed(animationMode) ? 1.0f : 0.0f);
    Play();
  }
}

void PathAnimator::OnDisable() { playing_ = false; }

void PathAnimator::CaptureFrame() {
  CameraPath* p = cameraPath();
  GameObject* go = animatedObject();
  frameHeld_ = false;
  if (!p || !go) return;
  const Transform* pt = p->transform();
  const Transform* at = go->transform();
  if (at == pt || at->IsChildOf(pt)) {
    // When the path sits on the very object being moved, each Place carries the path along. Place
    // therefore works from the frame stored here instead of the current one.
    frameHeld_ = true;
    frame_ = pt->localToWorldMatrix();
    frameRotation_ = pt->rotation();
  }
}

void PathAnimator::Place() {
  CameraPath* p = cameraPath();
  GameObject* go = animatedObject();
  if (!p || !go) return;
  Transform* t = go->transform();
  Vec3 local = p->LocalPositionAt(position_);
  Mat4 frame = frameHeld_ ? frame_ : p->transform()->localToWorldMatrix();
  Quat frameRot = frameHeld_ ? frameRotation_ : p->transform()->rotation();
  Vec3 pos = Vec3(frame * Vec4(local, 1.0f));
  switch (orientationMode) {
    case PathOrientation::None: t->SetPosition(pos); break;
    case PathOrientation::Points: t->SetPositionAndRotation(pos, frameRot * p->LocalRotationAt(position_)); break;
    case PathOrientation::FollowPath: {
      float e = 0.001f;
      // Samples 0.001 to either side, clamped at the ends, give the direction. Below, w = 0 keeps
      // the frame's translation out of it, and a direction_ of -1 turns it round so that the
      // object faces the way it travels.
      Vec3 d = p->LocalPositionAt(math::Clamp01(position_ + e)) - p->LocalPositionAt(math::Clamp01(position_ - e));
      Vec3 dir = math::Normalized(Vec3(frame * Vec4(d, 0.0f))) * static_cast<float>(direction_);
      if (dir != Vec3(0))
        t->SetPositionAndRotation(pos, math::LookRotation(dir));
      else
        t->SetPosition(pos);
      break;
    }
    case PathOrientation::LookAtTarget: {
      t->SetPosition(pos);
      if (lookTarget) t->LookAt(lookTarget->transform()->position());
      break;
    }
  }
}

void PathAnimator::FireEvents(float from, float to) {
  if (events.empty() || from == to) return;
  // The end of a step counts and its start does not, so a mark landed on fires once: one at 0.5
  // fires for 0.2 to 0.5 but not for 0.5 to 0.8.
  float lo = std::min(from, to), hi = std::max(from, to);
  for (auto& e : events) {
    // Crossing or landing on the mark, in the direction of travel.
    bool hit = to > from ? (e.at > lo && e.at <= hi) : (e.at >= lo && e.at < hi);
    if (!hit) continue;
    GameObject* target = e.target ? e.target.get() : animatedObject();
    if (!target) continue;
    // A called method may destroy components or change the list, so the loop walks Refs and tests
    // each before use.
    std::vector<Ref<Component>> comps;
    for (auto& c : target->components()) comps.emplace_back(c.get());
    for (auto& c : comps)
      if (c)
        if (const MethodInfo* m = c->classInfo().FindMethod(e.method)) m->call(*c);
  }
}

void PathAnimator::Finish() {
  // Cleared first, because Play returns at once while playing_ is set, and a handler may call it
  // to start again.
  playing_ = false;
  AnimationFinished.Invoke();
}

void PathAnimator::Update() {
  if (!playing_) return;
  CameraPath* p = cameraPath();
  if (!p) return;
  // length() is in the path's local units, so it is scaled by the largest axis, which is exact
  // when all three scales are equal in size. Length 20, scale 2, speed 4 and dt 0.5 make a step of
  // 2 / 40 = 0.05.
  float len =
      p->length() * std::max({std::fabs(p->transform()->lossyScale().x), std::fabs(p->transform()->lossyScale().y),
                              std::fabs(p->transform()->lossyScale().z)});
  float dt = Engine::Get().deltaTime();
  // A path without length is over as soon as it moves.
  float step = len > 1e-6f ? pathSpeed * dt / len : (pathSpeed != 0 ? 1.0f : 0.0f);
  float from = position_;
  float to = from + step * static_cast<float>(direction_);
  bool finished = false;
  switch (animationMode) {
    case PathAnimationMode::Once:
    case PathAnimationMode::Reverse:
      if (to >= 1) {
        to = 1;
        finished = direction_ > 0 || animationMode == PathAnimationMode::Once;
      }
      // The direction test matters for a step of zero: a forward run still at 0 has not finished,
      // and neither has a Reverse run still at 1.
      if (to <= 0) {
        to = 0;
        finished = finished || direction_ < 0;
      }
      break;
    case PathAnimationMode::Loop:
    case PathAnimationMode::ReverseLoop:
      if (to > 1 || to < 0) {
        // Marks up to the end fire before the wrap, then from restarts at the other end: 0.9 to
        // 1.15 becomes 0.9 to 1 and 0 to 0.15. Backwards, 0.1 to -0.15 becomes 0.1 to 0 and 1 to
        // 0.85.
        FireEvents(from, to > 1 ? 1.0f : 0.0f);
        from = to > 1 ? 0.0f : 1.0f;
        to = to > 1 ? to - std::floor(to) : 1.0f - (std::ceil(to) - to);
      }
      break;
    case PathAnimationMode::PingPong:
      if (to > 1) {
        to = 2 - to;
        direction_ = -1;
      } else if (to < 0) {
        to = -to;
        direction_ = 1;
      }
      break;
  }
  position_ = math::Clamp01(to);
  // Comes before the last marks and Finish, so the methods and handlers they call find the object
  // at its new position.
  Place();
  FireEvents(from, position_);
  if (finished) Finish();
}

}  // namespace vx
