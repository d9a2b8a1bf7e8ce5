/*
 * Start can schedule the same handler the button uses, and Update sends the back key to the promo
 * UI before it closes the window itself.
 */
#include "game/promo/PromoTestScreen.h"

#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/input/input.h"
#include "game/promo/GamePromoUI.h"

namespace volarix {

VX_REGISTER(PromoTestScreen)

void PromoTestScreen::Describe(vx::ClassBuilder<PromoTestScreen>& c) {
  // Invoke in Start finds the handler by this name, so the two strings must match.
  c.Method("onClickNewGames", &PromoTestScreen::onClickNewGames);
}

void PromoTestScreen::Start() {
  // Zero also schedules an opening; only a negative delay turns it off.
  if (openAfterSeconds >= 0) Invoke("onClickNewGames", openAfterSeconds);
}

void PromoTestScreen::onClickNewGames() {
  if (promoWindow && !promoWindow->activeSelf()) promoWindow->SetActive(true);
}

void PromoTestScreen::Update() {
  if (!vx::Input::GetKeyDown(vx::KeyCode::Escape)) return;
  if (GamePromoUI::Instance && GamePromoUI::Instance->HandleBackPress()) return;
  if (promoWindow && promoWindow->activeSelf()) promoWindow->SetActive(false);
}

}  // namespace volarix
