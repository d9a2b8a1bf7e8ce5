// Heap allocations counted by the benchmarks' global operator new (bench/alloc_counter.cpp,
// linked into every benchmark executable).
//
//   uint64_t before = vxbench::AllocationCount();
//   ...the code under test...
//   state.counters["allocs"] = double(vxbench::AllocationCount() - before) / state.iterations();
#pragma once
#include <cstdint>

namespace vxbench {
// Calls of any form of operator new since the program started.
uint64_t AllocationCount();
}  // namespace vxbench
