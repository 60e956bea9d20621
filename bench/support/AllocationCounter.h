// A count of the heap allocations a benchmark makes while `counting` is on
// (operator new and, through bulletAlloc, Bullet's allocator).
//
// Include it in exactly one source file of a benchmark: it replaces the
// program's operator new and delete.
#pragma once

#include <cstdlib>
#include <new>

#include "support/Median.h"

namespace BenchSupport {

inline bool counting = false;
inline unsigned long long allocations = 0;

inline void* countedAlloc(std::size_t size) {
    if (counting) ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

// For btAlignedAllocSetCustom.
inline void* bulletAlloc(std::size_t size) { return countedAlloc(size); }
inline void bulletFree(void* memory) { std::free(memory); }

}  // namespace BenchSupport

void* operator new(std::size_t size) { return BenchSupport::countedAlloc(size); }
void* operator new[](std::size_t size) { return BenchSupport::countedAlloc(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
