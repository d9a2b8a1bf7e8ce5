#include "game/host/GameInfo.h"

#include "game/host/AppInfo.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

void StoreAndSocialInfo::ExtendLinks() {
  APPSTORE_LINK += APPSTORE_ID;
  PLAYSTORE_LINK += BUNDLE_ID;
  APPSTORE_SHARE_LINK += APPSTORE_ID;
  PLAYSTORE_SHARE_LINK += BUNDLE_ID;
  FACEBOOK_LINK += FACEBOOK_ID;
  TWITTER_LINK += TWITTER_NAME;
  vx::Engine::Get().SetTargetFrameRate(targetFrameRate);
}

// Both classes serialise the shared fields under the same names.
void GameInfo::Describe(vx::ClassBuilder<GameInfo>& c) { c.FieldsOf<StoreAndSocialInfo>(); }

VX_REGISTER(GameInfo)

}  // namespace volarix
