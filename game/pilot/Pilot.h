// Pilot: flies the game the way a player would, through the input layer only. It reads the
// course ahead from the placed pieces (CourseView), searches a way through (PlanFlight) and
// steers with the arrow keys, climbing and diving with Up and Down. When a run has ended it
// presses the fly button on screen for the next one. It serves soak runs, benchmarks and the
// attract mode (`volarix --headless --pilot`).
//
//   auto* pilot = vx::GameObject::Create("Pilot")->AddComponent<volarix::Pilot>();
//   pilot->onRunEnd = [](const Pilot::RunResult& r) { ... };
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/pilot/CourseView.h"
#include "game/pilot/FlightPlanner.h"

namespace vx {
class InputModule;
class UIButton;
}  // namespace vx

namespace volarix {

class Pilot : public vx::Component {
  VX_CLASS(Pilot, vx::Component)
 public:
  struct RunResult {
    int run = 0;
    float distance = 0;
    int coins = 0, bonus = 0, score = 0;
    int plane = 1;      // 1 ... 5
    std::string ended;  // what ended it
  };

  // Frames between fresh plans (a plan also restarts when the plane strays from it).
  VX_FIELD(int, replanFrames, 15);

  void Awake() override;
  void LateUpdate() override;
  // The run still in progress, as it stands (for a report when the frames run out).
  RunResult Current(const std::string& ended) const;
  bool flying() const { return flying_; }

  std::function<void(const RunResult&)> onRunEnd;
  std::vector<RunResult> results;


 private:
  void Fly(vx::InputModule& in);
  void Steer(vx::InputModule& in, float wantX, float x, float lateral);
  void Release(vx::InputModule& in);
  void EndRun();
  void PressFlyButton(vx::InputModule& in);
  void Shoot(vx::InputModule& in, const vx::Vec3& p);
  void ClickButton(vx::InputModule& in, vx::UIButton& b);
  std::string CrashCause() const;

  CourseView view_;
  FlightPlan plan_;
  PlannerScratch scratch_;
  int sinceReplan_ = 1 << 20;
  int held_ = 0;  // -1 left, +1 right
  int bandCooldown_ = 0;
  int shootCooldown_ = 0;
  int restartWait_ = 0;
  bool flying_ = false;
  int runs_ = 0;
};

}  // namespace volarix
