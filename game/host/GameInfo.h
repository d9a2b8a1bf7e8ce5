// GameInfo and AppInfo: the game's store and social identifiers, extended into full links
// once, when the first of each starts; it also sets the engine's target frame rate. The first
// one of each class survives scene loads; later ones destroy themselves on creation.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

// The fields both classes share, with their defaults.
struct StoreAndSocialInfo {
  VX_RECORD(StoreAndSocialInfo);

  VX_FIELD(std::string, APP_NAME, "[YOUR_APP_NAME]");
  VX_FIELD(std::string, APPSTORE_ID, "[YOUR_APPSTORE_ID");
  VX_FIELD(std::string, BUNDLE_ID, "[YOUR_BUNDLE_ID]");
  VX_FIELD(std::string, APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id");
  VX_FIELD(std::string, PLAYSTORE_LINK, "market://details?id=");
  VX_FIELD(std::string, APPSTORE_SHARE_LINK, "https://apps.apple.com/app/id");
  VX_FIELD(std::string, PLAYSTORE_SHARE_LINK, "https://play.google.com/store/apps/details?id=");
  VX_FIELD(std::string, APPSTORE_HOMEPAGE, "[YOUR_APPSTORE_PUBLISHER_LINK]");
  VX_FIELD(std::string, PLAYSTORE_HOMEPAGE, "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]");
  VX_FIELD(std::string, FACEBOOK_ID, "[YOUR_FACEBOOK_PAGE_ID]");
  VX_FIELD(std::string, TWITTER_NAME, "[YOUR_TWITTER_PAGE_NAME]");
  VX_FIELD(std::string, SUPPORT_EMAIL, "[YOUR_SUPPORT_EMAIL]");
  VX_FIELD(std::string, FACEBOOK_PAGE_LINK, "https://www.facebook.com/orlekgames");
  VX_FIELD(std::string, FACEBOOK_LINK, "https://www.facebook.com/");
  VX_FIELD(std::string, TWITTER_LINK, "https://twitter.com/");
  VX_FIELD(int, targetFrameRate, 60);
  // Take the identifiers above from the game's settings file (assets/data/links.json) rather
  // than from the scene, so they are written in one place.
  VX_FIELD(bool, fromSettings, false);

  void ExtendLinks();  // the start-up step: append the ids, set the frame rate
  void TakeSettings();
};

// The lifecycle both classes share: the first one of a class becomes its Instance, keeps
// itself across scene loads and extends its links when it starts; a later one destroys
// itself on creation.
template <class Self>
class StoreAndSocialComponent : public vx::Component, public StoreAndSocialInfo {
 public:
  static inline vx::Ref<Self> Instance;

  void Awake() override {
    if (Instance && Instance.get() != this) {
      // A later scene brought another one: the first keeps its (already extended) links.
      duplicate_ = true;
      vx::Destroy(gameObject());
      return;
    }
    Instance = static_cast<Self*>(this);
    vx::DontDestroyOnLoad(gameObject());
    if (fromSettings) TakeSettings();
  }
  void Start() override {
    if (!duplicate_) ExtendLinks();
  }
  void OnDestroy() override {
    if (Instance == static_cast<Self*>(this)) Instance = nullptr;
  }

 private:
  bool duplicate_ = false;
};

class GameInfo : public StoreAndSocialComponent<GameInfo> {
  VX_CLASS(GameInfo, StoreAndSocialComponent<GameInfo>)
 public:
  static void Describe(vx::ClassBuilder<GameInfo>& c);
};

}  // namespace volarix
