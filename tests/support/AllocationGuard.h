#pragma once

// Catches heap use on the audio thread. Linking AllocationGuard.cpp into a test executable replaces
// the global operator new and delete (and, with glibc, malloc, calloc, realloc, the aligned
// allocators and free, which JUCE's buffers use) by versions that behave exactly as before but
// also count the calls made on a thread while a ScopedAllocationGuard is open there. Other threads
// and the rest of the test program are not affected.
//
//     ScopedAllocationGuard guard;
//     processor.processBlock(buffer, midi);
//     EXPECT_EQ(guard.allocations(), 0);
//
// Nothing is refused: a test reads the counts and reports what it finds.
class ScopedAllocationGuard
{
public:
    ScopedAllocationGuard() noexcept;
    ~ScopedAllocationGuard();

    ScopedAllocationGuard(const ScopedAllocationGuard&) = delete;
    ScopedAllocationGuard& operator=(const ScopedAllocationGuard&) = delete;

    // Calls on this thread since construction; a nested guard's calls count here too.
    long allocations() const noexcept;
    long deallocations() const noexcept;

    // Whether the C allocator is watched too (with glibc), or only operator new and delete.
    static bool watchesMalloc() noexcept;

private:
    bool wasWatching;
    long allocationsAtStart;
    long deallocationsAtStart;
};
