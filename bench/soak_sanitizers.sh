#!/bin/sh
# The soak under the address and undefined-behaviour sanitizers: 300,000 frames of the test
# pilot in the sanitizer build (scripts/setup --sanitize). Any report ends the run non-zero.
#   bench/soak_sanitizers.sh [BUILD_DIR] [FRAMES]
set -eu
build=${1:-build-asan}
frames=${2:-300000}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build/volarix" --headless --pilot --frames "$frames" --seed 1 --data-dir "$data" >/dev/null
echo "soak: $frames frames under the sanitizers, no report"
