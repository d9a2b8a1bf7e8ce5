// Internal to engine/core: what game_object.cpp and instantiate.cpp share.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"

namespace vx {

namespace detail {
// Objects alive now (Engine::LiveObjectCount); kept copies awaiting reuse do not count.
extern size_t g_live_objects;
}  // namespace detail

struct HierarchyAccess {
  static Transform*& parent(Transform* t) { return t->parent_; }
  static std::vector<std::unique_ptr<GameObject>>& children(Transform* t) { return t->children_; }
  static void MarkDirty(Transform* t) { t->MarkDirty(); }
};

}  // namespace vx
