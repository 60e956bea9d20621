// A count of the heap allocations a test makes while `countingAllocations`
// is on. The replacement operator new and delete live in their own source file,
// so that the compiler never sees them inlined beside the allocations it checks.
#pragma once

#include <atomic>
#include <cstddef>

extern std::atomic<bool> countingAllocations;
extern std::atomic<std::size_t> allocations;
