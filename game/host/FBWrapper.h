// FBWrapper: the fixed place callers use for the social network's feed. Nothing is connected
// in this game, so every operation does nothing.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

// Unlike GameInfo, a second copy does not destroy itself: it takes over Instance, and Awake does
// nothing to carry the object across scene loads.
class FBWrapper : public vx::Component {
  VX_CLASS(FBWrapper, vx::Component)
 public:
  // Empty until the first Awake and again after the holder is destroyed, so callers must check it
  // before use.
  static vx::Ref<FBWrapper> Instance;
  VX_FIELD(std::string, FeedToId);
  VX_FIELD(std::string, FeedLink, "https://play.google.com/store/apps/details?id=com.orlek.volarix");
  VX_FIELD(std::string, FeedTitle, "Volarix");
  VX_FIELD(std::string, FeedCaption, "Fly through the floating mountains");
  VX_FIELD(std::string, FeedDescription, "A cartoon plane, coins, power-ups and a sky full of obstacles.");
  VX_FIELD(std::string, FeedPicture);

  void FBAnalyticLog(const std::string& userAction, const std::string& actionType);
  void ActivateApp();
  void CallFeedShare();
  void CallShare_GameScore(int score);

  void Awake() override;
  void OnDestroy() override;
  // Binds ActivateApp and CallFeedShare to name strings; renaming either method must leave its
  // string unchanged for anything that looks it up by name.
  static void Describe(vx::ClassBuilder<FBWrapper>& c);

 private:
  void CallFBInit();
  void OnInitComplete();
  void OnHideUnity(bool isGameShown);
  void FBLogin();
  std::map<std::string, std::vector<std::string>> FeedProperties;
  std::string LastResponse;
};

}  // namespace volarix
