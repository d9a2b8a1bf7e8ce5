/*
 * Saves the finished frame as a PNG file when asked. A request raises a flag and starts a
 * coroutine, which waits for the end of the frame, reads the pixels into a texture, encodes them
 * and writes them under a time-stamped name. The flag doubles as the coroutine's permission to run
 * and as the pending state callers can poll. The capture size comes from Start, so a request made
 * before it uses the field defaults.
 */
#include "game/host/TakeScreenShot.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/render/texture.h"

namespace volarix {

vx::Ref<TakeScreenShot> TakeScreenShot::Instance;

std::string TakeScreenShot::ScreenShotPath() {
  std::string dir;
  // Exists() is tested before Get(), so the path can be worked out with no engine running; the
  // environment folders are then tried.
  if (vx::Engine::Exists() && !vx::Engine::Get().config().dataDir.empty()) {
    dir = vx::Engine::Get().config().dataDir + "/screenshots";
  } else if (const char* pics = std::getenv("XDG_PICTURES_DIR"); pics && *pics) {
    dir = std::string(pics) + "/Volarix";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::string(home) + "/Pictures/Volarix";
  } else {
    return "";
  }
  // One file per capture: local time to the millisecond keeps names unique and sortable.
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps only the part within the second: 5042 ms since the epoch gives 42, printed
  // as 042.
  int ms =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 print as 202503.
  std::snprintf(name, sizeof name, "/volarix-%04d%02d%02d-%02d%02d%02d-%03d.png", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return dir + name;
}

void TakeScreenShot::Awake() {
  Instance = this;
  vx::DontDestroyOnLoad(gameObject());
}

void TakeScreenShot::Start() {
  width = vx::Engine::Get().screenWidth();
  height = vx::Engine::Get().screenHeight();
}

void TakeScreenShot::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TakeScreenShot::TakeHiResShot_ShareOnFB(int score) {
  // Must come before the coroutine starts, since MyScreenShot returns at once while the flag is
  // down.
  takeHiResShot = true;
  StartCoroutine(MyScreenShot(score));
}

vx::Task TakeScreenShot::MyScreenShot(int score) {
  (void)score;  // carried along for the share that may follow; the capture does not use it
  if (!takeHiResShot) co_return;
  // The pixels read must be those of the finished frame.
  co_await vx::EndOfFrame();
  vx::Texture shot(width, height, vx::TextureFormat::RGB24, false);
  bool read = shot.ReadPixels(vx::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
  std::string path = read ? ScreenShotPath() : "";
  if (read) shot.Apply();
  if (!read) {
    vx::Log("TakeScreenShot: nothing captured");
  } else if (path.empty()) {
    vx::Log("TakeScreenShot: no folder to write the capture to");
  } else if (vx::textures::WriteFile(path, shot.EncodeToPNG())) {
    // Set only after a successful write; a failed one keeps the path of the previous capture.
    lastFile_ = path;
  }
  takeHiResShot = false;
}

VX_REGISTER(TakeScreenShot)

}  // namespace volarix
