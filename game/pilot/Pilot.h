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

  void Awake() override;
  void LateUpdate() override;
  // The run still in progress, as it stands (for a report when the frames run out).
  RunResult Current(const std::string& ended) const;
  bool flying() const { return flying_; }
  // Plans made so far: one each time what the pilot sees changes.
  int plansMade() const { return plans_; }

  std::function<void(const RunResult&)> onRunEnd;
  std::vector<RunResult> results;


 private:
  void Fly(vx::InputModule& in);
  bool PlanIsStale(const vx::Vec3& p, const PlaneModel& m, int power, float horizon);
  void Plan(const vx::Vec3& p, const PlaneModel& m, bool climbing, int power, float horizon);
  void Steer(vx::InputModule& in, float wantX, float x, float lateral);
  void Release(vx::InputModule& in);
  void EndRun();
  void PressFlyButton(vx::InputModule& in);
  void Shoot(vx::InputModule& in, const vx::Vec3& p);
  void ClickButton(vx::InputModule& in, vx::UIButton& b);
  std::string CrashCause() const;

  vx::Ref<vx::Collider> body_;  // the plane's body volume
  vx::Vec3 bodyHalf_{0, 0, 0};  // the largest its box has been this run, with a margin
  CourseView view_;
  FlightPlan plan_;
  PlannerScratch scratch_;
  // What the plan in hand was made from; it holds until one of these changes.
  PlaneModel planModel_;
  int planPower_ = 0;
  float planEnd_ = 0;                          // the plan's far end
  float nextEntry_ = 0;                        // where the nearest box or coin the plan has not seen begins
  float crateTurn_ = 0;                        // where a crate planned as shot away comes within shooting range
  float readFrom_ = 0, readTo_ = 0;            // the pieces read start in here
  uint64_t pieces_ = 0;                        // ... and these were they (see PiecesIn)
  std::vector<vx::Ref<vx::Collider>> crates_;  // the crates in the searched stretch
  int held_ = 0;  // -1 left, +1 right
  int bandCooldown_ = 0;
  int shootCooldown_ = 0;
  int restartWait_ = 0;
  bool flying_ = false;
  int runs_ = 0;
  int plans_ = 0;
};

}  // namespace volarix
