// PlaneTable: what differs between the planes (speed, score weights, power and bonus extras,
// the model's tag and look), one row per plane type, read once from assets/data/planes.json. Every
// place that used to switch on the plane type reads its row here.
//
//   const PlaneInfo& p = PlaneTable::Get()[PlayerData::Plane_3];
//   regularSpeed = p.speed;
//
// Ownership: Get() builds the table on its first call and keeps it for the process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/math/vmath.h"

namespace volarix {

// Points per metre flown, per coin and per bonus.
struct ScoreWeights {
  VX_RECORD(ScoreWeights);
  VX_FIELD(int32_t, distance, 0);
  VX_FIELD(int32_t, coin, 0);
  VX_FIELD(int32_t, bonus, 0);
};

// How a plane's model is built (game/flight/PlaneModels.cpp): its colours and sizes.
struct PlaneLook {
  VX_RECORD(PlaneLook);
  VX_FIELD(vx::Color, body);
  VX_FIELD(vx::Color, accent);  // the stripe round the tail, twin fins, winglets, the chin intake
  VX_FIELD(vx::Color, wing);
  VX_FIELD(vx::Color, wingTip);
  VX_FIELD(vx::Color, canopy);
  VX_FIELD(vx::Color, prop);
  VX_FIELD(vx::Color, propTip);
  VX_FIELD(vx::Color, nose);      // the cowling or nose cone, and the propeller's spinner
  VX_FIELD(float, radius, 0);     // fuselage radius
  VX_FIELD(float, length, 0);     // tail to nose
  VX_FIELD(float, wingSpan, 0);   // one wing, root to tip
  VX_FIELD(float, wingChord, 0);  // front to back at the root
  VX_FIELD(float, sweep, 0);      // how far back the tip sits
  VX_FIELD(float, tipChord, 0);   // chord at the tip
  VX_FIELD(int, blades, 0);
  VX_FIELD(int, tail, 0);       // 0 single fin, 1 twin fins, 2 tall fin
  VX_FIELD(int, wingShape, 0);  // 0 straight, 1 rounded tip, 2 delta
  VX_FIELD(bool, winglet, false);
  VX_FIELD(bool, pointedNose, false);  // a fighter's nose and chin intake, no cowling or wheels
};

struct PlaneInfo {
  VX_RECORD(PlaneInfo);
  VX_FIELD(std::string, tag);  // the tag of the plane's model under the player
  VX_FIELD(float, speed, 0);   // forward speed of a run
  VX_FIELD(ScoreWeights, scoreWeights);
  VX_FIELD(float, powerTimeBonus, 0);  // seconds added to every power picked up
  VX_FIELD(int, bonusCoins, 0);        // extra coin pieces in each fly-bonus queue
  VX_FIELD(PlaneLook, look);
};

class PlaneTable {
 public:
  // The game's table, from <asset folder>/data/planes.json. A missing or broken file is a
  // broken install: the reason goes to stderr and the log, and the program ends (the app
  // asks for the table before it starts the engine, so that happens at start-up).
  static const PlaneTable& Get();
  // Reads a table file: every row must give every value. False with the reason
  // ("file: /place: problem") on a bad file.
  static bool Read(const std::string& path, PlaneTable& out, std::string* error);

  int count() const { return static_cast<int>(planes_.size()); }
  // The row of a plane type (a check stops a type outside the table; without the checks it
  // gets the first plane's row).
  const PlaneInfo& operator[](int planeType) const;

 private:
  std::vector<PlaneInfo> planes_;
};

}  // namespace volarix
