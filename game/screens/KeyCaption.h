// KeyCaption: a label whose text names the player's keys. `format` holds the text with an
// action's name in braces where its key goes ("Swipe up (or press {climb}) to climb"); each
// time the label shows, the braces take the name of the action's first key as it is bound
// now ("Up" with the default keys). On the desktop profile `desktopFormat`, when set, is used
// instead: no swipes or tilting there, only keys. A label without a format keeps its text.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/input/bindings.h"

namespace volarix {

class KeyCaption : public vx::Component {
  VX_CLASS(KeyCaption, vx::Component)
 public:
  VX_FIELD(std::string, format);
  VX_FIELD(std::string, desktopFormat);

  void OnEnable() override;

  // The format this device profile shows: `desktopFormat` on the desktop when it is set.
  const std::string& FormatFor(bool phoneProfile) const {
    return phoneProfile || desktopFormat.empty() ? format : desktopFormat;
  }

  // `format` with every "{action}" given its first key of `bindings`; an unknown name in
  // braces stays as it is.
  static std::string Fill(std::string_view format, const vx::KeyBindings& bindings);
};

}  // namespace volarix
