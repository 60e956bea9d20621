// The tests' replacement operator new and delete (see CountedAllocations.h).
#include "support/CountedAllocations.h"

#include <cstdlib>
#include <new>

std::atomic<bool> countingAllocations{false};
std::atomic<std::size_t> allocations{0};

void* operator new(std::size_t size) {
    if (countingAllocations) ++allocations;
    // A zero-byte request asks malloc for one byte, since malloc(0) may return null, which would
    // be taken here for exhausted memory and throw.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
