/*
 * Checks the pure maths behind the motion displays, each test a table of inputs run through one
 * function and compared within a small tolerance. The functions are the wave shapes, the bend and
 * bias shaping, the one-cycle preview curve and its smoothing, the running-phase marker, the
 * display geometry and curve height, the caption texts, and the rolling sample history. The tests
 * build on each other in the same way the functions do: shapeValue feeds bendValue, both feed
 * previewValue, and previewCurve and liveMarker are checked against previewValue itself.
 */
#include "editor/pages/MotionDisplayMaths.h"

#include <cmath>
#include <gtest/gtest.h>

namespace md = motiondisplay;

namespace
{
// Shape indices as the functions take them; the tests also pass indices below Sine and above
// Stepped to show how those are read.
constexpr int sine = 0, triangle = 1, saw = 2, stepped = 3;
} // namespace

// Phase wraps into one cycle (1.25 and -0.75 both read as 0.25), any negative index reads as Sine,
// and the shapes span 0 to 1 here: Sine is 0.5 + 0.5 sin(2πt), Triangle climbs from 0 at t = 0 to
// 1 at t = 0.5, and Saw is the fractional phase, so -0.25 gives 0.75.
TEST(MotionDisplayMaths, ShapesOverOneCycleWithOutOfRangeIndices)
{
    struct Case
    {
        int shape;
        float t, expected;
    };
    // The Stepped cases fit a sine held over sixteenths of a cycle: t = 0.1 is in step 1 (0.1 × 16
    // = 1.6), giving this value, while 0.28 and 0.3124 both fall in step 4 (4.48 and 4.998), the
    // sine's top of 1.
    const float stepOne = 0.5f + 0.5f * std::sin(juce::MathConstants<float>::twoPi / 16.0f);
    const Case cases[] = {
        {sine, 0.0f, 0.5f},       {sine, 0.25f, 1.0f},       {sine, 0.75f, 0.0f},
        {sine, 1.25f, 1.0f},      {sine, -0.75f, 1.0f},      {-1, 0.25f, 1.0f}, // nothing selected
        {-7, 0.75f, 0.0f},        {triangle, 0.0f, 0.0f},    {triangle, 0.25f, 0.5f},
        {triangle, 0.5f, 1.0f},   {triangle, 0.875f, 0.25f}, {saw, 0.3f, 0.3f},
        {saw, 1.3f, 0.3f},        {saw, -0.25f, 0.75f},      {stepped, 0.03f, 0.5f},
        {stepped, 0.1f, stepOne}, {stepped, 0.28f, 1.0f},    {stepped, 0.3124f, 1.0f},
        {4, 0.1f, stepOne},       {99, 0.28f, 1.0f}, // any index above Stepped holds steps too
    };
    for (const auto& c : cases)
        EXPECT_NEAR(md::shapeValue(c.shape, c.t), c.expected, 1.0e-5f)
            << "shape " << c.shape << " at " << c.t;
}

// The cases fit this rule: above 0.5 the bend raises u to the power 1 + 8 × (bend - 0.5), and
// below 0.5 it mirrors that as 1 - (1 - u) to the same kind of power. So bend 1 on u = 0.5 gives
// 0.5^5 = 0.03125, bend 0.75 on u = 0.25 gives 0.25^3 = 0.015625, and bend 0 gives 1 - 0.5^5 =
// 0.96875.
TEST(MotionDisplayMaths, BendLeavesTheMiddleAloneAndLeansEitherWay)
{
    struct Case
    {
        float u, bend, expected;
    };
    // A bend within 0.0004 of the middle leaves u as it is, while 0.0006 off already bends it,
    // with an exponent of 1 + 4 × 0.0012.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f},
        {0.5f, 0.5004f, 0.5f}, // inside the dead zone on both sides
        {0.5f, 0.4996f, 0.5f},
        {0.5f, 0.5006f, std::pow(0.5f, 1.0f + 4.0f * 0.0012f)},
        {0.5f, 0.4994f, 1.0f - std::pow(0.5f, 1.0f + 4.0f * 0.0012f)},
        {0.5f, 1.0f, 0.03125f},
        {0.5f, 0.0f, 0.96875f},
        {0.25f, 0.75f, 0.015625f},
        {0.0f, 1.0f, 0.0f},
        {1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(md::bendValue(c.u, c.bend), c.expected, 2.0e-5f) << c.u << " bent by " << c.bend;
}

// With bend neutral the shape is stretched to -1..1 and shifted by (bias - 0.5) × 1.2, then
// clamped. For example, sine at t = 0.75 with bias 1 is -1 + 0.6 = -0.4, and at t = 0.25 it is
// 1.6, held at +1.
TEST(MotionDisplayMaths, BiasMovesTheCurveByUpToSixTenthsBeforeTheClamp)
{
    struct Case
    {
        float t, bias, expected;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 0.0f},   {0.25f, 0.5f, 1.0f}, {0.75f, 0.5f, -1.0f},
        {0.0f, 1.0f, 0.6f},   {0.25f, 1.0f, 1.0f}, // 1.6 runs flat at +1
        {0.75f, 1.0f, -0.4f}, {0.0f, 0.0f, -0.6f}, {0.75f, 0.0f, -1.0f},
        {0.0f, 2.0f, 0.6f}, // out-of-range bias is clamped first
    };
    for (const auto& c : cases)
        EXPECT_NEAR(md::previewValue(sine, c.t, 0.5f, c.bias), c.expected, 1.0e-5f)
            << "sine at " << c.t << " with bias " << c.bias;
}

