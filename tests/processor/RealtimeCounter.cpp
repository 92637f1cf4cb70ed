#include "RealtimeCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// The program's own definitions of the C heap's entry points and of the lock entry points come
// before the C library's (or a sanitizer's), for the framework's code and for the shared
// libraries alike: each counts on the counting thread and calls the next definition.

// The heap is entered before a sanitizer's own start-up has finished (it allocates while it
// looks up the functions it wraps), when code instrumented by it cannot run yet: the functions
// on that path are left uninstrumented.
#define VRELL_UNINSTRUMENTED __attribute__ ((no_sanitize ("address", "thread", "undefined")))

namespace
{
thread_local bool counting = false;
thread_local size_t allocationCount = 0;
thread_local size_t releaseCount = 0;
thread_local size_t lockCount = 0;

// The next definition of a symbol after this program's own: the C library's (or a sanitizer's
// wrapper of it).
template <typename Function>
VRELL_UNINSTRUMENTED Function next (const char* name)
{
    auto* symbol = dlsym (RTLD_NEXT, name);
    if (symbol == nullptr)
        std::abort();
    return reinterpret_cast<Function> (symbol);
}

struct HeapFunctions
{
    void* (*malloc) (size_t) = nullptr;
    void* (*calloc) (size_t, size_t) = nullptr;
    void* (*realloc) (void*, size_t) = nullptr;
    void* (*alignedAlloc) (size_t, size_t) = nullptr;
    int (*posixMemalign) (void**, size_t, size_t) = nullptr;
    void (*free) (void*) = nullptr;
};

// The heap is first used while the C library starts, before any other thread exists and before
// this file's initialisers run, so the real functions are looked up on that first call. The
// look-up may itself allocate: those few blocks come from a static arena and are never freed.
HeapFunctions realHeap;
bool lookingUp = false;
alignas (std::max_align_t) unsigned char arena[16384];
size_t arenaUsed = 0;

VRELL_UNINSTRUMENTED bool inArena (const void* p) noexcept
{
    const auto* byte = static_cast<const unsigned char*> (p);
    return byte >= arena && byte < arena + sizeof (arena);
}

VRELL_UNINSTRUMENTED void* arenaAllocate (size_t size) noexcept
{
    const size_t rounded = (size + alignof (std::max_align_t) - 1) & ~(alignof (std::max_align_t) - 1);
    if (rounded > sizeof (arena) - arenaUsed)
        return nullptr;
    void* p = arena + arenaUsed;   // static storage: already zero
    arenaUsed += rounded;
    return p;
}

VRELL_UNINSTRUMENTED const HeapFunctions& heap() noexcept
{
    if (realHeap.free == nullptr && ! lookingUp)
    {
        lookingUp = true;
        HeapFunctions found;
        found.malloc = next<decltype (found.malloc)> ("malloc");
        found.calloc = next<decltype (found.calloc)> ("calloc");
        found.realloc = next<decltype (found.realloc)> ("realloc");
        found.alignedAlloc = next<decltype (found.alignedAlloc)> ("aligned_alloc");
        found.posixMemalign = next<decltype (found.posixMemalign)> ("posix_memalign");
        found.free = next<decltype (found.free)> ("free");
        realHeap = found;
        lookingUp = false;
    }
    return realHeap;
}

VRELL_UNINSTRUMENTED void countAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

void countLock() noexcept
{
    if (counting)
        ++lockCount;
}

void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

using MutexLock = int (*) (pthread_mutex_t*);
using RwLock = int (*) (pthread_rwlock_t*);

// Looked up before main, while only one thread runs.
const MutexLock realMutexLock = next<MutexLock> ("pthread_mutex_lock");
const RwLock realReadLock = next<RwLock> ("pthread_rwlock_rdlock");
const RwLock realWriteLock = next<RwLock> ("pthread_rwlock_wrlock");
} // namespace

// Every block of the framework's containers (HeapBlock: Array, MidiBuffer, MemoryBlock), of the
// standard library and of operator new below passes through these.
extern "C" VRELL_UNINSTRUMENTED void* malloc (size_t size) noexcept
{
    const auto& real = heap();
    if (real.malloc == nullptr)
        return arenaAllocate (size);
    countAllocation();
    return real.malloc (size);
}

extern "C" VRELL_UNINSTRUMENTED void* calloc (size_t count, size_t size) noexcept
{
    const auto& real = heap();
    if (real.calloc == nullptr)
        return size != 0 && count > sizeof (arena) / size ? nullptr : arenaAllocate (count * size);
    countAllocation();
    return real.calloc (count, size);
}

extern "C" VRELL_UNINSTRUMENTED void* realloc (void* p, size_t size) noexcept
{
    const auto& real = heap();
    if (real.realloc == nullptr)
        return nullptr;
    countAllocation();
    if (inArena (p))
    {
        // A block from the look-up: its size is unknown, but the arena runs on after it.
        void* moved = real.malloc (size);
        if (moved != nullptr)
            std::memcpy (moved, p, std::min<size_t> (size, static_cast<size_t> (arena + sizeof (arena) - static_cast<unsigned char*> (p))));
        return moved;
    }
    return real.realloc (p, size);
}

extern "C" VRELL_UNINSTRUMENTED void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    const auto& real = heap();
    if (real.alignedAlloc == nullptr)
        return nullptr;
    countAllocation();
    return real.alignedAlloc (alignment, size);
}

extern "C" VRELL_UNINSTRUMENTED int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    const auto& real = heap();
    if (real.posixMemalign == nullptr)
        return ENOMEM;
    countAllocation();
    return real.posixMemalign (result, alignment, size);
}

extern "C" VRELL_UNINSTRUMENTED void free (void* p) noexcept
{
    if (p == nullptr || inArena (p))
        return;
    if (counting)
        ++releaseCount;
    heap().free (p);
}

// operator new takes its blocks from malloc above, where they are counted.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
// The nothrow forms too (std::stable_sort takes its buffer from one and gives it back through the
// plain delete above): every block that reaches free came from malloc.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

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
RealtimeCounter::RealtimeCounter() { allocationCount = 0; releaseCount = 0; lockCount = 0; counting = true; }
RealtimeCounter::~RealtimeCounter() { counting = false; }
size_t RealtimeCounter::allocations() const { return allocationCount; }
size_t RealtimeCounter::releases() const { return releaseCount; }
size_t RealtimeCounter::locks() const { return lockCount; }
} // namespace testing_support
