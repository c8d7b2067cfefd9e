// The single-precision approximations the engines use per sample, against the library functions
// in double precision, and their four-at-a-time form against the one-at-a-time form.

#include "engine/FastMath.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fm = talvane::fastmath;
using talvane::simd::Float4;

// One approximated function under test: its single-lane and four-lane forms, a double-precision
// reference, the closed input range both tests draw from, and the error bound the sweep checks.
struct Approximation
{
    const char* name;
    std::function<float(float)> one;
    std::function<Float4(Float4)> four;
    std::function<double(double)> exact;
    float low, high;
    // Error allowed: |approximation - exact| <= absolute + relative |exact|.
    double absolute, relative;
};

const std::vector<Approximation>& approximations()
{
    // Built once on first call and shared by all three tests. The tanh rows reuse the same
    // functions on narrower ranges so the fixed sweep lands far denser there: 24 / 400000 spaces
    // points 6e-5 apart over -12..12, but 2e-3 / 400000 gives 5e-9 near 0. The power rows use an
    // absolute bound because the exact value falls to 0 at x = 0, where any relative bound would
    // allow no error at all.
    static const std::vector<Approximation> table{
        {"sin(2 pi x)", [](float x) { return fm::sinCycles(x); }, [](Float4 x) { return fm::sinCycles(x); },
         [](double x) { return std::sin(2.0 * M_PI * x); }, -40.0f, 40.0f, 2.5e-7, 0.0},
        {"cos(2 pi x) beside the sine", [](float x) { return fm::sinCosCycles(x).cosine; },
         [](Float4 x) { return fm::sinCosCycles(x).cosine; },
         [](double x) { return std::cos(2.0 * M_PI * x); }, -40.0f, 40.0f, 2.5e-7, 0.0},
        {"sin(2 pi x) beside the cosine", [](float x) { return fm::sinCosCycles(x).sine; },
         [](Float4 x) { return fm::sinCosCycles(x).sine; }, [](double x) { return std::sin(2.0 * M_PI * x); },
         -40.0f, 40.0f, 2.5e-7, 0.0},
        {"2^x", [](float x) { return fm::exp2(x); }, [](Float4 x) { return fm::exp2(x); },
         [](double x) { return std::exp2(x); }, -120.0f, 120.0f, 0.0, 2.0e-7},
        {"e^x", [](float x) { return fm::exp(x); }, [](Float4 x) { return fm::exp(x); },
         [](double x) { return std::exp(x); }, -30.0f, 30.0f, 0.0, 2.5e-6},
        {"tanh", [](float x) { return fm::tanh(x); }, [](Float4 x) { return fm::tanh(x); },
         [](double x) { return std::tanh(x); }, -12.0f, 12.0f, 0.0, 4.0e-7},
        {"tanh near 0", [](float x) { return fm::tanh(x); }, [](Float4 x) { return fm::tanh(x); },
         [](double x) { return std::tanh(x); }, -1.0e-3f, 1.0e-3f, 0.0, 4.0e-7},
        {"tanh where it switches form", [](float x) { return fm::tanh(x); },
         [](Float4 x) { return fm::tanh(x); }, [](double x) { return std::tanh(x); }, -0.4f, 0.4f, 0.0,
         4.0e-7},
        {"tan of the filter warp", [](float x) { return fm::tanOfWarp(x); },
         [](Float4 x) { return fm::tanOfWarp(x); }, [](double x) { return std::tan(x); }, 0.0f, 1.2566371f,
         0.0, 5.0e-7},
        {"x^1.7", [](float x) { return fm::pow(x, 1.7f); }, [](Float4 x) { return fm::pow(x, 1.7f); },
         [](double x) { return std::pow(x, 1.7); }, 0.0f, 1.0f, 2.0e-7, 0.0},
        {"x^0.58", [](float x) { return fm::pow(x, 0.58f); }, [](Float4 x) { return fm::pow(x, 0.58f); },
         [](double x) { return std::pow(x, 0.58); }, 0.0f, 1.0f, 2.0e-7, 0.0},
    };
    return table;
}

