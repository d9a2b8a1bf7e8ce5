# Sourced by the build scripts: how many compilers to run at once. One per core, but never more
# than the free memory holds (a sanitizer build of one of our larger test files takes about
# 1.5 GB): a machine with many cores and other work on it otherwise has compilers killed for
# memory. VX_JOBS sets the number by hand.
build_jobs() {
  if [ -n "${VX_JOBS:-}" ]; then
    echo "$VX_JOBS"
    return
  fi
  local cores avail_kb by_memory
  cores=$(nproc)
  avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$((avail_kb / 1572864))
  [ "$by_memory" -lt 1 ] && by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}

# How many tests to run at once: one per core, within the free memory (a drawing test under the
# sanitizers, with the software GL driver, takes up to about 700 MB).
test_jobs() {
  local cores avail_kb by_memory
  cores=$(nproc)
  avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$((avail_kb / 734003))
  [ "$by_memory" -lt 1 ] && by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}
