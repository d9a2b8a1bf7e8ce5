// A settings row's values.
#include "game/screens/SettingsChoice.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/i18n.h"
#include "engine/data/class_builder.h"

namespace volarix {

// Turns a row's value into display text and finds its neighbour in the row's list, without reading
// or writing the setting itself. SettingsUI compares the result with the value it passed in: an
// equal result means there is nowhere to go that way.
VX_REGISTER(SettingsChoice)

std::string SettingsChoice::ValueText(int value) const {
  if (value == 0 && !zeroText.empty()) return std::string(vx::Tr(zeroText));
  return std::to_string(value) + unit;
}

std::string SettingsChoice::StepOption(const std::string& text, int direction) const {
  if (options.empty()) return text;
  const auto it = std::find(options.begin(), options.end(), text);
  if (it == options.end()) return options.front();
  // Signed, so stepping back from the first option gives -1 and fails the range check instead of
  // wrapping.
  const long at = (it - options.begin()) + (direction > 0 ? 1 : -1);
  return at >= 0 && at < static_cast<long>(options.size()) ? options[static_cast<size_t>(at)] : text;
}

std::string SettingsChoice::OptionText(const std::string& option) {
  if (option == "auto") return std::string(vx::Tr("System language"));
  for (const vx::i18n::Language& l : vx::i18n::Languages())
    if (option == l.code) return l.name;
  return option;
}

int SettingsChoice::Step(int value, int direction) const {
  if (steps.empty()) return value;
  // "No cap" (0) is the far end of a frame-rate list, not below 30.
  auto rank = [&](int v) { return v == 0 && !zeroText.empty() ? 1 << 30 : v; };
  int at = -1;
  for (int i = 0; i < static_cast<int>(steps.size()); ++i)
    if (steps[i] == value) at = i;
  if (at < 0) {
    // Between steps (set from the command line): the next one that way.
    if (direction > 0) {
      // Relies on steps being listed in ascending rank. With steps 30, 60, 120, 0 and a zeroText,
      // 75 goes up to 120, and the reversed scan below takes it down to 60.
      for (int s : steps)
        if (rank(s) > rank(value)) return s;
    } else {
      for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (rank(*it) < rank(value)) return *it;
    }
    return value;
  }
  const int next = at + (direction > 0 ? 1 : -1);
  return next >= 0 && next < static_cast<int>(steps.size()) ? steps[next] : value;
}

}  // namespace volarix