// Evenly spread over the range, ends included.
template <typename Check> void sweep(const Approximation& a, int count, Check check)
{
    // Runs count + 1 points: i = 0 gives low, and i = count gives low + (high - low), so both ends
    // are tested.
    for (int i = 0; i <= count; ++i)
        check(a.low + (a.high - a.low) * static_cast<float>(i) / static_cast<float>(count));
}
} // namespace

// Each row is swept at 400001 points. For e^x at x = 30 the exact value is about 1.07e13, so the
// relative bound 2.5e-6 still allows an error of about 2.7e7.
TEST(FastMath, EachApproximationStaysWithinItsBound)
{
    for (const auto& a : approximations())
    {
        // Starts at 0, so points inside the bound (negative excess) never change it, and the test
        // passes only if no point went past the bound.
        double worst = 0.0;
        float worstAt = 0.0f;
        sweep(a, 400000,
              [&](float x)
              {
                  const double exact = a.exact(x);
                  // The float result is widened to double before the subtraction, so all of its
                  // rounding error counts against the bound.
                  const double excess =
                      std::abs(a.one(x) - exact) - (a.absolute + a.relative * std::abs(exact));
                  // Strict comparison keeps the first of several equal worst points as the one
                  // reported.
                  if (excess > worst)
                  {
                      worst = excess;
                      worstAt = x;
                  }
              });
        EXPECT_EQ(worst, 0.0) << a.name << " beyond its bound at " << worstAt;
    }
}

// 20000 groups of four give 80000 random inputs per row, from a fixed seed so a failure repeats on
// every run.
TEST(FastMath, FourAtATimeGiveExactlyTheSameResultAsOneAtATime)
{
    std::mt19937 random(7);
    for (const auto& a : approximations())
    {
        // Draws from [low, high); the sweep above already covers the high end itself.
        std::uniform_real_distribution<float> values(a.low, a.high);
        int different = 0;
        for (int i = 0; i < 20000; ++i)
        {
            float x[4];
            for (auto& value : x)
                value = values(random);
            float y[4];
            a.four(Float4::load(x)).store(y);
            for (int lane = 0; lane < 4; ++lane)
            {
                const float one = a.one(x[lane]);
                // Compares bits rather than using ==, so a 0.0 against -0.0 mismatch counts as a
                // difference, and matching NaNs count as equal.
                different += std::memcmp(&one, &y[lane], sizeof one) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(different, 0) << a.name;
    }
}

TEST(FastMath, NotANumberPassesThroughAndTheEdgesHold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& a : approximations())
    {
        // The row's name alone decides which rows skip the NaN expectation, so a power row whose
        // name stops starting with "x^" would be expected to return NaN.
        const bool power = std::string(a.name).rfind("x^", 0) == 0; // NaN counts as a base below 0
        EXPECT_EQ(std::isnan(a.one(nan)), !power) << a.name;
    }

    // Exact equality at these points holds each approximation to the true value where the true
    // value is representable: a whole or half cycle, a quarter cycle, and powers of two.
    EXPECT_EQ(fm::sinCosCycles(0.0f).cosine, 1.0f);
    EXPECT_EQ(fm::sinCosCycles(0.5f).cosine, -1.0f);
    EXPECT_EQ(fm::sinCycles(0.0f), 0.0f);
    EXPECT_EQ(fm::sinCycles(0.25f), 1.0f);
    EXPECT_EQ(fm::sinCycles(-0.25f), -1.0f);
    EXPECT_EQ(fm::exp2(0.0f), 1.0f);
    EXPECT_EQ(fm::exp2(10.0f), 1024.0f);
    EXPECT_EQ(fm::tanh(20.0f), 1.0f) << "beyond 9.1 the curve is flat";
    EXPECT_EQ(fm::tanh(-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ(fm::tanh(0.0f), 0.0f);
    EXPECT_EQ(fm::pow(0.0f, 1.3f), 0.0f);
    EXPECT_EQ(fm::pow(-0.5f, 1.3f), 0.0f) << "a base below 0 counts as 0";
    // Only this case allows a tolerance; 1e-7 is under one float step just below 1.
    EXPECT_NEAR(fm::pow(1.0f, 1.3f), 1.0f, 1e-7f);
}
