// Class registry.
#include "engine/core/class_info.h"

#include <algorithm>

namespace vx {

// Answers the lookups behind reflection: original to copy, and name to field, method or class.
// CloneMap sorts lazily, so a run of Add calls costs one sort at the next find, which then
// searches by halving. A miss comes back as end() or nullptr.
CloneMap::const_iterator CloneMap::find(const Object* original) const {
  if (!sorted_) {
    std::sort(entries_.begin(), entries_.end(),
              [](const value_type& a, const value_type& b) { return std::less<const Object*>()(a.first, b.first); });
    sorted_ = true;
  }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), original, [](const value_type& e, const Object* k) {
    return std::less<const Object*>()(e.first, k);
  });
  // The search stops at the first entry not below the key, which may be another object.
  if (it != entries_.end() && it->first == original) return &*it;
  return end();
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  // Later entries belong to the more derived class and win.
  for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    if (it->name == n) return &*it;
  return nullptr;
}

ClassRegistry& ClassRegistry::Get() {
  // Filled by static initialisers; lives until exit.
  static ClassRegistry r;
  return r;
}

// The name is the key, so it must be set before this call; a later class with the same name
// replaces the earlier one.
void ClassRegistry::Add(const ClassInfo* info) { byName_[info->name] = info; }

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() const {
  std::vector<const ClassInfo*> v;
  for (auto& [k, c] : byName_) v.push_back(c);
  return v;
}

}  // namespace vx
