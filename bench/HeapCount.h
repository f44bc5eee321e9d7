// Heap allocations of the benchmark process, counted by its own operator new and by Bullet's allocation hook
// (Bullet allocates with malloc, past operator new). Only the benchmark binary replaces them.
//   const uint64_t before = bench::HeapAllocations();  world.RunFrame(dt);  made = bench::HeapAllocations() - before;
// With TOPPLE_BENCH_ALLOC_TRACE in the environment naming labels (TOPPLE_BENCH_ALLOC_TRACE=flight,waiting),
// allocations made between TraceAllocations("flight") and TraceAllocations(nullptr) also keep their call stacks, and PrintAllocationTraces() writes each distinct stack
// with its label and count to stderr (as module+offset; `addr2line -Cfipe topple-bench OFFSET` names them).
#pragma once

#include <cstdint>

namespace bench {

uint64_t HeapAllocations();

void TraceAllocations(const char* label);
void PrintAllocationTraces();

} // namespace bench
