// Handing the allocator's free pages back, and reading what the process holds.
#include "engine/core/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vx::memory {

bool ReturnFreePages() {
#if defined(__GLIBC__)
  // Every arena, free pages inside the heap as well as at its top.
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

size_t ResidentAnonymousBytes() {
  std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
  if (!f) return 0;
  char line[256];
  size_t kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "Anonymous:", 10) == 0) {
      kib = std::strtoull(line + 10, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kib * 1024;
}

}  // namespace vx::memory
