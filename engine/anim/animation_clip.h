// Keyframe curves and clips.
//
//   vx::AnimationCurve c;                                  // keys: time, value, tangents
//   c.AddKey(0, 0); c.AddKey(0.5f, 30); c.AddKey(1, 0);    // smooth (auto tangents)
//   auto clip = std::make_shared<vx::AnimationClip>();
//   clip->SetCurve("Propeller", "localEulerAngles.z", vx::AnimationCurve::Linear(0, 0, 1, 360));
//   clip->SetCurve("", "_MainTex.offset.x", steppedCurve);  // a material property
//   clip->wrapMode = vx::WrapMode::Loop;
//
// A curve binds to a child found by path from the animated object ("" = the object itself,
// "a/b" = child a, then its child b) and to a property:
//   localPosition.x|y|z, localScale.x|y|z, localEulerAngles.x|y|z (degrees),
//   localRotation.x|y|z|w (quaternion);
//   any other name is a material property, handed to the components of the target that
//   implement AnimatedProperties (the renderer).
// A key whose out-tangent is infinite (or whose next key's in-tangent is) holds its value
// until the next key: a stepped key. Use AnimationCurve::Stepped or Keyframe::Stepped.
//
// In data files a clip is an object:
//   {"name": "spin", "wrapMode": 2, "curves": [
//      {"path": "Propeller", "property": "localEulerAngles.z",
//       "keys": [[0, 0], [1, 360]]}]}                       // [t, v] or [t, v, in, out]
// with "stepped": true on a curve to make every key stepped, and "smooth": true to compute
// smooth tangents for keys given as [t, v] (the default is linear between such keys).
#pragma once
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"

namespace vx {

class LoadContext;

enum class WrapMode : int {
  Default = 0,       // the clip's own mode (on a state) or Once (on a clip)
  Once = 1,          // plays to the end, then stops
  Loop = 2,          // starts again at the beginning
  PingPong = 4,      // back and forth
  ClampForever = 8,  // plays to the end and keeps showing the last frame, still playing
};

struct Keyframe {
  float time = 0, value = 0;
  float inTangent = 0, outTangent = 0;
  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
  static Keyframe Stepped(float t, float v) {
    return Keyframe(t, v, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // Every key holds its value until the next one.
  static AnimationCurve Stepped(const std::vector<std::pair<float, float>>& keys);

  // Adds a key with smooth tangents (recomputed for its neighbours); returns its index, or
  // -1 when a key already sits at that time.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& k);  // tangents as given
  void RemoveKey(int index);
  void SmoothTangents();

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Value at time t; before the first key its value, after the last the last value.
  float Evaluate(float t) const;
  float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

// What a curve drives.
enum class AnimatedChannel : uint8_t {
  PositionX,
  PositionY,
  PositionZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  EulerX,
  EulerY,
  EulerZ,
  RotationX,
  RotationY,
  RotationZ,
  RotationW,
  Material,  // a named property of the target's AnimatedProperties components
};

struct CurveBinding {
  std::string path;      // child path from the animated object; "" = the object
  std::string property;  // as given
  AnimatedChannel channel = AnimatedChannel::Material;
  AnimationCurve curve;
};

class AnimationClip : public Asset {
 public:
  std::string name;
  WrapMode wrapMode = WrapMode::Default;
  float frameRate = 60;

  // Adds or replaces the curve of (path, property). An empty curve removes it.
  void SetCurve(std::string_view path, std::string_view property, AnimationCurve curve);
  void ClearCurves() {
    curves_.clear();
    length_ = 0;
  }
  const std::vector<CurveBinding>& curves() const { return curves_; }
  // The time of the last key of any curve.
  float length() const { return length_; }

  // Reads the data form above (errors through ctx, naming the place in the file).
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, LoadContext& ctx);
  void ToJson(nlohmann::json& out) const;

  static AnimatedChannel ChannelOf(std::string_view property);

 private:
  std::vector<CurveBinding> curves_;
  float length_ = 0;
};

}  // namespace vx
