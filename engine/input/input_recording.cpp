// Recording input to a script file.
#include "engine/input/input_recording.h"

#include <cstdio>
#include <fstream>

namespace vx {

// Resets the event list and frame origin for a new recording, and saves one by writing a ".tmp"
// file and renaming it to the target.
void InputRecorder::Start(int64_t firstFrame) {
  events_.clear();
  on_ = true;
  start_ = firstFrame;
}

bool InputRecorder::Save(const std::string& path, DeviceProfile profile, std::string* error) const {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      if (error) *error = "cannot write " + path;
      return false;
    }
    out << Text(profile);
    // Flushing here exposes a write error, such as a full disk, before the rename can replace an
    // existing recording.
    if (!out.flush()) {
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace vx
