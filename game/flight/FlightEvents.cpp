// The plane's announcements: one set for the process.
#include "game/flight/FlightEvents.h"

namespace volarix {

FlightEvents& FlightEvents::Get() {
  static FlightEvents* events = new FlightEvents;
  return *events;
}

}  // namespace volarix
