// PlaneTable: what differs between the planes (speed, score weights, power and bonus extras,
// the model's tag), one row per plane type, read once from assets/data/planes.json. Every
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

namespace volarix {

// Points per metre flown, per coin and per bonus.
struct ScoreWeights {
  VX_RECORD(ScoreWeights);
  VX_FIELD(int32_t, distance, 0);
  VX_FIELD(int32_t, coin, 0);
  VX_FIELD(int32_t, bonus, 0);
};

struct PlaneInfo {
  VX_RECORD(PlaneInfo);
  VX_FIELD(std::string, tag);  // the tag of the plane's model under the player
  VX_FIELD(float, speed, 0);   // forward speed of a run
  VX_FIELD(ScoreWeights, scoreWeights);
  VX_FIELD(float, powerTimeBonus, 0);  // seconds added to every power picked up
  VX_FIELD(int, bonusCoins, 0);        // extra coin pieces in each fly-bonus queue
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
  // The row of a plane type; a type outside the table gets the first plane's row.
  const PlaneInfo& operator[](int planeType) const;

 private:
  std::vector<PlaneInfo> planes_;
};

}  // namespace volarix
