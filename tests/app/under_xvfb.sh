#!/usr/bin/env bash
# Runs a test program on a display of its own (Xvfb); exit 77 (skipped) without xvfb-run.
#
#   under_xvfb.sh PROGRAM ARGS...
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "skipped: no xvfb-run"; exit 77; }
unset SDL_VIDEODRIVER
export LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$@"
