// Authored paths and the animator that moves an object along one.
//
// A path template carries a CameraPath (the control points) and a PathAnimator (playback):
//
//   {"name": "intro", "components": [
//     {"type": "CameraPath", "points": [
//        {"position": [0, 5, -20], "rotation": [10, 0, 0]},
//        {"position": [0, 8, 0]}, {"position": [5, 3, 30], "rotation": [0, -15, 0]}]},
//     {"type": "PathAnimator", "pathSpeed": 20, "orientationMode": 1,
//      "events": [{"at": 1, "target": "#Callbacks", "method": "start_camera_anim_ends"}]}]}
//
//   GameObject* go = vx::Instantiate(tmpl, pos, vx::math::Identity());
//   auto* pa = go->GetComponent<vx::PathAnimator>();
//   pa->AnimationFinished.Subscribe(this, [this] { OnAnimationFinished(); });
//   pa->SetAnimationObject(plane);  pa->SetPathSpeed(speed);  pa->Seek(0);  pa->Play();
//
// Points are in the path object's own space; the curve passes through every point
// (Catmull–Rom), or runs straight between them (linear). The animator moves at pathSpeed
// world units per second along the curve (game time), so positions are fractions of the
// curve's length. Orientation: none, the points' rotations (interpolated), facing along the
// path, or looking at a target. In the Once and Reverse modes the animator stops at the end
// and raises AnimationFinished once for that play; Loop and PingPong never finish.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vmath.h"

namespace vx {

template <class T>
class ClassBuilder;
class GameObject;

// A list of handlers called in order. A handler subscribed with an owner is skipped (and
// dropped) once the owner is destroyed.
class Event {
 public:
  using Handler = std::function<void()>;
  int Subscribe(Handler h);
  int Subscribe(Object* owner, Handler h);
  void Unsubscribe(int id);
  void Clear() { handlers_.clear(); }
  int count() const { return static_cast<int>(handlers_.size()); }
  void Invoke();
  Event& operator+=(Handler h) {
    Subscribe(std::move(h));
    return *this;
  }

 private:
  struct Entry {
    int id;
    Handler fn;
    Ref<Object> owner;
    bool owned;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

struct PathPoint {
  VX_RECORD(PathPoint);
  VX_FIELD(Vec3, position, 0, 0, 0);
  VX_FIELD(Quat, rotation, 1, 0, 0, 0);
};

enum class PathInterpolation : int { CatmullRom = 0, Linear = 1 };

class CameraPath : public Component {
  VX_CLASS(CameraPath, Component)

 public:
  VX_FIELD(std::vector<PathPoint>, points);
  VX_FIELD(bool, loop, false);  // closed: the last point runs back to the first
  VX_FIELD(PathInterpolation, interpolation, PathInterpolation::CatmullRom);

  // World-space position and the points' interpolated rotation at a fraction of the length.
  Vec3 PositionAt(float normalised) const;
  Quat RotationAt(float normalised) const;
  // Direction of travel (world, unit) at a fraction of the length.
  Vec3 TangentAt(float normalised) const;
  // The same in the path object's own space.
  Vec3 LocalPositionAt(float normalised) const;
  Quat LocalRotationAt(float normalised) const;
  // Length of the curve in the path object's own units.
  float length() const;
  // Call after changing points from code (data loading and Instantiate do it themselves).
  void Invalidate() { tableValid_ = false; }


 private:
  void BuildTable() const;
  // Segment index and the fraction within it, for a fraction of the whole length.
  void Locate(float normalised, int* segment, float* t) const;
  Vec3 LocalAt(int segment, float t) const;
  int segmentCount() const;
  mutable std::vector<float> table_;  // cumulative length at each sample
  mutable bool tableValid_ = false;
  mutable size_t tablePoints_ = 0;
};

struct PathEvent {
  VX_RECORD(PathEvent);
  VX_FIELD(float, at, 1);             // fraction of the path where it fires
  VX_FIELD(Ref<GameObject>, target);  // empty: the animated object
  VX_FIELD(std::string, method);      // a method by name, called on every component that has it
};

enum class PathAnimationMode : int { Once = 0, Loop = 1, PingPong = 2, Reverse = 3, ReverseLoop = 4 };
enum class PathOrientation : int { None = 0, Points = 1, FollowPath = 2, LookAtTarget = 3 };

class PathAnimator : public Component {
  VX_CLASS(PathAnimator, Component)

 public:
  PathAnimator();
  ~PathAnimator() override;

  VX_FIELD(Ref<CameraPath>, path);             // empty: the CameraPath on this object
  VX_FIELD(Ref<GameObject>, animationObject);  // empty: this object
  VX_FIELD(float, pathSpeed, 10);              // world units per second
  VX_FIELD(PathAnimationMode, animationMode, PathAnimationMode::Once);
  VX_FIELD(PathOrientation, orientationMode, PathOrientation::Points);
  VX_FIELD(Ref<GameObject>, lookTarget);  // for LookAtTarget
  VX_FIELD(bool, playOnStart, false);
  VX_FIELD(std::vector<PathEvent>, events);

  Event AnimationFinished;

  void Play();
  void Pause();
  // Stops and goes back to the start of the path (the end for the reverse modes).
  void Stop();
  // Moves to a fraction of the path and places the object there at once.
  void Seek(float normalised);
  void SetPathSpeed(float speed) { pathSpeed = speed; }
  void SetAnimationObject(GameObject* go);
  void SetAnimationObject(Transform* t);
  GameObject* animatedObject() const;
  bool isPlaying() const { return playing_; }
  float percentage() const { return position_; }
  CameraPath* cameraPath() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<PathAnimator>& c);

 private:
  void Place();
  void CaptureFrame();
  void FireEvents(float from, float to);
  void Finish();
  bool playing_ = false;
  float position_ = 0;  // 0..1
  int direction_ = 1;   // PingPong: current direction
  // When the animated object is the path's own object (or below it), moving it would move
  // the path: the path's pose is then taken once, when the play begins, and held.
  bool frameHeld_ = false;
  Mat4 frame_{1.0f};
  Quat frameRotation_{1, 0, 0, 0};
};

}  // namespace vx
