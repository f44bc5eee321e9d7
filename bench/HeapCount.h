// Heap allocations of the benchmark process, counted by its own operator new and by Bullet's allocation hook
// (Bullet allocates with malloc, past operator new). Only the benchmark binary replaces them.
//   const uint64_t before = bench::HeapAllocations();  world.RunFrame(dt);  made = bench::HeapAllocations() - before;
#pragma once

#include <cstdint>

namespace bench {

uint64_t HeapAllocations();

} // namespace bench
