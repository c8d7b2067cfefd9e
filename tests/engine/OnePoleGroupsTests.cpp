// The one-pole run four samples at a time, against the one-sample step it replaces, and its
// one-lane form against the four-lane form (the output stage relies on their agreeing bit for bit
// to render the same whatever the block split).

#include "engine/OnePoleGroups.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace
{
using talvane::OnePoleGroups;
using talvane::simd::Float4;

struct Case
{
    const char* name;
    float coefficient;
    float amplitude; // of the noise around the offset
    float offset;
    // From the one-sample step: a slow one-pole takes in steps far below its state's precision,
    // and the two round them differently.
    float tolerance;
};

// From the output stage's DC blocker at 44.1 kHz to an LFO smoothing that is off.
constexpr Case cases[] = {
    {"DC blocker", 0.0025611f, 1.0f, 0.3f, 2.0e-6f},
    {"output smoothing", 0.0045249f, 2.0f, -0.5f, 2.0e-6f},
    {"slow random smoothing", 0.0000096f, 1.0f, 0.8f, 2.0e-5f},
    {"no smoothing", 1.0f, 1.0f, 0.0f, 2.0e-6f},
};

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(OnePoleGroups, FollowsTheOneSampleStepAndEachLaneAloneGivesTheSameBits)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OnePoleGroups groups(c.coefficient);
        std::mt19937 random(17);
        std::uniform_real_distribution<float> noise(-c.amplitude, c.amplitude);

        float serial = c.offset;
        Float4 state = c.offset;
        float largestDifference = 0.0f;
        for (int group = 0; group < 20000; ++group)
        {
            std::array<float, 4> x{}, z{}, lanes{};
            for (size_t k = 0; k < 4; ++k)
            {
                x[k] = c.offset + noise(random);
                z[k] = c.coefficient * x[k];
            }
            const float start = talvane::simd::firstLane(state);
            groups.next(Float4::load(x.data()), state).store(lanes.data());
            for (size_t k = 0; k < 4; ++k)
            {
                EXPECT_TRUE(sameBits(groups.lane(static_cast<int>(k), z.data(), start), lanes[k]))
                    << "group " << group << ", lane " << k;
                serial += (x[k] - serial) * c.coefficient;
                largestDifference = std::max(largestDifference, std::abs(lanes[k] - serial));
            }
            if (HasFailure())
                return;
        }
        EXPECT_LT(largestDifference, c.tolerance);
    }
}

TEST(OnePoleGroups, ASettledInputLeavesTheStateWhereItIs)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OnePoleGroups groups(c.coefficient);
        for (const float level : {0.0f, 0.37f, -1.5f, 7.9f})
        {
            Float4 state = level;
            std::array<float, 4> lanes{};
            for (int group = 0; group < 100; ++group)
                groups.next(Float4(level), state).store(lanes.data());
            for (const float value : lanes)
                EXPECT_FLOAT_EQ(value, level);
        }
    }
}
} // namespace
