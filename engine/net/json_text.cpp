/*
 * Measures bracket depth in the raw text first and calls the throwing parser only when that depth
 * is within the limit; a parse exception becomes a false return carrying its message.
 */
#include "engine/net/json_text.h"

namespace vx::net {

namespace {
// The deepest nesting of arrays and objects, strings skipped; stops early past `limit`.
int NestingDepth(std::string_view t, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (inString) {
      // Steps over the escaped character, so the quote in \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // With limit 2, "[[[[" returns 3 at the third bracket, which is enough for the caller's
      // test.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth) {
  if (NestingDepth(text, maxDepth) > maxDepth) {
    if (error) *error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace vx::net
