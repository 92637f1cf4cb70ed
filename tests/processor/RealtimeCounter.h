#pragma once

// Counts what an audio thread must never do, on the calling thread while a scope is open: heap
// allocations and releases (the test program's own malloc, calloc, realloc, aligned_alloc,
// posix_memalign and free report them, operator new and delete go through those) and blocking
// locks (the program's own pthread mutex and rwlock entry points report them). Each then calls
// the real one. See RealtimeCounter.cpp.

#include <cstddef>

namespace testing_support
{
struct RealtimeCounter
{
    RealtimeCounter();
    ~RealtimeCounter();
    size_t allocations() const;   // blocks taken or resized
    size_t releases() const;      // blocks given back (free of a null pointer is not one)
    size_t locks() const;
};
} // namespace testing_support
