// AppInfo: a second app-information component, the same as GameInfo (see GameInfo.h). The
// promotion feed reads AppInfo::Instance->BUNDLE_ID as the game's own package identifier.
#pragma once
#include "game/host/GameInfo.h"

namespace volarix {

class AppInfo : public vx::Component, public StoreAndSocialInfo {
  VX_CLASS(AppInfo, vx::Component)
 public:
  static vx::Ref<AppInfo> Instance;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(vx::ClassBuilder<AppInfo>& c);

 private:
  bool duplicate_ = false;
};

}  // namespace volarix