// Point j of the preview is the shape at phase + j/191. The last point, index 191, therefore lands
// exactly one whole cycle after the first, and both ends sit on the sine's top here.
TEST(MotionDisplayMaths, PreviewCurveShowsOneCycleFromThePhaseOffset)
{
    const auto raw = md::previewCurve(sine, 0.25f, 0.0f, 0.5f, 0.5f);
    for (std::size_t j = 0; j < raw.size(); ++j)
    {
        const float t = 0.25f + static_cast<float>(j) / 191.0f;
        ASSERT_NEAR(raw[j], md::previewValue(sine, t, 0.5f, 0.5f), 1.0e-6f) << "point " << j;
    }
    EXPECT_NEAR(raw.front(), 1.0f, 1.0e-5f); // a quarter cycle in: the sine's top
    EXPECT_NEAR(raw.back(), 1.0f, 1.0e-5f);  // and one whole cycle later

    // A phase beyond the knob's range is taken as the end of it.
    EXPECT_EQ(md::previewCurve(saw, 1.5f, 0.0f, 0.5f, 0.5f), md::previewCurve(saw, 1.0f, 0.0f, 0.5f, 0.5f));
}

// With smoothing on, the first point still equals the raw value, so the lag builds up across the
// cycle rather than starting from zero.
TEST(MotionDisplayMaths, SmoothingLagsBehindTheRawShapeFromTheSameStart)
{
    const float phase = 0.1f, bend = 0.3f, bias = 0.6f;
    const auto lagging = md::previewCurve(triangle, phase, 1.0f, bend, bias);
    EXPECT_FLOAT_EQ(lagging.front(), md::previewValue(triangle, phase, bend, bias));

    // Full smoothing follows 0.14 of the way to the raw value at each point.
    float z = lagging.front();
    float largestLag = 0.0f;
    // This replays a one-pole follower with coefficient 0.14 from the first point. A largest lag
    // above 0.1 shows the smoothing makes a visible difference to the drawn curve.
    for (std::size_t j = 1; j < lagging.size(); ++j)
    {
        const float v = md::previewValue(triangle, phase + static_cast<float>(j) / 191.0f, bend, bias);
        z += (v - z) * 0.14f;
        ASSERT_NEAR(lagging[j], z, 1.0e-5f) << "point " << j;
        largestLag = std::max(largestLag, std::abs(v - lagging[j]));
    }
    EXPECT_GT(largestLag, 0.1f);

    // Half smoothing lies between the two.
    const auto raw = md::previewCurve(triangle, phase, 0.0f, bend, bias);
    const auto half = md::previewCurve(triangle, phase, 0.5f, bend, bias);
    EXPECT_LT(std::abs(half[40] - raw[40]), std::abs(lagging[40] - raw[40]));
    EXPECT_GT(std::abs(half[40] - raw[40]), 0.0f);
}

// The marker's position is the running phase wrapped into 0..1, so 1.25 and -0.75 both sit at
// 0.25. Its value is the preview curve read at the phase offset plus that position.
TEST(MotionDisplayMaths, MarkerSitsOnTheUnsmoothedCurveAtTheRunningPhase)
{
    struct Case
    {
        float livePhase, position;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {1.25f, 0.25f}, {-0.75f, 0.25f}, {0.999f, 0.999f}};
    for (const auto& c : cases)
    {
        const auto marker = md::liveMarker(sine, c.livePhase, 0.25f, 0.5f, 0.5f);
        EXPECT_NEAR(marker.position, c.position, 1.0e-5f) << c.livePhase;
        // The phase offset shifts the curve under the marker, not the marker.
        EXPECT_NEAR(marker.value, md::previewValue(sine, 0.25f + c.position, 0.5f, 0.5f), 1.0e-5f)
            << c.livePhase;
    }
    // Running phase 0.25 plus offset 0.25 reads the sine at 0.5, which is 0.
    EXPECT_NEAR(md::liveMarker(sine, 0.25f, 0.25f, 0.5f, 0.5f).value, 0.0f, 1.0e-5f);
    // Saw at 0.5 with full bend and full bias gives 2 × 0.5^5 - 1 + 0.6 = -0.3375, which the clamp
    // leaves alone.
    EXPECT_NEAR(md::liveMarker(saw, 0.5f, 0.0f, 1.0f, 1.0f).value,
                juce::jlimit(-1.0f, 1.0f, 2.0f * std::pow(0.5f, 5.0f) - 1.0f + 0.6f), 1.0e-5f);
}

