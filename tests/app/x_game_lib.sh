# Sourced by the X display tests: a home of the test's own with software GL and silent sound,
# and the wait for a started game's window.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# Under the sanitizers: the GL driver's and Xlib's own allocations are not these tests' subject.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# wait_for_window PID [OUTPUT]: sets window to the game's window once it is there (30 s at the
# most); without one, prints OUTPUT (the game's log file, if given), stops the game and fails.
wait_for_window() {
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --pid "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  echo "FAIL: no window appeared"
  [ -n "${2:-}" ] && cat "$2"
  kill "$1"
  exit 1
}
