// HostNoticeToast: the host's notices on screen.
#include "game/screens/HostNoticeToast.h"

#include "engine/core/engine.h"
#include "engine/core/i18n.h"
#include "engine/data/class_builder.h"
#include "engine/host/host.h"

namespace volarix {

VX_REGISTER(HostNoticeToast)

namespace {
// The host's notices read "TITLE: what happened" (and go to the log so, in English); on screen
// both halves are shown in the player's language.
[[maybe_unused]] constexpr const char* kNoticeMessages[] = {VX_N("Share"), VX_N("Share your high score"),
                                                            VX_N("the invitation was copied to the clipboard"),
                                                            VX_N("the invitation is ready to share")};

std::string Translated(std::string_view notice) {
  const size_t colon = notice.find(": ");
  if (colon == std::string_view::npos) return std::string(vx::Tr(notice));
  return std::string(vx::Tr(notice.substr(0, colon))) + ": " + std::string(vx::Tr(notice.substr(colon + 2)));
}
}  // namespace

void HostNoticeToast::Start() {
  if (panel) panel->SetActive(false);
}

void HostNoticeToast::Update() {
  vx::host::Host& host = vx::host::Host::Get();
  // Real time: a notice that arrives while the game is paused still goes away.
  const double now = vx::Time::realtimeSinceStartup();
  if (host.hasNotices()) {
    std::vector<std::string> notices = host.TakeNotices();
    if (label) label->SetText(Translated(notices.back()));
    if (panel) panel->SetActive(true);
    hideAt_ = now + seconds;
  } else if (hideAt_ >= 0 && now >= hideAt_) {
    hideAt_ = -1;
    if (panel) panel->SetActive(false);
  }
}

}  // namespace volarix
