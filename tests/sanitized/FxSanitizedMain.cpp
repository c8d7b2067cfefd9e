// Main of the sanitized effects-engine tests. It also counts every allocation, so a test can
// prove that the audio-thread operations allocate nothing.

#include "engine/PelliskFxEngine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace
{
// Single-threaded test program: a plain counter is enough.
long allocationCount = 0;

// Every global operator new form below comes through here. A zero-byte request asks malloc for one
// byte, so each success is a distinct non-null pointer.
void* countedAllocation(std::size_t size)
{
    ++allocationCount;
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

// Leak reports add nothing here and need ptrace, which some CI sandboxes refuse.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

// The throwing forms turn a null from malloc into std::bad_alloc, while the nothrow forms below
// return the null.
void* operator new(std::size_t size)
{
    if (void* p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}

// Each delete form only frees and counts nothing, so the counter measures allocations alone.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

TEST(FxAllocation, ResetAndProcessNeverAllocate)
{
    PelliskFxEngine engine;
    // prepare runs before the counter is read, so whatever it allocates falls outside the measured
    // window.
    engine.prepare(44100.0, 1024);

    std::vector<PelliskFxParameters> settings;
    // 4 performance modes times 6 delay and reverb types gives 24 settings, each with every effect
    // on, full amount and mix 0.8.
    for (int mode = 0; mode < 4; ++mode)
        for (int type = 0; type < 6; ++type)
        {
            PelliskFxParameters p;
            p.chorus = p.upperWidthFx = p.dimension = p.delayEnabled = p.reverb = p.sparkleGlowEnabled = true;
            p.chorusAmount = p.upperWidthFxAmount = p.dimensionAmount = p.reverbAmount = 1.0f;
            p.sparkleAmount = p.glowAmount = 1.0f;
            p.chorusMix = p.upperWidthFxMix = p.dimensionMix = p.delayMix = p.reverbMix = 0.8f;
            p.sparkleMix = p.glowMix = 0.8f;
            p.delayType = p.reverbType = type;
            p.performanceMode = mode;
            settings.push_back(p);
        }
    std::vector<float> left(1024, 0.25f), right(1024, -0.25f);

    // The settings and buffers already exist here, so only the engine calls below are counted.
    const long before = allocationCount;
    for (const auto& p : settings)
    {
        // Each setting runs a stereo block, a mono block and a mono block one sample longer than
        // the 1024 given to prepare.
        engine.process(left.data(), right.data(), 1024, p);
        engine.process(left.data(), nullptr, 1024, p);
        engine.process(left.data(), nullptr, 1025, p); // oversized mono block: skipped
        (void)engine.hasActiveTail();
    }
    // reset and a short 17-sample block afterwards fall inside the window too.
    engine.reset();
    engine.process(left.data(), right.data(), 17, settings.front());
    // The count is taken before EXPECT_EQ, so whatever the assertion itself allocates is not
    // included.
    const long during = allocationCount - before;

    EXPECT_EQ(during, 0);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
