#pragma once

#include "engine/SimdFloat.h"

namespace talvane
{
// The one-pole step y += (x - y) c, run four samples at a time. With a = 1 - c and y the state
// before a group of four, its sample k is
//     y + S_k - G_k y,   S_k = c (x_k + a x_(k-1) + ... + a^k x_0),   G_k = 1 - a^(k+1),
// so the samples wait on one another once per group, through y, instead of once per sample; S
// is a running sum across the lanes that does not wait on y at all. y is kept apart from the
// small correction, so that an input that has settled gives the state back unchanged, as the
// single step does, and the result stays within rounding of it.
class OnePoleGroups
{
public:
    OnePoleGroups() = default;

    explicit OnePoleGroups(float coefficient) noexcept : c(coefficient)
    {
        const double a = 1.0 - static_cast<double>(coefficient);
        decay = static_cast<float>(a);
        decaySquared = static_cast<float>(a * a);
        double power = 1.0;
        for (float& weight : stateWeight)
        {
            power *= a;
            weight = static_cast<float>(1.0 - power);
        }
    }

    float coefficient() const noexcept { return c; }

    // state holds the state in every lane and moves on to the group's last sample.
    simd::Float4 next(simd::Float4 input, simd::Float4& state) const noexcept
    {
        simd::Float4 sum = c * input;
        sum += decay * simd::shiftLanesUp<1>(sum);
        sum += decaySquared * simd::shiftLanesUp<2>(sum);
        const simd::Float4 output = state + (sum - simd::Float4::load(stateWeight) * state);
        state = simd::broadcastLast(output);
        return output;
    }

    // What next() gives in lane k (0 to 3), worked out alone by the same operations: z holds c x
    // of the group's samples up to k, and start the state before the group. A group that a run
    // splits goes through this one sample at a time, to the same bits as a whole group.
    float lane(int k, const float* z, float start) const noexcept
    {
        const auto runningSum = [this, z](int j)
        { return j < 0 ? 0.0f : z[j] + decay * (j >= 1 ? z[j - 1] : 0.0f); };
        const float sum = runningSum(k) + decaySquared * runningSum(k - 2);
        return start + (sum - stateWeight[k] * start);
    }

private:
    float c = 1.0f;
    float decay = 0.0f;
    float decaySquared = 0.0f;
    float stateWeight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
} // namespace talvane
