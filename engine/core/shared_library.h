// A system library opened when a run first needs it (the sound device, the window, the web),
// so that `volarix --version` and headless runs load none of them.
//
//   vx::SharedLibrary al("libopenal.so.1");
//   if (!al.Open(&err)) ...;                     // err: "libopenal.so.1: cannot open ..."
//   auto open = al.Symbol<ALCdevice* (*)(const ALCchar*)>("alcOpenDevice", &err);
//
// Once opened, the library stays loaded until the process ends, even after the object dies:
// nothing it set up (thread-local storage, handlers, threads) is torn down under a running
// program. Symbols are looked up in this library only.
#pragma once
#include <string>

namespace vx {

class SharedLibrary {
 public:
  explicit SharedLibrary(std::string name) : name_(std::move(name)) {}
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  const std::string& name() const { return name_; }
  bool isOpen() const { return handle_ != nullptr; }
  // Loads the library (once); false with the loader's reason in `error` when it cannot.
  bool Open(std::string* error);
  // The address of `symbol`, or nullptr with the reason in `error`.
  void* Address(const char* symbol, std::string* error) const;
  template <typename Fn>
  Fn Symbol(const char* symbol, std::string* error) const {
    return reinterpret_cast<Fn>(Address(symbol, error));
  }

 private:
  std::string name_;
  void* handle_ = nullptr;
};

}  // namespace vx
