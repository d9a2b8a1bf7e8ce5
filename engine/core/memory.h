// The process's memory: giving back to the system what the allocator holds unused.
//
// Loads and first frames free much of what they allocated (documents read, the objects of the
// scene before, the GL driver's compiler work on what is drawn for the first time), and the
// driver's per-frame blocks wander over the free space, but the allocator keeps the pages of
// free blocks that lie under live ones. The engine hands them back once a second
// (EngineConfig::memoryReturnSeconds); nothing else needs to call this.
#pragma once
#include <cstddef>

namespace vx::memory {

// Returns the pages of every free block of the allocator's heaps to the system. True when
// some were returned. Walks every free block (0.2-0.4 ms with the game's heap at the menu):
// call it at quiet moments, never every frame.
bool ReturnFreePages();

// Bytes of the process's resident anonymous memory (heap, thread stacks, the anonymous
// mappings, relocated library pages), from /proc/self/smaps_rollup; 0 where it cannot be read.
size_t ResidentAnonymousBytes();

}  // namespace vx::memory