// Worked through the first case: the label strip is inset 10 at the sides (x 340, width 215), 16
// tall, with its bottom 7 above the area's bottom (137 = 144 - 7). The graph is 2 further in on
// each side (x 342, width 211), its top is 9 below the area's top (73), and it ends 2 above the
// strip (119).
TEST(MotionDisplayMaths, DisplayGeometryKeepsALabelStripUnderTheGraph)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int inset;
        juce::Rectangle<int> labelStrip;
        juce::Rectangle<float> graph;
    };
    // In every case the graph's top is 9 below the area's top, whatever the inset.
    const Case cases[] = {
        {{330, 64, 235, 80}, 10, {340, 121, 215, 16}, {342.0f, 73.0f, 211.0f, 46.0f}},
        {{468, 431, 324, 72}, 9, {477, 480, 306, 16}, {479.0f, 440.0f, 302.0f, 38.0f}},
        {{282, 435, 138, 227}, 10, {292, 639, 118, 16}, {294.0f, 444.0f, 114.0f, 193.0f}},
        // Too small for a graph: the label strip takes what there is.
        {{0, 0, 30, 24}, 10, {10, 7, 10, 10}, {12.0f, 9.0f, 6.0f, 0.0f}},
        {{0, 0, 12, 10}, 10, {10, 7, 0, 0}, {12.0f, 9.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        const auto geometry = md::displayGeometry(c.area, c.inset);
        EXPECT_EQ(geometry.labelStrip, c.labelStrip) << c.area.toString();
        EXPECT_EQ(geometry.graph, c.graph) << c.area.toString();
        EXPECT_FLOAT_EQ(geometry.middleY, c.graph.getCentreY()) << c.area.toString();
        // The frame is the whole area less one pixel on the right and bottom, shifted by half a
        // pixel.
        EXPECT_EQ(geometry.frame, c.area.toFloat().withTrimmedRight(1.0f).withTrimmedBottom(1.0f) +
                                      juce::Point<float>(0.5f, 0.5f));
    }

    const auto geometry = md::displayGeometry({330, 64, 235, 80}, 10);
    // The middle is 96 (73 + 46 / 2), and a value of 1 rises 0.43 of the graph's height above it.
    // The third argument scales that swing: 0.5 halves it, and 0 pins the curve to the middle.
    // Leaving the argument out matches a scale of 1.
    EXPECT_FLOAT_EQ(md::curveY(geometry, 1.0f), 96.0f - 0.43f * 46.0f);
    EXPECT_FLOAT_EQ(md::curveY(geometry, -1.0f, 0.5f), 96.0f + 0.5f * 0.43f * 46.0f);
    EXPECT_FLOAT_EQ(md::curveY(geometry, 1.0f, 0.0f), 96.0f);
}

// Out-of-range shape indices name their shape as shapeValue reads them, -1 as SINE and 9 as
// STEPPED. Depth is shown as a whole percentage.
TEST(MotionDisplayMaths, CaptionTexts)
{
    struct LfoCase
    {
        const char* name;
        int shape;
        float depth;
        const char* expected;
    };
    const LfoCase lfoCases[] = {
        {"LFO 1", sine, 0.1f, "LFO 1 / SINE / AMP 10%"},
        {"LFO 2", -1, 0.0f, "LFO 2 / SINE / AMP 0%"},
        {"LFO 3", triangle, 1.0f, "LFO 3 / TRIANGLE / AMP 100%"},
        {"LFO 1", saw, 0.125f, "LFO 1 / SAW / AMP 12%"}, // halves to even
        {"LFO 2", stepped, 0.555f, "LFO 2 / STEPPED / AMP 56%"},
        {"LFO 3", 9, 0.03f, "LFO 3 / STEPPED / AMP 3%"},
    };
    for (const auto& c : lfoCases)
        EXPECT_EQ(md::lfoCaption(c.name, c.shape, c.depth), c.expected);

    struct RandomCase
    {
        float value;
        const char* expected;
    };
    // Random captions carry a sign except at zero, so -0.004 rounds to 0% with no minus.
    const RandomCase randomCases[] = {
        {0.424f, "RANDOM 1 / LIVE +42%"}, {-0.004f, "RANDOM 1 / LIVE 0%"}, {-0.17f, "RANDOM 1 / LIVE -17%"},
        {0.0f, "RANDOM 1 / LIVE 0%"},     {1.0f, "RANDOM 1 / LIVE +100%"}, {-1.0f, "RANDOM 1 / LIVE -100%"},
    };
    for (const auto& c : randomCases)
        EXPECT_EQ(md::randomCaption("RANDOM 1", c.value), c.expected) << c.value;
}

// Pushing 1 to 100 leaves 5 in front, so the history holds the newest 96 samples, oldest first,
// each one later than the last.
TEST(MotionDisplayMaths, HistoryDropsTheOldestSample)
{
    md::History history{};
    for (int i = 1; i <= 100; ++i)
        md::pushHistory(history, static_cast<float>(i));
    EXPECT_EQ(history.front(), 5.0f);
    EXPECT_EQ(history.back(), 100.0f);
    for (std::size_t j = 1; j < history.size(); ++j)
        ASSERT_EQ(history[j], history[j - 1] + 1.0f);
}
