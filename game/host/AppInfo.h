// AppInfo: a second app-information component, the same as GameInfo (see GameInfo.h). The
// promotion feed reads AppInfo::Instance->BUNDLE_ID as the game's own package identifier.
#pragma once
#include "game/host/GameInfo.h"

namespace volarix {

class AppInfo : public StoreAndSocialComponent<AppInfo> {
  VX_CLASS(AppInfo, StoreAndSocialComponent<AppInfo>)
 public:
  static void Describe(vx::ClassBuilder<AppInfo>& c);
};

}  // namespace volarix
