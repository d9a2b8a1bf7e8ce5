// Animation: plays named keyframe clips on its object and the object's children.
//
//   auto* anim = go->AddComponent<vx::Animation>();
//   anim->AddClip(clip, "propeller");
//   vx::AnimationState* s = anim->state("propeller");   // or (*anim)["propeller"]
//   s->speed = 32; s->layer = 10; s->wrapMode = vx::WrapMode::Loop;
//   s->AddMixingTransform(propellerTransform);          // only that subtree
//   anim->Play("propeller");
//   if (!anim->IsPlaying("wings_up")) anim->Play("wings_up");
//
// Each frame (in Update) every playing state advances by the game's frame time × its speed
// and the curves are applied. Where several states drive the same property, higher layers
// take their weight first and lower layers share what is left; within a layer the weights are
// shared out in proportion; in the end the weights of a property are normalised, so a lone
// clip of weight 0.4 still moves its property fully. Play() keeps a state's speed, layer,
// weight and wrap mode; it stops the other states of the same layer and rewinds the state
// unless it is already playing.
//
// Wrap modes: Once stops at the end (IsPlaying false, the end pose stays); Loop and PingPong
// go on; ClampForever holds the end pose and keeps playing.
//
// Data: {"type": "Animation", "clip": {...}, "clips": [{...}, ...], "playAutomatically": true,
//        "wrapMode": 2}  — clips inline as in animation_clip.h, or asset paths.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vx {

// A component that takes animated values of named properties, such as a renderer handing
// "_MainTex.offset.x" to its own material. Implement it next to Component, and say so:
//   class MeshRenderer : public Component, public AnimatedProperties {
//     AnimatedProperties* animatedProperties() override { return this; }
//     ...
//   };
class AnimatedProperties {
 public:
  virtual ~AnimatedProperties() = default;
  // True when the property is known (then `out` holds its current value).
  virtual bool GetAnimatedFloat(std::string_view property, float& out) const = 0;
  virtual void SetAnimatedFloat(std::string_view property, float value) = 0;
};

class Animation;

class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length() : 0; }

  float speed = 1;
  int layer = 0;
  float weight = 1;
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's, else the component's

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  // Seconds into the clip (grows past the length for looping modes).
  float time() const { return time_; }
  void SetTime(float t) { time_ = t; }
  float normalizedTime() const { return length() > 0 ? time_ / length() : 0; }
  void SetNormalizedTime(float n) { time_ = n * length(); }

  // Restricts the state to `t` and (with `recursive`) everything below it. Several may be
  // added; with none the state drives every curve of its clip.
  void AddMixingTransform(Transform* t, bool recursive = true);
  void RemoveMixingTransform(Transform* t);

 private:
  friend class Animation;
  struct Mix {
    Ref<GameObject> object;
    bool recursive;
  };
  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
  float time_ = 0;
  bool enabled_ = false;
  std::vector<Mix> mixing_;
  // Resolved targets of each curve of the clip (empty Ref: not found).
  std::vector<Ref<GameObject>> targets_;
  std::vector<bool> mixAllows_;
  bool bound_ = false;
};

enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

class Animation : public Component {
  VX_CLASS(Animation, Component)

 public:
  Animation();
  ~Animation() override;

  // Data and defaults.
  VX_FIELD(std::shared_ptr<AnimationClip>, clip);                // the default clip
  VX_FIELD(std::vector<std::shared_ptr<AnimationClip>>, clips);  // named by their `name`
  VX_FIELD(bool, playAutomatically, true);
  VX_FIELD(WrapMode, wrapMode, WrapMode::Default);  // for states and clips without one

  // --- clips
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string_view name);
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  AnimationClip* GetClip(std::string_view name) const;
  // The state of a clip, or nullptr.
  AnimationState* state(std::string_view name);
  AnimationState* operator[](std::string_view name) { return state(name); }
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  // --- playback
  bool Play(PlayMode mode = PlayMode::StopSameLayer);  // the default clip
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  void Stop();
  void Stop(std::string_view name);
  void Rewind(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Applies the current time of every enabled state now, without advancing.
  void Sample();

  void Awake() override;
  void Start() override;
  void Update() override;


 private:
  void SyncClips();
  void Bind(AnimationState& s);
  void Advance(float dt);
  void Apply();
  float Wrapped(const AnimationState& s, WrapMode mode) const;
  WrapMode ModeOf(const AnimationState& s) const;

  std::vector<std::unique_ptr<AnimationState>> states_;
  struct Scratch;  // per-frame working lists, kept so a frame allocates nothing
  std::unique_ptr<Scratch> scratch_;
};

// Registers the animation components (Animation, PathAnimator, CameraPath) and the clip
// asset loader for "*.anim.json" files. Safe to call more than once.
void InstallAnimation();

}  // namespace vx
