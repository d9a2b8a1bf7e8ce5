#!/usr/bin/env bash
# The game's window on a real X display (Xvfb) as a player and a window manager meet it: one
# window for the process, the picture drawn inside it, a resize followed, the pointer read at
# the right place (y up, in pixels) in the resized window, the close button
# (WM_DELETE_WINDOW, as a window manager sends it) ending the game cleanly, the size and place
# remembered for the next start; the same close with EGL chosen by hand; and under a window
# manager (Openbox), F11 filling the screen and giving the window back at its size. Exit 77
# (skipped) without Xvfb, xdotool, ImageMagick or Openbox (scripts/setup installs them).
#
#   x_window_test.sh VOLARIX X_WINDOW_TOOL
set -euo pipefail
if [ -z "${VX_X_WINDOW_INNER:-}" ]; then
  for tool in xvfb-run xdotool import convert openbox; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
  VX_X_WINDOW_INNER=1 exec xvfb-run -a -s "-screen 0 1600x900x24 -noreset" "$0" "$@"
fi

volarix=$1
tool=$2
. "$(dirname "$0")/x_game_lib.sh"
status=0
fail() { echo "FAIL: $*"; status=1; }

# start NAME ARGS...: runs the game in the background (its output in $work/NAME.out) and sets
# pid and window once its window is there.
start() {
  local name=$1
  shift
  "$volarix" --data-dir "$work/data" --frames 100000 --fps-report "$@" >"$work/$name.out" 2>&1 &
  pid=$!
  wait_for_window "$pid" "$work/$name.out"
}
# close_and_wait NAME: the close button; the game must end by itself, cleanly, within 10 s.
close_and_wait() {
  "$tool" close "$window" || fail "$1: the window does not take the close button"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$1: still running 10 s after the close button"
    kill -9 "$pid"
  fi
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { fail "$1: exit status $rc after the close button"; cat "$work/$1.out"; }
  grep -q "frames after the first" "$work/$1.out" || fail "$1: no clean exit (no frame report)"
}
# lit X Y W H: whether the window's picture (read back from the X server) has something drawn
# in that part of it, i.e. is not the black of an empty window.
lit() {
  import -window "$window" "$work/shot.png"
  local mean
  mean=$(convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -format "%[fx:mean]" info:)
  awk -v m="$mean" 'BEGIN{exit !(m > 0.05)}'
}

# 1. A window for the process, drawn, its size followed, closed by the window manager's protocol.
start first --record-input "$work/input"
wait_until 30 "nothing drawn in the window's corner" lit 0 0 64 64 || true
count=$(xdotool search --pid "$pid" | wc -l)
[ "$count" -eq 1 ] || fail "$count windows found for the game's process, not one"
"$tool" show "$window" >"$work/show"
cat "$work/show"
size=$(awk '$1 == "window" {print $2}' "$work/show" | sed 's/+.*//')
lit 0 0 64 64 || fail "nothing drawn in the window's corner"
xdotool windowsize "$window" 800 450
xdotool windowmove "$window" 120 90
at() { "$tool" show "$window" >"$work/show" && grep -q "^window $1\$" "$work/show"; }
wait_until 30 "the window is not at 800x450+120+90 after the resize and move" at 800x450+120+90 || fail "resize"
wait_until 30 "nothing drawn in the part of the window the resize added (was $size)" lit 700 350 100 100 || fail "resize"
# xdotool returns once the X server has made the pointer's events (it syncs as it closes), so
# they reach the game's queue before the close button's message does.
xdotool mousemove --window "$window" 700 100
xdotool click 1
close_and_wait first
grep -q " pointer 700 350$" "$work/input" || fail "the pointer at (700, 100) in the window was not read as 700 350"
grep -q " button_down 0$" "$work/input" || fail "the click was not read"

# 2. The next start opens where the player left it.
start second
wait_until 30 "not reopened at 800x450+120+90" at 800x450+120+90 || { fail "reopened elsewhere"; cat "$work/show"; }
close_and_wait second

# 3. EGL chosen by hand: drawn the same, and the close button still ends the game cleanly.
SDL_VIDEO_X11_FORCE_EGL=1 start egl
wait_until 30 "EGL: nothing drawn in the window's corner" lit 0 0 64 64 || fail "EGL"
close_and_wait egl

# 4. Under a window manager: F11 asks it for the whole screen (drawn to its far corner), F11
# again gives the window back at the size it had, and the close button still works.
openbox --sm-disable >"$work/wm.out" 2>&1 &
wm=$!
wm_runs() { "$tool" wm; }
wait_until 30 "the window manager did not start" wm_runs || { fail "window manager"; cat "$work/wm.out"; }
start managed
wait_until 30 "managed: nothing drawn in the window's corner" lit 0 0 64 64 || fail "managed"
size_is() { "$tool" show "$window" >"$work/show" && awk '$1 == "window" {print $2}' "$work/show" | grep -q "^$1+"; }
# The game puts its window back at the size it was left at (800x450, above) once it is up; the
# window manager may map it at another size first. F11 goes to the window once it has the focus.
before=800x450
wait_until 30 "managed: not reopened at $before" size_is "$before" || { fail "managed"; cat "$work/show"; }
focused() { xdotool windowactivate "$window" 2>/dev/null; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
wait_until 30 "managed: the window never got the focus" focused || fail "managed"
xdotool key F11
wait_until 30 "F11 under a window manager did not fill the 1600x900 screen" size_is 1600x900 || {
  fail "fullscreen"
  cat "$work/show"
}
wait_until 30 "nothing drawn in the fullscreen window's far corner" lit 1500 800 100 100 || fail "fullscreen"
wait_until 30 "managed: the fullscreen window lost the focus" focused || fail "managed"
xdotool key F11
wait_until 30 "F11 again did not give the window back at $before" size_is "$before" || {
  fail "back from fullscreen"
  cat "$work/show"
}
close_and_wait managed
kill "$wm"
wait "$wm" 2>/dev/null || true
exit $status
