#!/bin/sh
# The long form of the kill test: thousands of kills instead of the few dozen CI runs.
#   tests/store/fault_soak.sh BUILD_DIR [ROUNDS]
set -eu
build=${1:?usage: fault_soak.sh BUILD_DIR [ROUNDS]}
VX_FAULT_ROUNDS=${2:-3000} exec "$build/tests/store/test_store" \
  --gtest_filter='SaveStoreFaults.*'
