// Recording input to a script file.
#include "engine/input/input_recording.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx {

// Resets the event list and frame origin for a new recording, and saves one by writing a ".tmp"
// file and renaming it to the target.
void InputRecorder::Start(int64_t firstFrame) {
  events_.clear();
  on_ = true;
  start_ = firstFrame;
}

namespace {

// Writes all of `text` to `path`, false (errno set) when any part fails.
bool WriteAll(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  int err = errno;
  if (std::fclose(f) != 0) return false;
  errno = err;
  return ok;
}

}  // namespace

bool InputRecorder::Save(const std::string& path, DeviceProfile profile, std::string* error) const {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  const std::string text = Text(profile);
  // A device or a pipe (/dev/stdout, a FIFO) is written as it is: a temporary file renamed
  // over it would replace the device itself.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return fail("cannot write " + path);
    }
    return WriteAll(path, text) ? true : fail("cannot write " + path);
  }
  std::string tmp = path + ".tmp";
  if (!WriteAll(tmp, text)) {
    int err = errno;
    std::remove(tmp.c_str());
    errno = err;
    return fail("cannot write " + path);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    std::remove(tmp.c_str());
    errno = err;
    return fail("cannot write " + path);
  }
  return true;
}

}  // namespace vx
