// FlightEvents: what the plane announces during a run, in the past tense. The course generator,
// the autopilot's path manager and the screens listen; the plane calls none of them. Each
// announcement runs its handlers at the point of the run where the plane used to make the call,
// in the order they subscribed; a listener subscribes once, in its Awake, passing itself as the
// owner (so a destroyed one is dropped):
//
//   FlightEvents::Get().runStarted.Add(this, [this] { destroyAndClearAllList(); });
//
// One set for the process, like the plane's own `ToonPlane::Instance`: a world built anew (a
// test, a reloaded scene) subscribes its listeners again and the old ones, destroyed, drop out.
#pragma once
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "game/record/PlayerData.h"

namespace volarix {

class ToonPlane;

struct FlightEvents {
  // A run started: the plane dressed and placed, the record reset; the intro plays next.
  vx::Delegate<> runStarted;
  // The flight stopped: the fly root was deactivated (after a crash, or leaving the game).
  vx::Delegate<> flightStopped;
  // A power was picked up and is active now, its effect shown (the autopilot once its path
  // plays; a fly bonus says flyBonusPicked just after).
  vx::Delegate<PlayerData::Player_Power> powerPicked;
  // The fly bonus was picked up (after its powerPicked): its coins are due.
  vx::Delegate<> flyBonusPicked;
  // An autopilot pickup was taken inside this course piece (the object tagged
  // "MyPrefabParentSet" above it). A listener that plays the piece's path tells the plane with
  // `ToonPlane::AutoPilotPathStarted`; without one the pickup was only the effect and the sound.
  vx::Delegate<ToonPlane&, vx::GameObject*> autoPilotPieceEntered;
  // The magnet's volume reached this coin (its object tagged "GoldCoin").
  vx::Delegate<vx::GameObject*> magnetReachedCoin;
  // The crash wait ran out: the run's results are recorded and the score is to be shown.
  vx::Delegate<> crashWaitEnded;
  // The device's back key went down while the game was not paused (Android).
  vx::Delegate<> backKeyPressed;

  static FlightEvents& Get();
};

}  // namespace volarix
