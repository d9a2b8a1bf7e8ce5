// Internal: the test character's meshes (mesh/toon_*), added to the built-in mesh table.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/render/mesh_builder.h"

namespace vx::meshes {

void AddCharacterGenerators(std::map<std::string, std::function<void(meshgen::Builder&)>>& table);

}  // namespace vx::meshes
