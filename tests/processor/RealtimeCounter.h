#pragma once

// Counts what an audio thread must never do, on the calling thread while a scope is open: heap
// allocations (the test program's global operator new reports them) and blocking locks (the
// program's own pthread mutex and rwlock entry points report them, then call the real ones).
// See RealtimeCounter.cpp.

#include <cstddef>

namespace testing_support
{
struct RealtimeCounter
{
    RealtimeCounter();
    ~RealtimeCounter();
    size_t allocations() const;
    size_t locks() const;
};
} // namespace testing_support
