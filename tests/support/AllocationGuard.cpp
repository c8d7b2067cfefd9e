// Replacement allocation functions that count what a thread under a ScopedAllocationGuard does.
// They forward to the C library's own allocator, so memory from either side may be released by
// the other, and a program that opens no guard behaves exactly as without this file.

#include "support/AllocationGuard.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#define TALVANE_WATCH_MALLOC 1
#else
#define TALVANE_WATCH_MALLOC 0
#endif

namespace
{
// Plain thread-locals with constant initialisers: reading them never allocates, which matters
// inside malloc itself.
thread_local bool watching = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;

void noteAllocation() noexcept
{
    if (watching)
        ++allocationCount;
}

void noteDeallocation(const void* pointer) noexcept
{
    if (watching && pointer != nullptr)
        ++deallocationCount;
}
} // namespace

ScopedAllocationGuard::ScopedAllocationGuard() noexcept
    : wasWatching(watching)
    , allocationsAtStart(allocationCount)
    , deallocationsAtStart(deallocationCount)
{
    watching = true;
}

ScopedAllocationGuard::~ScopedAllocationGuard()
{
    watching = wasWatching;
}

long ScopedAllocationGuard::allocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}

long ScopedAllocationGuard::deallocations() const noexcept
{
    return deallocationCount - deallocationsAtStart;
}

bool ScopedAllocationGuard::watchesMalloc() noexcept
{
    return TALVANE_WATCH_MALLOC != 0;
}

#if TALVANE_WATCH_MALLOC
// glibc's allocator under its own names, which stay reachable when malloc and friends are replaced.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* pointer, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
    void __libc_free(void* pointer);
}

extern "C" void* malloc(std::size_t size) __THROW
{
    noteAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) __THROW
{
    noteAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size) __THROW
{
    noteAllocation();
    return __libc_realloc(pointer, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) __THROW
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) __THROW
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** result, std::size_t alignment, std::size_t size) __THROW
{
    // A power of two and a multiple of the pointer size, as the function requires.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    noteAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

extern "C" void free(void* pointer) __THROW
{
    noteDeallocation(pointer);
    __libc_free(pointer);
}
#endif

namespace
{
// operator new on top of malloc, which counts the call itself when it is watched.
void* allocate(std::size_t size) noexcept
{
#if !TALVANE_WATCH_MALLOC
    noteAllocation();
#endif
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* pointer) noexcept
{
#if !TALVANE_WATCH_MALLOC
    noteDeallocation(pointer);
#endif
    std::free(pointer);
}

// What the throwing forms of operator new do when memory runs out: ask the new handler, then try
// again, or throw when there is none.
template <typename Allocate> void* allocateOrThrow(Allocate&& allocateOnce)
{
    for (;;)
    {
        if (void* pointer = allocateOnce())
            return pointer;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow([size] { return allocate(size); });
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow([size] { return allocate(size); });
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

#if TALVANE_WATCH_MALLOC
// Over-aligned types: glibc's aligned blocks are released with free as well. Elsewhere the
// library's own aligned versions stay in place, with their own matching release.
namespace
{
void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
} // namespace

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow([=] { return allocateAligned(size, alignment); });
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow([=] { return allocateAligned(size, alignment); });
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(pointer);
}
#endif
