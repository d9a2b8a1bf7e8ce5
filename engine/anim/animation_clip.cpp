/*
 * Evaluates keyframe curves and converts the clips that hold them to and from JSON. A curve keeps
 * its keys in time order, and both inserting and evaluating use binary search on that order. An
 * infinite tangent marks a hold, which Evaluate tests for before it interpolates. FromJson checks
 * each entry, works out its tangents and passes the finished curve to SetCurve, which picks the
 * channel and brings the clip's length up to date. ToJson writes the same layout back.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/field_codec.h"
#include "engine/data/load_context.h"

namespace vx {

namespace {
bool IsStep(const Keyframe& a, const Keyframe& b) { return std::isinf(a.outTangent) || std::isinf(b.inTangent); }
// Rise per unit of time: (0, 0) to (2, 10) gives 5. Keys at the same time give 0 instead of a
// division by zero.
float Slope(const Keyframe& a, const Keyframe& b) {
  float dt = b.time - a.time;
  return dt > 0 ? (b.value - a.value) / dt : 0.0f;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // A stable sort keeps keys of equal time in the order given. With keys at 0, 1, 1 and 2,
  // Evaluate(1) returns the value of the second key at 1, so such a pair makes a jump.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Swapped ends still work: both differences change sign, so the slope stays the same, and the
  // constructor sorts the keys.
  float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({Keyframe(t0, v0, s, s), Keyframe(t1, v1, s, s)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Stepped(const std::vector<std::pair<float, float>>& keys) {
  std::vector<Keyframe> k;
  k.reserve(keys.size());
  for (auto& [t, v] : keys) k.push_back(Keyframe::Stepped(t, v));
  return AnimationCurve(std::move(k));
}

int AnimationCurve::AddKey(const Keyframe& k) {
  // The first key at or after k.time is both where a duplicate would sit and the insertion point
  // that keeps the order.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time, [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time) return -1;
  it = keys_.insert(it, k);
  return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
  int i = AddKey(Keyframe(time, value));
  if (i < 0) return i;
  // Smooth tangents for the new key and its neighbours.
  for (int j = std::max(0, i - 1); j <= std::min(length() - 1, i + 1); ++j) {
    // Adding (1, 0) after (0, 0) and (0.5, 30) turns the middle tangent from 60 into 0, the slope
    // between its two neighbours, and gives the new key -60.
    Keyframe& k = keys_[static_cast<size_t>(j)];
    // A stepped key keeps its infinite tangents, so adding a key beside it does not turn the hold
    // into a curve.
    if (std::isinf(k.inTangent) || std::isinf(k.outTangent)) continue;
    float s;
    if (j == 0 && length() > 1)
      s = Slope(keys_[0], keys_[1]);
    else if (j == length() - 1 && length() > 1)
      s = Slope(keys_[static_cast<size_t>(j - 1)], keys_[static_cast<size_t>(j)]);
    else if (length() > 2)
      s = Slope(keys_[static_cast<size_t>(j - 1)], keys_[static_cast<size_t>(j + 1)]);
    else
      s = 0;
    k.inTangent = k.outTangent = s;
  }
  return i;
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

// Overwrites infinite tangents too, so stepped keys lose their hold, unlike in AddKey. Inner keys
// take the slope between their two neighbours, end keys that of their only segment, and a lone key
// 0.
void AnimationCurve::SmoothTangents() {
  int n = length();
  for (int j = 0; j < n; ++j) {
    Keyframe& k = keys_[static_cast<size_t>(j)];
    float s = 0;
    if (n > 1) {
      if (j == 0)
        s = Slope(keys_[0], keys_[1]);
      else if (j == n - 1)
        s = Slope(keys_[static_cast<size_t>(n - 2)], keys_[static_cast<size_t>(n - 1)]);
      else
        s = Slope(keys_[static_cast<size_t>(j - 1)], keys_[static_cast<size_t>(j + 1)]);
    }
    k.inTangent = k.outTangent = s;
  }
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The time lies strictly between the ends here, so there is a later key b and a key a before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  // Must come before the blend: an infinite tangent in the sums below would give infinity or NaN.
  if (IsStep(a, b)) return a.value;
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time while s runs from 0 to 1, so they are scaled by dt.
  // Linear(0, 0, 2, 10) has slope 5 and both products 10; at t = 0.5, s is 0.25 and the terms add
  // up to 0 + 1.40625 + 1.5625 - 0.46875 = 2.5, on the straight line.
  float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

// ---------------------------------------------------------------------------------------------

AnimatedChannel AnimationClip::ChannelOf(std::string_view p) {
  struct Name {
    std::string_view name;
    AnimatedChannel ch;
  };
  static const Name names[] = {
      {"localPosition.x", AnimatedChannel::PositionX}, {"localPosition.y", AnimatedChannel::PositionY},
      {"localPosition.z", AnimatedChannel::PositionZ}, {"localScale.x", AnimatedChannel::ScaleX},
      {"localScale.y", AnimatedChannel::ScaleY},       {"localScale.z", AnimatedChannel::ScaleZ},
      {"localEulerAngles.x", AnimatedChannel::EulerX}, {"localEulerAngles.y", AnimatedChannel::EulerY},
      {"localEulerAngles.z", AnimatedChannel::EulerZ}, {"localRotation.x", AnimatedChannel::RotationX},
      {"localRotation.y", AnimatedChannel::RotationY}, {"localRotation.z", AnimatedChannel::RotationZ},
      {"localRotation.w", AnimatedChannel::RotationW},
  };
  // The m_Local... spellings of exported clips mean the same.
  std::string_view q = p;
  // q may end up viewing this string, so it has to outlive the search below.
  std::string alias;
  if (q.substr(0, 7) == "m_Local") {
    alias = "local" + std::string(q.substr(7));
    q = alias;
  }
  for (auto& n : names)
    if (n.name == q) return n.ch;
  // An unknown name is not an error, so a misspelt transform property ends up here as well.
  return AnimatedChannel::Material;
}

void AnimationClip::SetCurve(std::string_view path, std::string_view property, AnimationCurve curve) {
  auto it = std::find_if(curves_.begin(), curves_.end(),
                         [&](const CurveBinding& b) { return b.path == path && b.property == property; });
  if (curve.length() == 0) {
    if (it != curves_.end()) curves_.erase(it);
  } else if (it != curves_.end()) {
    it->curve = std::move(curve);
  } else {
    CurveBinding b;
    b.path = std::string(path);
    b.property = std::string(property);
    b.channel = ChannelOf(property);
    b.curve = std::move(curve);
    curves_.push_back(std::move(b));
  }
  // Starts over from zero, because removing or replacing the longest curve can shorten the clip.
  length_ = 0;
  for (auto& c : curves_) length_ = std::max(length_, c.curve.endTime());
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a clip object, got ") + JsonTypeName(j));
  auto clip = std::make_shared<AnimationClip>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // A field outside this list is refused, so a new clip field has to be added here as well as
    // read below.
    if (k != "name" && k != "wrapMode" && k != "frameRate" && k != "curves") {
      LoadContext::Scope s(ctx, k);
      ctx.Fail("unknown clip field '" + k + "'");
    }
  }
  if (j.contains("name")) {
    LoadContext::Scope s(ctx, "name");
    if (!j["name"].is_string()) ctx.Fail("expected a string");
    clip->name = j["name"].get<std::string>();
  }
  if (j.contains("wrapMode")) {
    LoadContext::Scope s(ctx, "wrapMode");
    const auto& w = j["wrapMode"];
    // Anything but an integer becomes -1, which fails the next check.
    int v = w.is_number_integer() ? w.get<int>() : -1;
    if (v != 0 && v != 1 && v != 2 && v != 4 && v != 8) ctx.Fail("expected a wrap mode: 0, 1, 2, 4 or 8");
    clip->wrapMode = static_cast<WrapMode>(v);
  }
  if (j.contains("frameRate")) {
    LoadContext::Scope s(ctx, "frameRate");
    if (!j["frameRate"].is_number()) ctx.Fail("expected a number");
    clip->frameRate = codec::Float(j["frameRate"], ctx);
  }
  if (j.contains("curves")) {
    LoadContext::Scope s(ctx, "curves");
    const auto& curves = j["curves"];
    if (!curves.is_array()) ctx.Fail("expected an array of curves");
    for (size_t i = 0; i < curves.size(); ++i) {
      LoadContext::Scope si(ctx, i);
      const auto& c = curves[i];
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("keys"))
        ctx.Fail("expected {\"path\": ..., \"property\": \"...\", \"keys\": [[t, v], ...]}");
      std::string path = c.value("path", std::string());
      bool stepped = c.value("stepped", false);
      bool smooth = c.value("smooth", false);
      LoadContext::Scope sk(ctx, "keys");
      const auto& keys = c["keys"];
      if (!keys.is_array() || keys.empty()) ctx.Fail("expected a non-empty array of keys");
      std::vector<Keyframe> ks;
      bool allPlain = true;
      for (size_t n = 0; n < keys.size(); ++n) {
        LoadContext::Scope sn(ctx, n);
        const auto& k = keys[n];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
          ctx.Fail("expected [time, value] or [time, value, in, out]");
        // A tangent of null is infinite (a stepped key), which is how infinity is written.
        for (size_t x = 0; x < k.size(); ++x)
          if (!k[x].is_number() && !(x >= 2 && k[x].is_null())) ctx.Fail("expected numbers");
        Keyframe kf(codec::Float(k[0], ctx), codec::Float(k[1], ctx));
        if (k.size() == 4) {
          constexpr float inf = std::numeric_limits<float>::infinity();
          kf.inTangent = k[2].is_null() ? inf : codec::Float(k[2], ctx);
          kf.outTangent = k[3].is_null() ? inf : codec::Float(k[3], ctx);
          // One key with tangents of its own turns off the automatic tangents for the whole curve,
          // as they would overwrite it.
          allPlain = false;
        }
        // Stricter than the constructor, which sorts keys given in any order: equal or falling
        // times in a file are errors.
        if (!ks.empty() && kf.time <= ks.back().time) ctx.Fail("key times must increase");
        if (stepped) kf = Keyframe::Stepped(kf.time, kf.value);
        ks.push_back(kf);
      }
      AnimationCurve curve(std::move(ks));
      if (!stepped && allPlain) {
        if (smooth) {
          curve.SmoothTangents();
        } else {
          // Straight lines between plain keys.
          std::vector<Keyframe> lin = curve.keys();
          for (size_t n = 0; n < lin.size(); ++n) {
            // Each side of a key takes the slope of its own segment, which makes the cubic in
            // Evaluate a straight line. For (0, 0), (1, 10), (3, 10) the middle key gets 10 in and
            // 0 out. An end key uses its one segment for both sides.
            float in = n > 0 ? Slope(lin[n - 1], lin[n]) : (lin.size() > 1 ? Slope(lin[0], lin[1]) : 0.0f);
            float out = n + 1 < lin.size() ? Slope(lin[n], lin[n + 1]) : in;
            lin[n].inTangent = in;
            lin[n].outTangent = out;
          }
          curve = AnimationCurve(std::move(lin));
        }
      }
      clip->SetCurve(path, c["property"].get<std::string>(), std::move(curve));
    }
  }
  return clip;
}

void AnimationClip::ToJson(nlohmann::json& out) const {
  out = nlohmann::json::object();
  out["name"] = name;
  out["wrapMode"] = static_cast<int>(wrapMode);
  out["frameRate"] = frameRate;
  auto& curves = out["curves"] = nlohmann::json::array();
  for (auto& c : curves_) {
    nlohmann::json keys = nlohmann::json::array();
    bool allStepped = true;
    // The short [t, v] form fits only if both tangents of every key are infinite, since "stepped"
    // restores exactly that. A single finite tangent makes all keys carry four values.
    for (auto& k : c.curve.keys()) allStepped = allStepped && std::isinf(k.outTangent) && std::isinf(k.inTangent);
    for (auto& k : c.curve.keys()) {
      auto tangent = [](float t) { return std::isinf(t) ? nlohmann::json(nullptr) : nlohmann::json(t); };
      if (allStepped)
        keys.push_back({k.time, k.value});
      else
        keys.push_back({k.time, k.value, tangent(k.inTangent), tangent(k.outTangent)});
    }
    nlohmann::json jc = {{"path", c.path}, {"property", c.property}, {"keys", keys}};
    if (allStepped) jc["stepped"] = true;
    curves.push_back(std::move(jc));
  }
}

}  // namespace vx
