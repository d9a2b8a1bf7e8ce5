// SettingsChoice: one row of the settings window that shows and changes one of the player's
// settings (engine/settings), by its key ("display.vsync"). With no `steps` the setting is on
// or off and the row's "Toggle" button switches it; with `steps` the row's "Less" and "More"
// buttons go through those values and its "Value" label shows the one in force (`unit` after
// the number, `zeroText` in place of 0); with `options` the buttons go through those texts
// (a language's code: the row shows the language's own name). The window's SettingsUI does the
// work.
#pragma once
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace volarix {

class SettingsChoice : public vx::Component {
  VX_CLASS(SettingsChoice, vx::Component)
 public:
  VX_FIELD(std::string, setting);
  VX_FIELD(std::vector<int>, steps);
  VX_FIELD(std::string, unit);
  VX_FIELD(std::string, zeroText);
  VX_FIELD(std::vector<std::string>, options);

  // The text the row shows for `value`.
  std::string ValueText(int value) const;
  // The step `direction` (-1 or 1) away from `value` (the next one that way when `value` is
  // none of them, 0 reading as past the last when there is a `zeroText`); `value` at the ends.
  int Step(int value, int direction) const;
  // The option `direction` away from `text` (itself at the ends; the first for one not listed).
  std::string StepOption(const std::string& text, int direction) const;
  // What the row shows for an option.
  static std::string OptionText(const std::string& option);
};

}  // namespace volarix
