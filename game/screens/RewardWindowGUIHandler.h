// RewardWindowGUIHandler: the window announcing coins the main screen granted. It closes after
// 4 seconds of game time, or on its okay button, through the main screen (which closes it
// only while it is the main screen's current request window). `Instance` is the window that
// last became active; cleared when it goes away.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/ui/ui.h"

namespace volarix {

class RewardWindowGUIHandler : public vx::Component {
  VX_CLASS(RewardWindowGUIHandler, vx::Component)
 public:
  static constexpr float kAutoCloseSeconds = 4.0f;
  static RewardWindowGUIHandler* Instance;
  VX_FIELD(vx::Ref<vx::GameObject>, okayButton);
  VX_FIELD(vx::Ref<vx::UILabel>, displayText);
  static constexpr const char* text_1 = "Congratulations!\n\nFree 250 Coins\nEarned.";

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void setText(const std::string& text);
  void onClickOkayButton(vx::GameObject* button);

 private:
  static vx::Task CloseLater(RewardWindowGUIHandler* self);
};

}  // namespace volarix
