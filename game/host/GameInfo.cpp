/*
 * Fills the store and social identifiers and joins link prefixes to ids. The shared component
 * calls TakeSettings from Awake, if fromSettings is set, and ExtendLinks from Start, so both
 * halves are in place before they are joined.
 */
#include "game/host/GameInfo.h"

#include "game/host/HostSettings.h"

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
  // This setting is engine-wide, so when GameInfo and AppInfo both start, the later one's value
  // stands.
  vx::Engine::Get().SetTargetFrameRate(targetFrameRate);
}

// Overwrites links with bare prefixes, so calling it after ExtendLinks would lose the appended
// ids.
void StoreAndSocialInfo::TakeSettings() {
  const HostSettings& s = HostSettings::Get();
  APP_NAME = s.appName;
  APPSTORE_ID = s.appStoreId;
  BUNDLE_ID = s.packageIdentifier;
  APPSTORE_LINK = s.iosStoreAppPrefix;
  PLAYSTORE_LINK = s.storeAppPrefix;
  APPSTORE_SHARE_LINK = s.iosStoreWebPrefix;
  PLAYSTORE_SHARE_LINK = s.storeWebPrefix;
  APPSTORE_HOMEPAGE = s.appStorePublisherPage;
  PLAYSTORE_HOMEPAGE = s.playStorePublisherName;
  FACEBOOK_ID = s.facebookPageId;
  TWITTER_NAME = s.twitterName;
  SUPPORT_EMAIL = s.supportEmail;
  FACEBOOK_PAGE_LINK = s.FacebookPage();
  FACEBOOK_LINK = s.facebookProfilePrefix;
  TWITTER_LINK = s.twitterProfilePrefix;
}

// Both classes serialise the shared fields under the same names.
void GameInfo::Describe(vx::ClassBuilder<GameInfo>& c) { c.FieldsOf<StoreAndSocialInfo>(); }

VX_REGISTER(GameInfo)

}  // namespace volarix
