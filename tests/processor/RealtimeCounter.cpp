#include "RealtimeCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local size_t allocationCount = 0;
thread_local size_t lockCount = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The next definition of a symbol after this program's own: the C library's (or a sanitizer's
// wrapper of it).
template <typename Function>
Function next (const char* name)
{
    auto* symbol = dlsym (RTLD_NEXT, name);
    if (symbol == nullptr)
        std::abort();
    return reinterpret_cast<Function> (symbol);
}

using MutexLock = int (*) (pthread_mutex_t*);
using RwLock = int (*) (pthread_rwlock_t*);

// Looked up before main, while only one thread runs.
const MutexLock realMutexLock = next<MutexLock> ("pthread_mutex_lock");
const RwLock realReadLock = next<RwLock> ("pthread_rwlock_rdlock");
const RwLock realWriteLock = next<RwLock> ("pthread_rwlock_wrlock");

void countLock() noexcept
{
    if (counting)
        ++lockCount;
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

// Every mutex of the framework and of the standard library (std::mutex, CriticalSection,
// ReadWriteLock's inner lock) is entered through these.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    countLock();
    return realMutexLock (mutex);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    countLock();
    return realReadLock (lock);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    countLock();
    return realWriteLock (lock);
}

namespace testing_support
{
RealtimeCounter::RealtimeCounter() { allocationCount = 0; lockCount = 0; counting = true; }
RealtimeCounter::~RealtimeCounter() { counting = false; }
size_t RealtimeCounter::allocations() const { return allocationCount; }
size_t RealtimeCounter::locks() const { return lockCount; }
} // namespace testing_support
