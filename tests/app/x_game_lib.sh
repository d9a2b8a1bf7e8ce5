# Sourced by the X display tests: a home of the test's own with software GL and silent sound,
# and the wait for a started game's window.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# Under the sanitizers: the GL driver's and Xlib's own allocations are not these tests' subject.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; after SECONDS without
# success says "FAIL: WHAT" and fails. Every wait of these tests is for a state, never a fixed
# time, so a loaded machine only makes them slower.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$(($(date +%s) + limit))
  until "$@"; do
    if [ "$(date +%s)" -ge "$end" ]; then
      echo "FAIL: $what (not within $limit s)"
      return 1
    fi
    sleep 0.05
  done
}

# picture: a digest of the game window's picture as the X server holds it.
picture() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
# new_frames N: waits until the window's picture has changed N times, i.e. the game has drawn
# (and so read its input for) at least N more frames; fails after 30 s.
new_frames() {
  local last now
  last=$(picture)
  for _ in $(seq "$1"); do
    changed() { now=$(picture) && [ "$now" != "$last" ]; }
    wait_until 30 "the game drew no new frame" changed || return 1
    last=$now
  done
}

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
