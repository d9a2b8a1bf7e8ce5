// FreeGiftsUI: the free-gifts window. Liking the maker's page and following it each grant 500
// coins once (the ticks and the flags persist in the save store) and open the page every
// time. The coins are granted on the click, whatever the player then does on the page.
#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class FreeGiftsUI : public vx::Component {
  VX_CLASS(FreeGiftsUI, vx::Component)
 public:
  static constexpr int kGiftCoins = 500;
  VX_FIELD(vx::Ref<vx::GameObject>, buttonLikeUs);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonFollowUs);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonBack);
  VX_FIELD(vx::Ref<vx::GameObject>, backWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, thisWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, fbCheck);
  VX_FIELD(vx::Ref<vx::GameObject>, tweetCheck);
  VX_FIELD(vx::Ref<vx::UILabel>, totalCoins);

  void Start() override;
  void Update() override;

  void onClickBackButton(vx::GameObject* button);
  void onClickLikeUsButton(vx::GameObject* button);
  void onClickFollowUsButton(vx::GameObject* button);

 private:
  // The one-time gift, then the page (the host activity's method on Android, else the browser).
  void Gift(vx::Ref<vx::GameObject>& check, int& flag, const std::string& page, const char* activityMethod);
};

}  // namespace volarix
