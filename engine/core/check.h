// Checks for programmer mistakes: a condition that must hold, and what to do when it does not.
//
// Usage:
//   VX_ASSERT(i >= 0 && i < childCount(), "GetChild index out of range; check childCount()");
//
// A failed check writes one line naming the file, the line, the condition and the fix, to the
// log (an error, so --log FILE and --verbose keep it) and to stderr, then aborts, so the mistake
// stops the program where it happened. Checks are on wherever NDEBUG is not defined: Debug, the
// sanitizer build that scripts/test runs, and any build configured without it. The play build
// (RelWithDebInfo, Release) compiles them out, condition and all, so a condition must never do
// work the program needs.
//
// A runtime failure (a missing file, a locked save, bad data) is not a check: log a clear line
// and let the game go on.
#pragma once

#if defined(NDEBUG)
#define VX_ASSERTS_ENABLED 0
#else
#define VX_ASSERTS_ENABLED 1
#endif

namespace vx {

// Reports a failed check and aborts. Called by VX_ASSERT; not meant to be called directly.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* fix);

}  // namespace vx

#if VX_ASSERTS_ENABLED
#define VX_ASSERT(cond, fix) \
  (static_cast<bool>(cond) ? static_cast<void>(0) : ::vx::AssertFailed(__FILE__, __LINE__, #cond, fix))
#else
// Not evaluated; sizeof keeps the names in the condition used, so no unused warnings appear.
#define VX_ASSERT(cond, fix) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
