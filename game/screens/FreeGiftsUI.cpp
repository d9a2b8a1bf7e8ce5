// FreeGiftsUI: one-time coins for liking and following, and the pages.
#include "game/screens/FreeGiftsUI.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/host/host.h"
#include "game/host/HostSettings.h"
#include "game/host/PluginManager.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

// Runs a window with two gift buttons and a back button. Start wires the clicks and sets the ticks
// from the flags in the player record; both gift clicks then go through Gift, which pays at most
// once per tick and opens the page. The ticks are the working state while the window lives, and
// the record's flags carry it over to the next Start.
VX_REGISTER(FreeGiftsUI)

void FreeGiftsUI::Start() {
  OnClick(buttonBack, this, &FreeGiftsUI::onClickBackButton);
  OnClick(buttonLikeUs, this, &FreeGiftsUI::onClickLikeUsButton);
  OnClick(buttonFollowUs, this, &FreeGiftsUI::onClickFollowUsButton);
  PlayerData* pd = PlayerData::GetInstance();
  if (totalCoins) totalCoins->SetText(std::to_string(pd->totalScore.coins));
  if (fbCheck) fbCheck->SetActive(pd->facebookLiked == 1);
  if (tweetCheck) tweetCheck->SetActive(pd->tweetFollowed == 1);
}

void FreeGiftsUI::Update() {
  if (totalCoins) totalCoins->SetText(std::to_string(PlayerData::GetInstance()->totalScore.coins));
}

void FreeGiftsUI::onClickBackButton(vx::GameObject*) {
  vx::Log("FreeGifts - back");
  if (thisWindow) thisWindow->SetActive(false);
  if (backWindow) backWindow->SetActive(true);
}

void FreeGiftsUI::Gift(vx::Ref<vx::GameObject>& check, int& flag, const std::string& page, const char* activityMethod) {
  PlayerData* pd = PlayerData::GetInstance();
  // The tick object itself is the guard: once it is active, later clicks skip the payment and only
  // open the page. A window without that object pays nothing, since the gift could not be marked
  // as taken.
  if (check && !check->activeSelf()) {
    pd->totalScore.coins += kGiftCoins;
    check->SetActive(true);
    // flag refers to the field inside the player record, so this must come before the update calls
    // below, which take no values.
    flag = 1;
    pd->updateFB_Tweet_FreeGifts();
    pd->updateTotalCoins();
  }
  if (vx::Engine::Get().platform() != vx::RuntimePlatform::Android) {
    // Through the host's view intent, which opens only web links in the browser.
    PluginManager::OpenPage(page);
    return;
  }
  using namespace vx::host;
  // The coins are already granted here, so a failing host call is logged and costs the player only
  // the page.
  try {
    JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
    if (activity) Call(activity, activityMethod);
  } catch (const std::exception& e) {
    vx::Log(vx::LogLevel::Warning, std::string("FreeGifts : ") + activityMethod + " failed : " + e.what());
  }
}

void FreeGiftsUI::onClickLikeUsButton(vx::GameObject*) {
  Gift(fbCheck, PlayerData::GetInstance()->facebookLiked, HostSettings::Get().FacebookPage(), "openFacebookLikePage");
}

void FreeGiftsUI::onClickFollowUsButton(vx::GameObject*) {
  Gift(tweetCheck, PlayerData::GetInstance()->tweetFollowed, HostSettings::Get().TwitterPage(), "openTweetFollowPage");
}

}  // namespace volarix
