// dlopen and dlsym with the loader's own words for what went wrong.
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace vx {

// Opens a system library on demand and looks symbols up through its handle; Address finds nothing
// until Open has succeeded, and destruction closes the handle.
SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

bool SharedLibrary::Open(std::string* error) {
  if (handle_) return true;
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails Open instead
  // of a later call.
  handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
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
