// Fuzzes the input-script reader (--replay-input): any bytes as a script, then the script
// played for a few frames. A bad script is one error; a good one plays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::Engine engine;
  vx::InputModule* input = vx::InstallInput(engine);
  std::string error;
  if (!input->LoadScriptText(std::string_view(reinterpret_cast<const char*>(data), size), &error)) return 0;
  engine.RunFrames(4);
  return 0;
}
