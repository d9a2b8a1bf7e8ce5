// HostNoticeToast: the host's notices on screen.
#include "game/screens/HostNoticeToast.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/host/host.h"

namespace volarix {

VX_REGISTER(HostNoticeToast)

void HostNoticeToast::Start() {
  if (panel) panel->SetActive(false);
}

void HostNoticeToast::Update() {
  vx::host::Host& host = vx::host::Host::Get();
  // Real time: a notice that arrives while the game is paused still goes away.
  const double now = vx::Time::realtimeSinceStartup();
  if (host.hasNotices()) {
    std::vector<std::string> notices = host.TakeNotices();
    if (label) label->SetText(notices.back());
    if (panel) panel->SetActive(true);
    hideAt_ = now + seconds;
  } else if (hideAt_ >= 0 && now >= hideAt_) {
    hideAt_ = -1;
    if (panel) panel->SetActive(false);
  }
}

}  // namespace volarix
