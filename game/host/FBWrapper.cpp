/*
 * Keeps the Instance reference current over the component's lifetime and gives the social calls
 * empty bodies, two of which are also registered by name.
 */
#include "game/host/FBWrapper.h"

#include "engine/data/class_builder.h"

namespace volarix {

vx::Ref<FBWrapper> FBWrapper::Instance;

void FBWrapper::Awake() { Instance = this; }
void FBWrapper::OnDestroy() {
  // When a newer copy has already taken over Instance, destroying the older one must not clear it.
  if (Instance == this) Instance = nullptr;
}

// No social network is wired in: these are the entry points callers keep.
void FBWrapper::CallFBInit() {}
void FBWrapper::OnInitComplete() {}
void FBWrapper::FBAnalyticLog(const std::string&, const std::string&) {}
void FBWrapper::OnHideUnity(bool) {}
void FBWrapper::ActivateApp() {}
void FBWrapper::CallFeedShare() {}
void FBWrapper::CallShare_GameScore(int) {}
void FBWrapper::FBLogin() {}

void FBWrapper::Describe(vx::ClassBuilder<FBWrapper>& c) {
  c.Method("ActivateApp", &FBWrapper::ActivateApp).Method("CallFeedShare", &FBWrapper::CallFeedShare);
}

VX_REGISTER(FBWrapper)

}  // namespace volarix
