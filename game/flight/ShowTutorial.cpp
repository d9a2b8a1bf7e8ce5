// ShowTutorial: data of a tutorial trigger; the plane controller acts on it.
#include "game/flight/ShowTutorial.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(ShowTutorial)

void ShowTutorial::Describe(vx::ClassBuilder<ShowTutorial>& c) {
  c.Field("textArrayIndex", &ShowTutorial::textArrayIndex)
      .Field("duration", &ShowTutorial::duration)
      .Field("tutorialEnds", &ShowTutorial::tutorialEnds);
}

}  // namespace volarix
