#pragma once

// Counts heap allocations made on the calling thread while a scope is open. The global
// operator new of the test program reports to it (see AllocationCounter.cpp).

#include <cstddef>

namespace testing_support
{
struct AllocationCounter
{
    AllocationCounter();
    ~AllocationCounter();
    size_t count() const;
};
} // namespace testing_support
