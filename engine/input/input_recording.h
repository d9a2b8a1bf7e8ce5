// Recording: the input events a session applied, frame by frame, for saving as a script that
// replays the session exactly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input_script.h"

namespace vx {

class InputRecorder {
 public:
  // Starts a fresh recording whose frame 0 is `firstFrame`.
  void Start(int64_t firstFrame);
  void Stop() { on_ = false; }
  bool on() const { return on_; }
  // One event applied at `frame` (ignored unless recording).
  void Record(int64_t frame, const InputEvent& e) {
    if (on_) events_.push_back(InputScript::Timed{frame - start_, e});
  }
  const std::vector<InputScript::Timed>& events() const { return events_; }
  std::string Text(DeviceProfile profile) const { return input_script::Format(profile, events_); }
  // Writes the script through a temporary file, so a failed write leaves no half script.
  bool Save(const std::string& path, DeviceProfile profile, std::string* error = nullptr) const;

 private:
  bool on_ = false;
  int64_t start_ = 0;
  std::vector<InputScript::Timed> events_;
};

}  // namespace vx
