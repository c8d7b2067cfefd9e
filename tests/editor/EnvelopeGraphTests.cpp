/*
 * Tests the editor's ADSR envelope graph. It checks the maths that turns stage times into widths
 * and inverts them, the cubic Bézier points, the geometry built from the four stage parameters,
 * and hit-testing of handles and stage curves. It checks drag behaviour: one host gesture per
 * drag, sustain set by height, and time handles held within margins and the parameter's range. It
 * also checks that ids built by the caller are kept, that live markers appear while a note plays,
 * and that a graph reused between paints draws changes exactly as a new graph does. AmpGraph pairs
 * a processor with an amp-envelope graph at the Env page's size. handleOf and stageIds map each
 * drag target to its handle point and parameter id.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PlayingProcessor.h"

#include <cmath>
#include <functional>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using Graph = Editor::EnvelopeGraph;
using Target = Graph::DragTarget;
using Access = TalvaneVeskEditorTestAccess;
using Point = juce::Point<float>;

// The amp envelope's graph, alone on a processor, at the Env page's size.
struct AmpGraph
{
    // Declared before graph, because members are built in declaration order and graph's
    // initializer calls make, which uses the processor.
    TalvaneVeskAudioProcessor processor;
    // Built by make in the member initializer, before the constructor body sets its bounds and
    // stage values.
    std::unique_ptr<Graph> graph = make(Graph::Source::Amp);

    explicit AmpGraph(int width = 542, int height = 128)
    {
        graph->setBounds(0, 0, width, height);
        // Default stages for the tests: attack 0.2, decay 0.5, sustain 0.6 and release 1.2, in the
        // parameters' plain units.
        setStages(0.2f, 0.5f, 0.6f, 1.2f);
    }

    // Builds another graph of the given source on the fixture's own processor, with the same four
    // amp-stage ids. Several graphs can therefore watch one set of parameters.
    std::unique_ptr<Graph> make(Graph::Source source)
    {
        return std::make_unique<Graph>(processor, "AMP ENV", juce::Colour(220, 226, 240), source,
                                       "mainAttack", "envAmpDecay", "envAmpSustain", "mainRelease");
    }

    // Values are written in plain, unnormalised units, the same units the geometry reports back as
    // attack, decay, sustain and release.
    void setStages(float attack, float decay, float sustain, float release)
    {
        editortest::setPlainValue(processor, "mainAttack", attack);
        editortest::setPlainValue(processor, "envAmpDecay", decay);
        editortest::setPlainValue(processor, "envAmpSustain", sustain);
        editortest::setPlainValue(processor, "mainRelease", release);
    }

    float value(const char* id) const { return editortest::plainValue(processor, id); }
    // Recomputed from the current parameter values and bounds on each call, so a copy taken before
    // a drag still holds the old positions.
    Graph::GraphGeometry geometry() const { return graph->createGeometry(); }
};

// Indexed by the target's enum value minus one (see the tests below), so Attack through Release
// map to 0 through 3.
const char* const stageIds[] = {"mainAttack", "envAmpDecay", "envAmpSustain", "mainRelease"};

// The handle of each stage is that stage's end point. None gives the default point.
Point handleOf(const Graph::GraphGeometry& g, Target target)
{
    switch (target)
    {
    case Target::Attack:
        return g.attackEnd;
    case Target::Decay:
        return g.decayEnd;
    case Target::Sustain:
        return g.sustainEnd;
    case Target::Release:
        return g.releaseEnd;
    case Target::None:
        break;
    }
    return {};
}
} // namespace

// timeWeight never falls below 0.18, even for zero or negative times. secondsFromTimeWeight
// returns 0 at or below 0.18. Between 1 ms and 45 s the pair round-trips within one part in ten
// thousand.
TEST(EnvelopeGraphMaths, TimeWeightAndItsInverseRoundTrip)
{
    EXPECT_FLOAT_EQ(Graph::timeWeight(0.0f), 0.18f);
    EXPECT_FLOAT_EQ(Graph::timeWeight(-3.0f), 0.18f);
    EXPECT_FLOAT_EQ(Graph::timeWeight(1.0f), std::log(2.8f) + 0.18f);
    EXPECT_EQ(Graph::secondsFromTimeWeight(0.18f), 0.0f);
    EXPECT_EQ(Graph::secondsFromTimeWeight(-1.0f), 0.0f);

    for (const float seconds : {0.001f, 0.05f, 0.3f, 1.0f, 1.5f, 10.0f, 45.0f})
        EXPECT_NEAR(Graph::secondsFromTimeWeight(Graph::timeWeight(seconds)), seconds, seconds * 1.0e-4f)
            << seconds;

    // Longer times take more room, but less than in proportion.
    EXPECT_LT(Graph::timeWeight(0.1f), Graph::timeWeight(1.0f));
    // The weight grows less than linearly: 10 s takes under ten times the room of 1 s.
    EXPECT_LT(Graph::timeWeight(10.0f) / Graph::timeWeight(1.0f), 10.0f);
}

// cubicPoint clamps t to 0..1, so t below 0 gives p0 and above 1 gives p3.
TEST(EnvelopeGraphMaths, CubicPointHoldsItsEndsBeyondTheCurve)
{
    const Point p0{0.0f, 0.0f}, p1{10.0f, 0.0f}, p2{20.0f, 30.0f}, p3{40.0f, 30.0f};
    EXPECT_EQ(Graph::cubicPoint(p0, p1, p2, p3, 0.0f), p0);
    EXPECT_EQ(Graph::cubicPoint(p0, p1, p2, p3, 1.0f), p3);
    EXPECT_EQ(Graph::cubicPoint(p0, p1, p2, p3, -0.5f), p0);
    EXPECT_EQ(Graph::cubicPoint(p0, p1, p2, p3, 1.5f), p3);
    // At the middle: (p0 + 3 p1 + 3 p2 + p3) / 8.
    const auto middle = Graph::cubicPoint(p0, p1, p2, p3, 0.5f);
    // For example, x = (0 + 30 + 60 + 40) / 8 = 16.25 and y = (0 + 0 + 90 + 30) / 8 = 15.
    EXPECT_FLOAT_EQ(middle.x, (0.0f + 30.0f + 60.0f + 40.0f) / 8.0f);
    EXPECT_FLOAT_EQ(middle.y, (0.0f + 0.0f + 90.0f + 30.0f) / 8.0f);
}

// At 542 by 128 px, the outline is inset by half a pixel. The plot is 505 by 76 px with its
// top-left corner at (18.5, 15.5), and an 18 px label row starts 8 px below it. The plot's width
// is shared out in proportion to the attack, decay and release weights plus a fixed 1.15 for
// sustain.
TEST(EnvelopeGraph, GeometryGivesEachStageRoomByItsTimeWeight)
{
    AmpGraph fixture;
    const auto g = fixture.geometry();

    EXPECT_EQ(g.bounds, juce::Rectangle<float>(0.5f, 0.5f, 541.0f, 127.0f));
    EXPECT_EQ(g.plot, juce::Rectangle<float>(18.5f, 15.5f, 505.0f, 76.0f));
    EXPECT_EQ(g.labels, juce::Rectangle<float>(18.5f, 99.5f, 505.0f, 18.0f));

    const float wA = Graph::timeWeight(0.2f), wD = Graph::timeWeight(0.5f), wR = Graph::timeWeight(1.2f);
    // Pixels per unit of weight: the plot width divided by the sum of the four weights.
    const float pixelsPerWeight = 505.0f / (wA + wD + 1.15f + wR);
    EXPECT_FLOAT_EQ(g.startX, 18.5f);
    EXPECT_NEAR(g.attackX - g.startX, wA * pixelsPerWeight, 0.01f);
    EXPECT_NEAR(g.decayX - g.attackX, wD * pixelsPerWeight, 0.01f);
    EXPECT_NEAR(g.sustainX - g.decayX, 1.15f * pixelsPerWeight, 0.01f);
    EXPECT_NEAR(g.endX - g.sustainX, wR * pixelsPerWeight, 0.01f);
    // The last stage ends at the plot's right edge: 18.5 + 505 = 523.5.
    EXPECT_FLOAT_EQ(g.endX, 523.5f);
    EXPECT_FLOAT_EQ(g.topY, 15.5f);
    EXPECT_FLOAT_EQ(g.baseY, 91.5f);
    // Sustain height is measured up from the base: 91.5 - 0.6 * 76 = 45.9.
    EXPECT_NEAR(g.sustainY, 91.5f - 0.6f * 76.0f, 0.01f);
    EXPECT_EQ(g.attackStart, Point(g.startX, g.baseY));
    EXPECT_EQ(g.attackEnd, Point(g.attackX, g.topY));
    EXPECT_EQ(g.decayEnd, Point(g.decayX, g.sustainY));
    EXPECT_EQ(g.sustainEnd, Point(g.sustainX, g.sustainY));
    EXPECT_EQ(g.releaseEnd, Point(g.endX, g.baseY));

    // A stored time of 0 is drawn as a millisecond; sustain at its ends reaches the plot's edges.
    fixture.setStages(0.0f, 0.0f, 1.0f, 0.0f);
    const auto shortest = fixture.geometry();
    EXPECT_FLOAT_EQ(shortest.attack, 0.001f);
    EXPECT_FLOAT_EQ(shortest.decay, 0.001f);
    EXPECT_FLOAT_EQ(shortest.release, 0.001f);
    EXPECT_FLOAT_EQ(shortest.sustainY, shortest.topY);
    fixture.setStages(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(fixture.geometry().sustainY, shortest.baseY);
}

// At every size down to nothing the graph paints only inside itself, asserts nothing and offers
// nothing to drag where its plot has no room.
TEST(EnvelopeGraph, SmallSizesPaintOnlyInsideAndOfferNoTargetWithoutAPlot)
{
    struct Case
    {
        int width, height;
        bool hasPlot;
    };
    // Only 80 by 60 and 542 by 128 leave room for a plot. 200 by 40 is too low and 30 by 60 too
    // narrow.
    const Case cases[] = {{0, 0, false},   {1, 1, false},    {2, 2, false},  {10, 10, false},
                          {30, 60, false}, {200, 40, false}, {80, 60, true}, {542, 128, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        AmpGraph fixture(c.width, c.height);
        // Counts gesture begins, gesture ends and value changes on the attack parameter, so a drag
        // that writes anything shows up.
        editortest::GestureCounter attack(*fixture.processor.apvts.getParameter("mainAttack"));

        juce::Component parent;
        parent.setSize(c.width + 40, c.height + 40);
        // The empty parent is rendered before the graph is added, so any pixel that differs
        // afterwards was painted by the graph.
        const auto empty = editortest::render(parent);
        fixture.graph->setTopLeftPosition(20, 20);
        parent.addAndMakeVisible(*fixture.graph);
        const auto picture = editortest::render(parent);
        // Only differences outside the graph's own rectangle, 20 px in from the parent's corner,
        // count against it.
        EXPECT_EQ(editortest::differingPixels(picture, empty, {20, 20, c.width, c.height}).outside, 0);

        bool anyTarget = false;
        const auto geometry = fixture.geometry();
        // Probes every whole point from 4 px outside the graph on each side, so a target offered
        // just beyond the edges would also be found.
        for (float y = -4.0f; y <= static_cast<float>(c.height) + 4.0f; y += 1.0f)
            for (float x = -4.0f; x <= static_cast<float>(c.width) + 4.0f; x += 1.0f)
                anyTarget = anyTarget || fixture.graph->findDragTarget({x, y}, geometry) != Target::None;
        EXPECT_EQ(anyTarget, c.hasPlot);

        if (!c.hasPlot)
        {
            const Point middle(static_cast<float>(c.width) / 2.0f, static_cast<float>(c.height) / 2.0f);
            editortest::drag(*fixture.graph, middle, middle + Point(30.0f, 30.0f));
            EXPECT_EQ(attack.begins, 0);
            EXPECT_EQ(attack.valueChanges, 0);
        }
        parent.removeChildComponent(fixture.graph.get());
    }
}

// A handle wins within 15 px, which is why 15 px below S still hits Sustain. A stage curve is hit
// within 12 px, but not at 13 px. Points near neither give None.
TEST(EnvelopeGraph, HitTestPrefersHandlesThenTheNearestStage)
{
    AmpGraph fixture;
    const auto g = fixture.geometry();
    const auto sustainMiddle = (g.decayEnd + g.sustainEnd) * 0.5f;
    const auto attackMiddle =
        Graph::cubicPoint(g.attackStart, g.attackControl1, g.attackControl2, g.attackEnd, 0.5f);
    const auto releaseMiddle =
        Graph::cubicPoint(g.sustainEnd, g.releaseControl1, g.releaseControl2, g.releaseEnd, 0.5f);

    struct Case
    {
        const char* what;
        Point position;
        Target expected;
    };
    const Case cases[] = {
        {"on A", g.attackEnd, Target::Attack},
        {"on D", g.decayEnd, Target::Decay},
        {"on S", g.sustainEnd, Target::Sustain},
        {"on R", g.releaseEnd, Target::Release},
        {"15 px below S", g.sustainEnd + Point(0.0f, 15.0f), Target::Sustain},
        {"12 px below the sustain segment", sustainMiddle + Point(0.0f, 12.0f), Target::Sustain},
        {"13 px below the sustain segment", sustainMiddle + Point(0.0f, 13.0f), Target::None},
        {"beside the attack curve", attackMiddle + Point(4.0f, 0.0f), Target::Attack},
        {"on the release curve", releaseMiddle, Target::Release},
        {"far from everything", {g.plot.getX() + 2.0f, g.plot.getY() + 2.0f}, Target::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixture.graph->findDragTarget(c.position, g), c.expected) << c.what;

    // Equally near handles: the earlier one. A and D 10 px apart on the top line.
    Graph::GraphGeometry tied;
    // The chained assignments give equal bounds and plot, and control points placed on the curve
    // ends make every stage a straight line.
    tied.bounds = tied.plot = {0.0f, 0.0f, 200.0f, 100.0f};
    tied.attackStart = tied.attackControl1 = {0.0f, 100.0f};
    tied.attackControl2 = tied.attackEnd = tied.decayControl1 = {40.0f, 0.0f};
    tied.decayControl2 = tied.decayEnd = {50.0f, 0.0f};
    tied.sustainEnd = tied.releaseControl1 = {150.0f, 0.0f};
    tied.releaseControl2 = tied.releaseEnd = {200.0f, 100.0f};
    // A at (40, 0) and D at (50, 0): x 45 is 5 px from both and goes to the earlier, Attack; x
    // 45.5 is nearer D.
    EXPECT_EQ(fixture.graph->findDragTarget({45.0f, 0.0f}, tied), Target::Attack);
    EXPECT_EQ(fixture.graph->findDragTarget({45.5f, 0.0f}, tied), Target::Decay);

    // Equally near stages: the earlier one. The sustain segment meets a straight release falling
    // from (150, 60); (139, 71) is 11 px from both and more than 15 px from the S handle.
    tied.decayControl2 = tied.decayEnd = {50.0f, 60.0f};
    tied.sustainEnd = tied.releaseControl1 = {150.0f, 60.0f};
    tied.releaseControl2 = tied.releaseEnd = {150.0f, 100.0f};
    // The sustain line runs at y 60 and the release falls straight down at x 150. The point (139,
    // 71) is 11 px from each, and sqrt(11² + 11²) ≈ 15.56 px from the S handle at (150, 60), so no
    // handle catches it. The earlier stage, Sustain, wins; at x 139.5 the release is 10.5 px away
    // and wins.
    EXPECT_EQ(fixture.graph->findDragTarget({139.0f, 71.0f}, tied), Target::Sustain);
    EXPECT_EQ(fixture.graph->findDragTarget({139.5f, 71.0f}, tied), Target::Release);
}

// A decay drag ends in four ways: release inside, release far outside the graph, destruction of
// the graph mid-drag, or a second press mid-drag. Each must give the decay parameter exactly one
// gesture begin and one end, with at least one value change between, and leave attack untouched.
TEST(EnvelopeGraph, EveryDragIsOneHostGesture)
{
    enum class Ending
    {
        releaseInside,
        releaseOutside,
        destroyedMidDrag,
        secondPressMidDrag
    };
    for (const auto ending : {Ending::releaseInside, Ending::releaseOutside, Ending::destroyedMidDrag,
                              Ending::secondPressMidDrag})
    {
        SCOPED_TRACE(static_cast<int>(ending));
        AmpGraph fixture;
        auto& parameter = *fixture.processor.apvts.getParameter("envAmpDecay");
        editortest::GestureCounter decay(parameter);
        editortest::GestureCounter attack(*fixture.processor.apvts.getParameter("mainAttack"));
        auto& graph = *fixture.graph;
        const auto from = fixture.geometry().decayEnd;

        graph.mouseDown(editortest::mouseEvent(graph, from, from));
        EXPECT_EQ(Access::dragTarget(graph), Target::Decay);
        graph.mouseDrag(editortest::mouseEvent(graph, from + Point(30.0f, 0.0f), from, true));
        if (ending == Ending::secondPressMidDrag)
        {
            const auto attackHandle = fixture.geometry().attackEnd;
            // A second press on the attack handle during the drag must keep the decay target, so
            // no attack gesture begins.
            graph.mouseDown(editortest::mouseEvent(graph, attackHandle, attackHandle));
            EXPECT_EQ(Access::dragTarget(graph), Target::Decay);
        }
        if (ending == Ending::destroyedMidDrag)
            fixture.graph.reset();
        else
        {
            const Point release =
                ending == Ending::releaseOutside ? Point(900.0f, -300.0f) : from + Point(40.0f, 0.0f);
            graph.mouseUp(editortest::mouseEvent(graph, release, from, true, {}));
            EXPECT_EQ(Access::dragTarget(graph), Target::None);
        }

        EXPECT_EQ(decay.begins, 1);
        EXPECT_EQ(decay.ends, 1);
        EXPECT_GT(decay.valueChanges, 0);
        EXPECT_EQ(attack.begins, 0);
        EXPECT_EQ(attack.valueChanges, 0);
    }
}

// Pressing a handle begins its parameter's gesture but writes no value until the pointer moves.
// The pressed handle also becomes the hover target.
TEST(EnvelopeGraph, APressAloneWritesNothing)
{
    for (const auto target : {Target::Attack, Target::Decay, Target::Sustain, Target::Release})
    {
        AmpGraph fixture;
        const auto handle = handleOf(fixture.geometry(), target);
        const auto* id = stageIds[static_cast<int>(target) - 1];
        const float before = fixture.value(id);
        editortest::GestureCounter counter(*fixture.processor.apvts.getParameter(id));

        fixture.graph->mouseDown(editortest::mouseEvent(*fixture.graph, handle, handle));
        EXPECT_EQ(counter.begins, 1) << id;
        EXPECT_EQ(counter.valueChanges, 0) << id;
        EXPECT_EQ(fixture.value(id), before) << id;
        EXPECT_EQ(Access::hoverTarget(*fixture.graph), target);
    }
}

TEST(EnvelopeGraph, SustainFollowsThePointerHeightWithinZeroToOne)
{
    struct Case
    {
        float y; // in plot heights from the plot top
        float expected;
    };
    // Sustain follows 1 minus the pointer's depth in plot heights, clamped to 0..1. A depth of
    // 0.25 gives 0.75, the bottom edge gives 0, and points far below or above give 0 and 1.
    for (const auto& c : {Case{4.0f, 0.0f}, Case{-3.0f, 1.0f}, Case{0.25f, 0.75f}, Case{1.0f, 0.0f}})
    {
        AmpGraph fixture;
        const auto g = fixture.geometry();
        // The pointer also moves 25 px right. The checks below show this changes no time stage.
        const Point to{g.sustainEnd.x + 25.0f, g.plot.getY() + c.y * g.plot.getHeight()};
        editortest::drag(*fixture.graph, g.sustainEnd, to);
        EXPECT_NEAR(fixture.value("envAmpSustain"), c.expected, 0.0015f) << c.y;
        EXPECT_FLOAT_EQ(fixture.value("mainAttack"), 0.2f);
        EXPECT_FLOAT_EQ(fixture.value("envAmpDecay"), 0.5f);
        EXPECT_FLOAT_EQ(fixture.value("mainRelease"), 1.2f);
    }
}

// The moved boundary lands where the pointer took it, but stops a margin short of its neighbour;
// where the parameter's range ends first, the value stops at the range's end. The other stages
// keep their values.
TEST(EnvelopeGraph, TimeHandlesMoveTheirBoundaryWithinMarginsAndRange)
{
    // A sentinel outside every expected value, marking cases checked by boundary position rather
    // than by value.
    constexpr float boundaryFollows = -1.0f;
    struct Case
    {
        const char* what;
        Target target;
        float offset;
        float expectedValue; // or boundaryFollows: the boundary lands at the pointer, within the margins
    };
    const Case cases[] = {
        {"attack a little right", Target::Attack, 20.0f, boundaryFollows},
        {"attack far right, stopped short of the decay", Target::Attack, 600.0f, boundaryFollows},
        {"attack far left", Target::Attack, -600.0f, 0.0f},
        {"decay a little left", Target::Decay, -15.0f, boundaryFollows},
        {"decay far right", Target::Decay, 600.0f, 1.0f},
        {"decay far left", Target::Decay, -600.0f, 0.0f},
        {"release start a little right", Target::Release, 30.0f, boundaryFollows},
        {"release start far left", Target::Release, -600.0f, 1.5f},
        {"release start far right", Target::Release, 600.0f, 0.0f},
    };
    // Decay is set to 0.1 rather than the default 0.5.
    const float stages[] = {0.2f, 0.1f, 0.6f, 1.2f};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AmpGraph fixture;
        fixture.setStages(stages[0], stages[1], stages[2], stages[3]);
        const auto s = fixture.geometry();
        const auto handle = handleOf(s, c.target);
        // Every drag also moves 40 px down, which a time handle must ignore.
        editortest::drag(*fixture.graph, handle, handle + Point(c.offset, 40.0f));

        const int moving = static_cast<int>(c.target) - 1;
        if (c.expectedValue == boundaryFollows)
        {
            const auto after = fixture.geometry();
            // The margin is 1.8% of the plot width but at least 7 px; at 505 px wide it is 9.09
            // px.
            const float margin = juce::jmax(0.018f * s.plot.getWidth(), 7.0f);
            // Each boundary is held between its neighbours less the margin: attack between start
            // and decay, decay between attack and sustain end, and the release start between decay
            // and the graph's end.
            float start = s.attackX, moved = after.attackX, lowest = s.startX + margin,
                  highest = s.decayX - margin;
            if (c.target == Target::Decay)
                start = s.decayX, moved = after.decayX, lowest = s.attackX + margin,
                highest = s.sustainX - margin;
            else if (c.target == Target::Release)
                start = s.sustainX, moved = after.sustainX, lowest = s.decayX + margin,
                highest = s.endX - margin;
            EXPECT_NEAR(moved, juce::jlimit(lowest, highest, start + c.offset), 0.5f);
        }
        else
            EXPECT_FLOAT_EQ(fixture.value(stageIds[moving]), c.expectedValue);

        // Only the dragged stage may change; the other three keep their set values exactly.
        for (int i = 0; i < 4; ++i)
        {
            if (i != moving)
            {
                EXPECT_FLOAT_EQ(fixture.value(stageIds[i]), stages[i]) << stageIds[i];
            }
        }
    }
}

// In a narrow graph the attack's two limits cross (its neighbours are closer than two margins):
// the lower limit is tested first, so a drag to the left ends on it and one to the right on the
// upper limit, which lies further left; no assertion fires.
TEST(EnvelopeGraph, CrossedLimitsTestTheLowerFirst)
{
    float draggedLeft = 0.0f, draggedRight = 0.0f;
    for (const float offset : {-300.0f, 300.0f})
    {
        // At 136 px wide the plot is 136 - 1 - 36 = 99 px, so the margin is max(1.78, 7) = 7 px.
        // With zero attack and decay, the attack's neighbours lie less than 14 px apart.
        AmpGraph fixture(136, 128);
        fixture.setStages(0.0f, 0.0f, 0.6f, 1.5f);
        const auto s = fixture.geometry();
        const float margin = 7.0f;
        // Confirms the limits really cross: the upper limit lies left of the lower one.
        ASSERT_LT(s.decayX - margin, s.startX + margin);
        editortest::drag(*fixture.graph, s.attackEnd, s.attackEnd + Point(offset, 0.0f));
        (offset < 0.0f ? draggedLeft : draggedRight) = fixture.value("mainAttack");
    }
    // The leftward drag stops on the lower limit and the rightward one on the upper limit, which
    // lies further left, so the leftward drag ends with the longer attack.
    EXPECT_GT(draggedLeft, draggedRight);
    EXPECT_GE(draggedRight, 0.0f);
}

TEST(EnvelopeGraph, ParameterIdsBuiltByTheCallerAreKept)
{
    TalvaneVeskAudioProcessor processor;
    // Each id is a temporary juce::String built at the call. The later lookups show the graph
    // still finds the parameters after those temporaries are gone.
    const auto stageId = [](const char* stage) { return juce::String("envBody") + stage; };
    Graph graph(processor, "BODY ENV", juce::Colour(174, 190, 220), Graph::Source::Body, stageId("Attack"),
                stageId("Decay"), stageId("Sustain"), stageId("Release"));
    graph.setBounds(0, 0, 542, 128);
    editortest::setPlainValue(processor, "envBodyAttack", 0.123f);
    editortest::setPlainValue(processor, "envBodyDecay", 0.456f);
    editortest::setPlainValue(processor, "envBodySustain", 0.25f);
    editortest::setPlainValue(processor, "envBodyRelease", 1.3f);

    const auto g = graph.createGeometry();
    EXPECT_FLOAT_EQ(g.attack, 0.123f);
    EXPECT_FLOAT_EQ(g.decay, 0.456f);
    EXPECT_FLOAT_EQ(g.sustain, 0.25f);
    EXPECT_FLOAT_EQ(g.release, 1.3f);
    EXPECT_EQ(graph.getParameterForTarget(Target::Release), processor.apvts.getParameter("envBodyRelease"));
    EXPECT_EQ(graph.getParameterForTarget(Target::None), nullptr);
    // An unknown id gives back the fallback.
    EXPECT_FLOAT_EQ(graph.getParameterValue("noSuchParameter", 0.77f), 0.77f);
}

// Idle, a voice graph and a motion graph of the same envelope look the same: no markers. A note
// puts a marker on each, which the pictures show.
TEST(EnvelopeGraph, LiveMarkersAppearWithANote)
{
    // Builds one voice graph and one motion graph over the same processor, so they show the same
    // envelope values.
    AmpGraph fixture;
    auto voiceGraph = fixture.make(Graph::Source::Amp);
    auto motionGraph = fixture.make(Graph::Source::MotionEnv1);
    for (auto* graph : {voiceGraph.get(), motionGraph.get()})
        graph->setBounds(0, 0, 542, 128);

    const auto voiceIdle = editortest::render(*voiceGraph);
    const auto motionIdle = editortest::render(*motionGraph);
    editortest::expectSamePicture(motionIdle, voiceIdle, "envelope-graph-idle");

    editortest::playNoteOn(fixture.processor);
    // The ASSERTs confirm the note started both the voice envelope and motion envelope 1, so the
    // picture checks below have something to show.
    ASSERT_TRUE(fixture.processor.getEnvelopeTelemetrySnapshot()[0].active);
    ASSERT_NE(fixture.processor.getMotionEnvelopeSnapshot().stage[0], 0);
    const auto voicePlaying = editortest::render(*voiceGraph);
    const auto motionPlaying = editortest::render(*motionGraph);
    editortest::expectDifferentPicture(voicePlaying, voiceIdle, "envelope-graph-voice-marker");
    editortest::expectDifferentPicture(motionPlaying, motionIdle, "envelope-graph-motion-marker");
    editortest::expectDifferentPicture(voicePlaying, motionPlaying, "envelope-graph-marker-kinds");

    // A motion graph whose envelope is idle draws none, whatever the voice does.
    auto idleMotionGraph = fixture.make(Graph::Source::MotionEnv4);
    idleMotionGraph->setBounds(0, 0, 542, 128);
    // Motion envelope 4 is disabled and one block is processed. The picture is compared only when
    // the snapshot reports stage 0 for that envelope.
    editortest::setPlainValue(fixture.processor, "modEnv4Enabled", 0.0f);
    editortest::playBlock(fixture.processor);
    if (fixture.processor.getMotionEnvelopeSnapshot().stage[3] == 0)
        editortest::expectSamePicture(editortest::render(*idleMotionGraph), motionIdle,
                                      "envelope-graph-motion-idle");
}

// The graph keeps its panel, curve and handles between paints: a changed stage value or handle
// highlight must show, exactly as a graph painted for the first time shows it.
TEST(EnvelopeGraph, ChangedValuesAndHighlightsRepaintTheKeptShape)
{
    AmpGraph fixture;
    // Builds a new graph on the fixture's processor at the same bounds, applies prepare to it and
    // renders it.
    const auto freshPicture = [&fixture](const std::function<void(Graph&)>& prepare)
    {
        auto fresh = fixture.make(Graph::Source::Amp);
        fresh->setBounds(fixture.graph->getBounds());
        prepare(*fresh);
        return editortest::render(*fresh);
    };
    const auto nothing = [](Graph&) {};
    editortest::expectSamePicture(editortest::render(*fixture.graph), freshPicture(nothing),
                                  "graph-kept-first");

    // Only the parameter changes here; no other step tells the graph to rebuild, so the reused
    // graph must pick the new sustain up when painted.
    editortest::setPlainValue(fixture.processor, "envAmpSustain", 0.3f);
    editortest::expectSamePicture(editortest::render(*fixture.graph), freshPicture(nothing),
                                  "graph-kept-sustain");

    editortest::setPlainValue(fixture.processor, "mainRelease", 0.4f);
    editortest::expectSamePicture(editortest::render(*fixture.graph), freshPicture(nothing),
                                  "graph-kept-release");

    // Moves the pointer, without a press, onto the decay handle so it becomes highlighted.
    const auto hover = [](Graph& graph)
    {
        const auto handle = graph.createGeometry().decayEnd;
        graph.mouseMove(editortest::mouseEvent(graph, handle, handle, false, {}));
    };
    const auto before = editortest::render(*fixture.graph);
    hover(*fixture.graph);
    const auto hovered = editortest::render(*fixture.graph);
    editortest::expectDifferentPicture(hovered, before, "graph-kept-hover-shows");
    // The hovered picture must differ from the unhovered one and match a new graph given the same
    // hover.
    editortest::expectSamePicture(hovered, freshPicture(hover), "graph-kept-hover");
}
