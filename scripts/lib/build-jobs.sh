# Sourced by the build and test scripts: how many compilers or tests to run at once. One per
# core, but never more than the free memory holds: a machine with many cores and other work on it
# otherwise has compilers killed for memory.

# jobs_within_memory KIB: one job per core, at most one per KIB of the memory free now.
jobs_within_memory() {
  local cores avail_kb by_memory
  cores=$(nproc)
  avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$((avail_kb / $1))
  [ "$by_memory" -lt 1 ] && by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}

# Compilers: a sanitizer build of one of our larger test files takes about 1.5 GiB. VX_JOBS sets
# the number by hand.
build_jobs() { echo "${VX_JOBS:-$(jobs_within_memory 1572864)}"; }

# Tests: a drawing test under the sanitizers, with the software GL driver, takes up to ~700 MiB.
test_jobs() { jobs_within_memory 734003; }
