#include "game/host/AppInfo.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

template <class T>
void DescribeInfo(vx::ClassBuilder<T>& c);

void AppInfo::Describe(vx::ClassBuilder<AppInfo>& c) { DescribeInfo(c); }

VX_REGISTER(AppInfo)

}  // namespace volarix
