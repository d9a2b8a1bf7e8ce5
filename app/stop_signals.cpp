// The signal handlers only set a flag and write a byte to a pipe; a watchdog thread reads it
// and, when the game does not stop in time, commits what it can and exits.
#include "app/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "engine/store/save_store.h"

namespace {

std::atomic<bool> g_stop{false};
int g_pipe[2] = {-1, -1};

void OnSignal(int sig) {
  g_stop.store(true);
  char c = static_cast<char>(sig);
  int saved = errno;
  (void)!::write(g_pipe[1], &c, 1);
  errno = saved;
}

void Say(const char* text) { (void)!::write(2, text, std::strlen(text)); }

[[noreturn]] void ExitNow(int sig) {
  bool saved = vx::Prefs::EmergencyCommit();
  Say(saved ? "volarix: stopped in the middle of a frame; progress was saved\n"
            : "volarix: stopped in the middle of a frame; progress since the last save may be lost\n");
  ::_exit(128 + sig);
}

void Watch(double graceSeconds) {
  int first = 0;
  auto deadline = std::chrono::steady_clock::time_point::max();
  for (;;) {
    int timeout = -1;
    if (first) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd p{g_pipe[0], POLLIN, 0};
    int n = ::poll(&p, 1, timeout);
    if (n < 0) continue;         // EINTR
    if (n == 0) ExitNow(first);  // the frame did not come back in time
    char c = 0;
    if (::read(g_pipe[0], &c, 1) != 1) continue;
    if (c == 0) return;         // the game is on its clean way out
    if (first) ExitNow(first);  // a second signal
    first = static_cast<unsigned char>(c);
    deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(graceSeconds));
  }
}

}  // namespace

void InstallStopSignals(double graceSeconds) {
  if (::pipe2(g_pipe, O_CLOEXEC) != 0) {
    // No watchdog: the signals still stop the loop between frames.
    std::signal(SIGINT, [](int) { g_stop.store(true); });
    std::signal(SIGTERM, [](int) { g_stop.store(true); });
    std::signal(SIGHUP, [](int) { g_stop.store(true); });
    return;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);  // the terminal or the session went away
  std::thread(Watch, graceSeconds).detach();
}

bool StopRequested() { return g_stop.load(std::memory_order_relaxed); }

void FinishStopSignals() {
  if (g_pipe[1] < 0) return;
  char c = 0;
  (void)!::write(g_pipe[1], &c, 1);
}
