// dlopen and dlsym with the loader's own words for what went wrong.
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace vx {

// Never closed: a library loaded on demand stays until the process ends (see Open).
SharedLibrary::~SharedLibrary() = default;

bool SharedLibrary::Open(std::string* error) {
  if (handle_) return true;
  // RTLD_NODELETE: libcurl brings TLS, Kerberos and LDAP libraries with thread-local storage of
  // their own; unloading them before exit left dangling thread-local blocks that the leak
  // checker (and anything else walking the threads at exit) trips over.
  handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_ && error) {
    const char* why = dlerror();
    *error = why ? why : name_ + ": cannot be loaded";
  }
  return handle_ != nullptr;
}

void* SharedLibrary::Address(const char* symbol, std::string* error) const {
  if (!handle_) {
    if (error) *error = name_ + " is not loaded";
    return nullptr;
  }
  dlerror();
  void* p = dlsym(handle_, symbol);
  if (!p && error) *error = name_ + ": no symbol " + symbol;
  return p;
}

}  // namespace vx
