// RewardWindowGUIHandler: the reward window's text, okay button and 4-second close.
#include "game/screens/RewardWindowGUIHandler.h"

#include "engine/core/i18n.h"
#include "engine/data/class_builder.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

// Announces granted coins and closes after a delay or on the okay button. Both ways end in
// onClickOkayButton, which leaves the closing to the main screen's handler and does not hide the
// window itself. OnEnable publishes the window through Instance and starts the timer.
VX_REGISTER(RewardWindowGUIHandler)

RewardWindowGUIHandler* RewardWindowGUIHandler::Instance = nullptr;

void RewardWindowGUIHandler::Start() { OnClick(okayButton, this, &RewardWindowGUIHandler::onClickOkayButton); }

void RewardWindowGUIHandler::OnEnable() {
  Instance = this;
  // Ends with the window: each showing has its own 4 seconds.
  StartCoroutine(CloseLater(this));
}

void RewardWindowGUIHandler::OnDestroy() {
  // A window enabled later may have taken Instance over, so only the one still published clears
  // it.
  if (Instance == this) Instance = nullptr;
}

vx::Task RewardWindowGUIHandler::CloseLater(RewardWindowGUIHandler* self) {
  co_await vx::WaitForSeconds(kAutoCloseSeconds);
  self->onClickOkayButton(self->okayButton.get());
}

void RewardWindowGUIHandler::setText(const std::string& text) {
  if (displayText) displayText->SetText(vx::Tr(text));
}

// With no main screen present this does nothing, and the window stays open.
void RewardWindowGUIHandler::onClickOkayButton(vx::GameObject*) {
  if (MainScreenGUIHandler::Instance) MainScreenGUIHandler::Instance->onClickRewardOkayButton();
}

}  // namespace volarix
