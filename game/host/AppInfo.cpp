#include "game/host/AppInfo.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

template <class T>
void DescribeInfo(vx::ClassBuilder<T>& c);

vx::Ref<AppInfo> AppInfo::Instance;

void AppInfo::Awake() {
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    vx::Destroy(gameObject());
    return;
  }
  Instance = this;
  vx::DontDestroyOnLoad(gameObject());
}

void AppInfo::Start() {
  if (!duplicate_) ExtendLinks();
}

void AppInfo::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AppInfo::Describe(vx::ClassBuilder<AppInfo>& c) { DescribeInfo(c); }

VX_REGISTER(AppInfo)

}  // namespace volarix
