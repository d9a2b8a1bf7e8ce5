// Reading JSON that comes from outside (a web response, a stored copy of one): never throws,
// and refuses nesting deeper than a limit before the parser sees it, so hostile input cannot
// exhaust the stack.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vx::net {

inline constexpr int kMaxJsonDepth = 64;

// False with *error set when the text is not one JSON value (or nests too deep).
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth = kMaxJsonDepth);

}  // namespace vx::net
