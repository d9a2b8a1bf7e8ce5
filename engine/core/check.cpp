// The failure path of VX_ASSERT.
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace vx {

void AssertFailed(const char* file, int line, const char* condition, const char* fix) {
  char text[LogBuffer::kMaxLineLength + 1];
  std::snprintf(text, sizeof text, "check failed at %s:%d: %s: %s", file, line, condition, fix);
  LogBuffer& log = LogBuffer::Get();
  log.Write(LogLevel::Error, text);
  if (!log.EchoesTo(stderr, LogLevel::Error)) std::fprintf(stderr, "%s\n", text);
  std::fflush(nullptr);  // keep every line of the log file written so far
  std::abort();
}

}  // namespace vx
