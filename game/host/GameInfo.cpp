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

// Both classes describe the same fields under the same names.
template <class T>
void DescribeInfo(vx::ClassBuilder<T>& c) {
  c.Field("APP_NAME", &T::APP_NAME)
      .Field("APPSTORE_ID", &T::APPSTORE_ID)
      .Field("BUNDLE_ID", &T::BUNDLE_ID)
      .Field("APPSTORE_LINK", &T::APPSTORE_LINK)
      .Field("PLAYSTORE_LINK", &T::PLAYSTORE_LINK)
      .Field("APPSTORE_SHARE_LINK", &T::APPSTORE_SHARE_LINK)
      .Field("PLAYSTORE_SHARE_LINK", &T::PLAYSTORE_SHARE_LINK)
      .Field("APPSTORE_HOMEPAGE", &T::APPSTORE_HOMEPAGE)
      .Field("PLAYSTORE_HOMEPAGE", &T::PLAYSTORE_HOMEPAGE)
      .Field("FACEBOOK_ID", &T::FACEBOOK_ID)
      .Field("TWITTER_NAME", &T::TWITTER_NAME)
      .Field("SUPPORT_EMAIL", &T::SUPPORT_EMAIL)
      .Field("FACEBOOK_PAGE_LINK", &T::FACEBOOK_PAGE_LINK)
      .Field("FACEBOOK_LINK", &T::FACEBOOK_LINK)
      .Field("TWITTER_LINK", &T::TWITTER_LINK)
      .Field("targetFrameRate", &T::targetFrameRate);
}
template void DescribeInfo<GameInfo>(vx::ClassBuilder<GameInfo>&);
template void DescribeInfo<AppInfo>(vx::ClassBuilder<AppInfo>&);

void GameInfo::Describe(vx::ClassBuilder<GameInfo>& c) { DescribeInfo(c); }

VX_REGISTER(GameInfo)

}  // namespace volarix
