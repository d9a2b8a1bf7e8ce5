// PilotRun: wiring of the pilot for the command line.
#include "game/pilot/PilotRun.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "game/pilot/Pilot.h"

namespace volarix {

namespace {
vx::Ref<Pilot> g_pilot;  // the one attached by the app, for the final report

void Print(const Pilot::RunResult& r) {
  std::printf("run %d: distance %.0f, coins %d, bonus %d, score %d, plane %d, ended: %s\n", r.run, r.distance, r.coins,
              r.bonus, r.score, r.plane, r.ended.c_str());
  std::fflush(stdout);
}
}  // namespace

Pilot* AttachPilot(vx::Engine& engine) {
  (void)engine;
  vx::GameObject* go = vx::GameObject::Create("Pilot");
  vx::DontDestroyOnLoad(go);
  Pilot* p = go->AddComponent<Pilot>();
  p->onRunEnd = Print;
  g_pilot = p;
  return p;
}

void ReportPilot() {
  if (g_pilot && g_pilot->flying()) Print(g_pilot->Current("frames ran out"));
}

}  // namespace volarix
