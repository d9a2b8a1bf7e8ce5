/*
 * Registers AppInfo with the engine and describes its inherited store and social fields.
 */
#include "game/host/AppInfo.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

void AppInfo::Describe(vx::ClassBuilder<AppInfo>& c) { c.FieldsOf<StoreAndSocialInfo>(); }

VX_REGISTER(AppInfo)

}  // namespace volarix
