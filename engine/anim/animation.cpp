/*
 * Turns named clips into poses: each frame the enabled states move their clocks on, their curves
 * are sampled, and the results are blended per target and written to transforms or material
 * properties. Update runs Advance, which first creates states for newly assigned clips, then calls
 * Apply and only afterwards disables the states that have run out. Apply resolves curve paths
 * through Bind when a state's bound_ flag is clear, so whatever changes a state's clip or mixing
 * list must clear that flag. Sampling without advancing goes straight to Apply.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/anim/clip_codec.h"
#include "engine/anim/path_animator.h"
#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/resources.h"

namespace vx {

VX_REGISTER(Animation)

namespace {

// One object's rotation while a single state's curves are gathered. It starts from the current
// local rotation, so an axis or component without a curve keeps its present value.
struct Rot {
  GameObject* go;
  Vec3 euler;
  Quat q;
  bool hasEuler = false, hasQuat = false;
};

// One state's say on one target: `value` counts for groups 0 and 2, `rotation` for group 1.
// `property` is null outside group 2 and otherwise points into the clip's own curve binding, so an
// entry must not outlive the clip.
struct Contribution {
  GameObject* go;
  int group;  // 0 scalar transform channel, 1 rotation, 2 material
  AnimatedChannel channel;
  const std::string* property;
  float value;
  Quat rotation;
  float weight;
  int layer;
  unsigned order;  // gathering order: ties keep it, as a stable sort would, without its buffer
};

// The group test comes before the property test because `property` may be dereferenced only for
// materials.
bool SameTarget(const Contribution& a, const Contribution& b) {
  return a.go == b.go && a.group == b.group && a.channel == b.channel && (a.group != 2 || *a.property == *b.property);
}

float& Component3(Vec3& v, int i) { return v[i]; }

}  // namespace

// Working lists that keep their capacity between frames. `depth` counts the Apply calls now
// running, and only the outermost one may use these lists.
struct Animation::Scratch {
  std::vector<Contribution> contributions;
  std::vector<Rot> rots;
  std::vector<AnimationState*> ending;
  int depth = 0;  // a material hook may sample another clip of this component
};

void AnimationState::AddMixingTransform(Transform* t, bool recursive) {
  if (!t) return;
  for (auto& m : mixing_)
    if (m.object && m.object->transform() == t && m.recursive == recursive) return;  // already there
  mixing_.push_back(Mix{Ref<GameObject>(t->gameObject()), recursive});
  // Makes the next Apply run Bind again, which recomputes which curves the mixing list lets
  // through.
  bound_ = false;
}

// Drops both the recursive and the non-recursive entry for `t`, along with entries whose object is
// gone. Once the list is empty, the state drives its whole clip again.
void AnimationState::RemoveMixingTransform(Transform* t) {
  mixing_.erase(std::remove_if(mixing_.begin(), mixing_.end(),
                               [t](const Mix& m) { return !m.object || m.object->transform() == t; }),
                mixing_.end());
  bound_ = false;
}

Animation::Animation() = default;
Animation::~Animation() = default;

// Clips set in the fields (by data, or by code after the component was added) get their
// states on first use.
void Animation::SyncClips() {
  auto add = [this](const std::shared_ptr<AnimationClip>& c) {
    if (!c) return;
    // Runs every frame: look the name up without building a string.
    std::string_view n = c->name.empty() ? std::string_view("Animation") : std::string_view(c->name);
    // The first holder of a name wins: a later clip with the same name gets no state of its own.
    // Unnamed clips share the name "Animation".
    for (auto& s : states_)
      if (s->name_ == n) return;
    auto s = std::make_unique<AnimationState>();
    s->name_ = std::string(n);
    s->clip_ = c;
    states_.push_back(std::move(s));
  };
  add(clip);
  for (auto& c : clips) add(c);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string_view name) {
  if (!c) return;
  for (auto& s : states_)
    if (s->name_ == name) {
      // Replacing the clip in place keeps the state's speed, layer, weight and time. The targets
      // must be resolved again, since they match the old clip's curves by index.
      s->clip_ = std::move(c);
      s->bound_ = false;
      return;
    }
  auto s = std::make_unique<AnimationState>();
  s->name_ = std::string(name);
  s->clip_ = std::move(c);
  states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view name) {
  SyncClips();
  auto named = [&](const std::shared_ptr<AnimationClip>& c) {
    return c && (c->name.empty() ? std::string_view("Animation") : std::string_view(c->name)) == name;
  };
  // The fields are cleared as well as the state; otherwise the next SyncClips would create the
  // state again.
  if (named(clip)) clip = nullptr;
  clips.erase(std::remove_if(clips.begin(), clips.end(), named), clips.end());
  states_.erase(std::remove_if(states_.begin(), states_.end(), [&](auto& s) { return s->name_ == name; }),
                states_.end());
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  // Even a const lookup may have to create states for clips assigned since the last call.
  const_cast<Animation*>(this)->SyncClips();
  for (auto& s : states_)
    if (s->name_ == name) return s->clip_.get();
  return nullptr;
}

AnimationState* Animation::state(std::string_view name) {
  SyncClips();
  for (auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

bool Animation::Play(PlayMode mode) {
  SyncClips();
  if (clip) {
    std::string n = clip->name.empty() ? "Animation" : clip->name;
    return Play(n, mode);
  }
  // With no default clip the oldest state is played; with no states at all the result is false.
  return !states_.empty() && Play(states_.front()->name_, mode);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
  AnimationState* s = state(name);
  if (!s) return false;
  for (auto& o : states_) {
    if (o.get() == s) continue;
    if (mode == PlayMode::StopAll || o->layer == s->layer) {
      o->enabled_ = false;
      o->time_ = 0;
    }
  }
  // A state already playing keeps its time. One started with negative speed begins at its end:
  // length 2 at speed -1 starts at 2 and runs down to 0.
  if (!s->enabled_) {
    s->time_ = s->speed < 0 ? s->length() : 0;
    s->enabled_ = true;
  }
  return true;
}

// Nothing is applied here, so the objects stay in the last pose written.
void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = state(name)) {
    s->enabled_ = false;
    s->time_ = 0;
  }
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = state(name)) s->time_ = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  for (auto& s : states_)
    if (s->name_ == name) return s->enabled_;
  return false;
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled_) return true;
  return false;
}

void Animation::Awake() {
  SyncClips();
  // Size the working lists for the clips known now, so a piece's first frames of play (often
  // the frame after it was placed) allocate nothing.
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  size_t curves = 0;
  for (auto& s : states_) {
    if (!s->clip_) continue;
    const size_t n = s->clip_->curves().size();
    s->targets_.reserve(n);
    s->mixAllows_.reserve(n);
    curves += n;
  }
  // A curve adds at most one contribution, and several rotation curves merge into one, so the
  // curve total is enough room.
  scratch_->contributions.reserve(curves);
  scratch_->rots.reserve(curves);
  scratch_->ending.reserve(states_.size());
}

void Animation::Start() {
  // Clips given only in `clips` do not start by themselves, although Play() would fall back to the
  // first state.
  if (playAutomatically && clip) Play();
}

void Animation::Update() {
  float dt = Engine::Get().deltaTime();
  Advance(dt);
}

void Animation::Sample() { Apply(); }

// The first setting that is not Default decides: state, clip, component, then Once.
WrapMode Animation::ModeOf(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (s.clip_ && s.clip_->wrapMode != WrapMode::Default) return s.clip_->wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  return WrapMode::Once;
}

// Maps the running time to a sampling time and leaves time_ untouched. Once and ClampForever both
// clamp: time 5 in a clip of length 2 samples at 2. An empty clip gives 0 before any wrapping by
// its length.
float Animation::Wrapped(const AnimationState& s, WrapMode mode) const {
  float len = s.length();
  if (len <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: return math::Repeat(s.time_, len);
    case WrapMode::PingPong: return math::PingPong(s.time_, len);
    default: return math::Clamp(s.time_, 0.0f, len);
  }
}

// Fills targets_ and mixAllows_ with one entry per curve, in curve order, because Apply reads all
// three by the same index.
void Animation::Bind(AnimationState& s) {
  s.bound_ = true;
  s.targets_.clear();
  s.mixAllows_.clear();
  if (!s.clip_) return;
  for (auto& c : s.clip_->curves()) {
    Transform* t = transform();
    // An empty path means the component's own object. A bare name that Find misses is looked up
    // among all descendants; a path with a slash gets no such second search.
    if (!c.path.empty()) {
      Transform* found = t->Find(c.path);
      if (!found && c.path.find('/') == std::string::npos) found = t->FindDescendant(c.path);
      t = found;
    }
    // A curve without a target still takes a slot, to keep the indices aligned. Apply skips it,
    // and it is not looked up again until bound_ is cleared.
    s.targets_.emplace_back(t ? t->gameObject() : nullptr);
    bool allow = s.mixing_.empty();
    if (t)
      for (auto& m : s.mixing_) {
        if (!m.object) continue;
        Transform* mt = m.object->transform();
        if (t == mt || (m.recursive && t->IsChildOf(mt))) allow = true;
      }
    s.mixAllows_.push_back(allow);
  }
}

void Animation::Advance(float dt) {
  SyncClips();
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  std::vector<AnimationState*>& ending = scratch_->ending;
  ending.clear();
  bool any = false;
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled_) continue;
    any = true;
    s.time_ += dt * s.speed;
    WrapMode mode = ModeOf(s);
    if (mode == WrapMode::Once) {
      float len = s.length();
      // A hair of slack: frame times summed in float fall just short of the end.
      float slack = len * 1e-5f;
      // For length 2 the slack is 0.00002, so time 1.99999 already counts as the end. Backward
      // play ends near 0 instead, and speed 0 is treated as forward.
      if ((s.speed >= 0 && s.time_ >= len - slack) || (s.speed < 0 && s.time_ <= slack)) ending.push_back(&s);
    }
  }
  // With nothing playing, no pose is written, so other code is free to move these objects.
  if (!any) return;
  Apply();  // an ending clip shows its end pose before it stops
  for (AnimationState* s : ending) {
    s->enabled_ = false;
    s->time_ = 0;
  }
}


void Animation::Apply() {
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  // Reentry (a hook sampling this component again) gets its own lists.
  Scratch local;
  // A nested call must not clear the lists that the outer call is still walking through.
  Scratch& sc = scratch_->depth == 0 ? *scratch_ : local;
  ++scratch_->depth;
  // Lowers the depth on every way out, including the early return below and an exception from a
  // hook.
  struct Leave {
    Scratch* s;
    ~Leave() { --s->depth; }
  } leave{scratch_.get()};
  std::vector<Contribution>& contributions = sc.contributions;
  contributions.clear();
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    // A state of weight 0 writes nothing here, yet its clock still runs in Advance.
    if (!s.enabled_ || !s.clip_ || s.weight <= 0) continue;
    if (!s.bound_) Bind(s);
    float t = Wrapped(s, ModeOf(s));
    const auto& curves = s.clip_->curves();
    // Rotation curves of one target combine into one rotation per state.
    std::vector<Rot>& rots = sc.rots;
    // Cleared per state, so that states blend as whole rotations and not axis by axis.
    rots.clear();
    for (size_t i = 0; i < curves.size() && i < s.targets_.size(); ++i) {
      GameObject* go = s.targets_[i].get();
      if (!go || !s.mixAllows_[i]) continue;
      const CurveBinding& c = curves[i];
      float v = c.curve.Evaluate(t);
      switch (c.channel) {
        case AnimatedChannel::EulerX:
        case AnimatedChannel::EulerY:
        case AnimatedChannel::EulerZ:
        case AnimatedChannel::RotationX:
        case AnimatedChannel::RotationY:
        case AnimatedChannel::RotationZ:
        case AnimatedChannel::RotationW: {
          auto it = std::find_if(rots.begin(), rots.end(), [go](const Rot& r) { return r.go == go; });
          if (it == rots.end()) {
            Rot r;
            r.go = go;
            // Reading the current pose first matters for partial curves: if it reads as (10, 20,
            // 30) and only EulerY is animated, to 90, the result is (10, 90, 30).
            r.q = go->transform()->localRotation();
            r.euler = math::EulerAngles(r.q);
            rots.push_back(r);
            it = rots.end() - 1;
          }
          int idx = static_cast<int>(c.channel);
          // Relies on the enum order: the Euler channels come before the Rotation ones, and each
          // set is consecutive from X.
          if (c.channel <= AnimatedChannel::EulerZ) {
            Component3(it->euler, idx - static_cast<int>(AnimatedChannel::EulerX)) = v;
            it->hasEuler = true;
          } else {
            int q = idx - static_cast<int>(AnimatedChannel::RotationX);
            (q == 0 ? it->q.x : q == 1 ? it->q.y : q == 2 ? it->q.z : it->q.w) = v;
            it->hasQuat = true;
          }
          break;
        }
        case AnimatedChannel::Material:
          contributions.push_back({go, 2, c.channel, &c.property, v, Quat(), s.weight, s.layer,
                                   static_cast<unsigned>(contributions.size())});
          break;
        default:
          contributions.push_back(
              {go, 0, c.channel, nullptr, v, Quat(), s.weight, s.layer, static_cast<unsigned>(contributions.size())});
          break;
      }
    }
    for (auto& r : rots) {
      // Euler curves win when a target has both kinds. Quaternion components come from separate
      // curves, so together they need not have unit length.
      Quat q = r.hasEuler ? math::Euler(r.euler) : glm::normalize(r.q);
      // The same channel is stored whichever curves were used, so that SameTarget puts all
      // rotations of an object in one group.
      contributions.push_back({r.go, 1, AnimatedChannel::RotationX, nullptr, 0, q, s.weight, s.layer,
                               static_cast<unsigned>(contributions.size())});
    }
  }
  if (contributions.empty()) return;
  // Group by target, highest layer first.
  std::sort(contributions.begin(), contributions.end(), [](const Contribution& a, const Contribution& b) {
    if (a.go != b.go) return a.go < b.go;
    if (a.group != b.group) return a.group < b.group;
    if (a.channel != b.channel) return a.channel < b.channel;
    // Compared by content, since two clips hold the same property name in different strings.
    if (a.group == 2 && *a.property != *b.property) return *a.property < *b.property;
    if (a.layer != b.layer) return a.layer > b.layer;
    return a.order < b.order;
  });
  for (size_t i = 0; i < contributions.size();) {
    size_t end = i + 1;
    while (end < contributions.size() && SameTarget(contributions[i], contributions[end])) ++end;
    // `remaining` is the share still open to lower layers. Say layer 1 gives 10 at weight 0.4 and
    // layer 0 gives 20 at weight 1: the first takes 0.4 and leaves 0.6, the second takes 0.6, and
    // the value is 4 + 12 = 16.
    float remaining = 1, total = 0, value = 0;
    // Starts from zero, not identity, which would pull the weighted sum towards no rotation.
    Quat q(0, 0, 0, 0);
    for (size_t l = i; l < end;) {
      size_t lend = l + 1;
      while (lend < end && contributions[lend].layer == contributions[l].layer) ++lend;
      float layerSum = 0;
      for (size_t k = l; k < lend; ++k) layerSum += contributions[k].weight;
      // Weights are scaled down only when they add up to more than 1: 1 and 3 become 0.25 and
      // 0.75. A smaller sum is kept, and the rest passes to the layers below.
      float scale = remaining / std::max(1.0f, layerSum);
      for (size_t k = l; k < lend; ++k) {
        float w = contributions[k].weight * scale;
        total += w;
        value += w * contributions[k].value;
        Quat r = contributions[k].rotation;
        // q and -q are the same rotation; without the flip, two nearly equal rotations could
        // cancel out in the sum.
        if (glm::dot(q, r) < 0) r = -r;
        q = Quat(q.w + r.w * w, q.x + r.x * w, q.y + r.y * w, q.z + r.z * w);
      }
      remaining -= remaining * std::min(1.0f, layerSum);
      l = lend;
      // A layer whose weights reach 1 hides all the layers under it.
      if (remaining <= 0) break;
    }
    const Contribution& c = contributions[i];
    if (total > 0) {
      Transform* t = c.go->transform();
      if (c.group == 1) {
        t->SetLocalRotation(glm::normalize(q));
      } else if (c.group == 2) {
        float v = value / total;
        // Every component of the object that takes animated properties gets the value. Such a hook
        // may sample this component again, which is why Apply allows for reentry.
        for (auto& comp : c.go->components()) {
          AnimatedProperties* p = comp->animatedProperties();
          VX_ASSERT(p == dynamic_cast<AnimatedProperties*>(comp.get()),
                    "a class that implements AnimatedProperties overrides animatedProperties() to return this");
          if (p) p->SetAnimatedFloat(*c.property, v);
        }
      } else {
        float v = value / total;
        int ch = static_cast<int>(c.channel);
        if (ch <= static_cast<int>(AnimatedChannel::PositionZ)) {
          // Only the animated axis is replaced; the others keep their current values. Indexing by
          // `ch` directly needs PositionX to be 0 in the enum, while scale subtracts its own first
          // channel.
          Vec3 p = t->localPosition();
          p[ch] = v;
          t->SetLocalPosition(p);
        } else {
          Vec3 s = t->localScale();
          s[ch - static_cast<int>(AnimatedChannel::ScaleX)] = v;
          t->SetLocalScale(s);
        }
      }
    }
    i = end;
  }
}

// ---------------------------------------------------------------------------------------------

namespace {
// A path without a .json ending gets ".anim.json" added: "wing" opens "wing.anim.json", while
// "wing.json" is taken as it is. A missing file or bad data is logged and gives nullptr, so
// callers must expect null.
std::shared_ptr<AnimationClip> LoadClipFile(const std::string& path) {
  std::string file = Resources::AssetDir() + "/" + path;
  // The size test comes first because size() - 5 would wrap around for a shorter string.
  if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".anim.json";
  std::ifstream in(file);
  if (!in) {
    Log("clip file not found: " + file);
    return nullptr;
  }
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    LoadContext ctx(file);
    return AnimationClip::FromJson(j, ctx);
  } catch (const DataError& e) {
    Log(e.what());
  } catch (const nlohmann::json::exception& e) {
    Log(file + ": " + e.what());
  }
  return nullptr;
}
}  // namespace

void InstallAnimation() {
  Animation::StaticClass();
  CameraPath::StaticClass();
  PathAnimator::StaticClass();
  // A loader already registered for clips is kept, not replaced.
  if (!AssetStore::Get().HasLoader<AnimationClip>()) AssetStore::Get().Register<AnimationClip>(LoadClipFile);
}

}  // namespace vx
