#!/usr/bin/env bash
# Keys typed on a real X display reach the game under their own names: the game in a window
# under Xvfb, a key held and a key tapped through XTest as a keyboard would, the session's
# recorded input read back. Exit 77 (skipped) without Xvfb, xdotool or ImageMagick
# (scripts/setup installs them).
#
#   x_keys_test.sh VOLARIX
set -euo pipefail
if [ -z "${VX_X_KEYS_INNER:-}" ]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
  VX_X_KEYS_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

volarix=$1
. "$(dirname "$0")/x_game_lib.sh"
"$volarix" --data-dir "$work/data" --fly --frames 100000 --geometry 640x360 --record-input "$work/keys" &
pid=$!
wait_for_window "$pid"
xdotool windowfocus --sync "$window"
# The flight is drawn (so the keys meet a running game), then Up is held over several frames.
new_frames 2
xdotool keydown Up
new_frames 3
xdotool keyup Up
xdotool key w
xdotool key Left
new_frames 3
# Ending the session is a clean exit: the recording is written.
kill -TERM "$pid"
wait "$pid"
echo "recorded:"
cat "$work/keys"
status=0
for want in "key_down UpArrow" "key_up UpArrow" "key_down W" "key_down LeftArrow"; do
  grep -q " $want\$" "$work/keys" || { echo "FAIL: no \"$want\" recorded"; status=1; }
done
# A held key is held across frames, not repeated into taps.
down=$(awk '$2 == "key_down" && $3 == "UpArrow" {print $1; exit}' "$work/keys")
up=$(awk '$2 == "key_up" && $3 == "UpArrow" {print $1; exit}' "$work/keys")
if [ -n "$down" ] && [ -n "$up" ] && [ "$up" -le "$down" ]; then
  echo "FAIL: UpArrow released at frame $up, before its press at $down"
  status=1
fi
exit $status
