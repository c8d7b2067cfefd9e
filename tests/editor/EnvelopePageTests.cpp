/*
 * Tests the editor's envelope page against a real processor: where its four modules place their
 * graphs and six knobs each, that each of the 24 knobs reads and writes its parameter, that
 * dragging a graph handle reaches the matching knob through the parameter, and that the page's
 * timer acts only while the page shows. Each test builds a fresh EnvelopePageOnProcessor, so
 * parameter and modulation state never carry over between tests. The access helpers reach the
 * page's knobs and graphs, and the timer is stepped by hand through tick rather than by a running
 * message loop.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PlayingProcessor.h"
#include "tests/editor/ShowingOnDesktop.h"

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;

// Owns a processor and an envelope page built on it; processor is declared first so it is
// constructed before page, which takes it in its initializer, and destroyed after it.
struct EnvelopePageOnProcessor
{
    TalvaneVeskAudioProcessor processor;
    Editor::EnvelopePage page{processor};

    // Sets the size the layout expectations below are written for; any other size would shift
    // every graph and knob.
    EnvelopePageOnProcessor() { page.setBounds(0, 0, 1180, 720); }

    // Knobs are indexed module by module, six per module, so index 8 is the third knob of the
    // second module.
    Editor::PageKnob& knob(int index) { return Access::envelopeKnob(page, index); }
    // Calls the page's timer callback directly through its juce::Timer base, so tests step it
    // deterministically instead of waiting on a real timer.
    void tick() { static_cast<juce::Timer&>(page).timerCallback(); }
};
} // namespace

TEST(EnvelopePage, ModulesGraphsAndKnobsSitWhereTheLayoutPutsThem)
{
    EnvelopePageOnProcessor fixture;
    const auto graphs = Access::envelopeGraphs(fixture.page);
    // Modules sit in a 2x2 grid, 578 px apart across and 348 px down, so module 3's graph is
    // expected at (608, 407, 542, 128).
    const juce::Point<int> moduleOffsets[] = {{0, 0}, {578, 0}, {0, 348}, {578, 348}};
    for (int module = 0; module < 4; ++module)
    {
        const auto offset = moduleOffsets[module];
        EXPECT_EQ(graphs[static_cast<std::size_t>(module)]->getBounds(),
                  juce::Rectangle<int>(30, 59, 542, 128) + offset);
        // Knob j of a module starts 91 px after knob j-1 and is 87 px wide, leaving a 4 px gap;
        // knob 5 spans x 483 to 570 before the offset.
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(fixture.knob(module * 6 + j).getBounds(),
                      juce::Rectangle<int>(28 + 91 * j, 193, 87, 151) + offset)
                << module << " " << j;
    }
}

TEST(EnvelopePage, EveryKnobIsBoundToItsParameter)
{
    struct Row
    {
        const char* label;
        const char* parameterId;
        float value;
    };
    // Labels and parameter ids for all 24 knobs in index order; the values differ from row to row,
    // so a knob bound to the wrong parameter would show.
    const Row rows[] = {
        {"Attack", "mainAttack", 0.41f},          {"Decay", "envAmpDecay", 0.52f},
        {"Sustain", "envAmpSustain", 0.33f},      {"Release", "mainRelease", 1.37f},
        {"Curve", "envAmpCurve", 0.71f},          {"Velocity", "envAmpVelocity", 0.12f},
        {"Attack", "envGestureAttack", 0.44f},    {"Decay", "envGestureDecay", 0.55f},
        {"Sustain", "envGestureSustain", 0.21f},  {"Release", "envGestureRelease", 1.11f},
        {"Amount", "envGestureAmount", -0.62f},   {"Vel Punch", "envGestureVelocity", 0.93f},
        {"Attack", "envBodyAttack", 0.47f},       {"Decay", "envBodyDecay", 0.58f},
        {"Sustain", "envBodySustain", 0.24f},     {"Release", "envBodyRelease", 0.85f},
        {"Amount", "envBodyAmount", 0.36f},       {"Velocity", "envBodyVelocity", 0.66f},
        {"Attack", "envSpectralAttack", 0.49f},   {"Decay", "envSpectralDecay", 0.61f},
        {"Sustain", "envSpectralSustain", 0.27f}, {"Release", "envSpectralRelease", 1.49f},
        {"Amount", "envSpectralAmount", -0.18f},  {"Velocity", "envSpectralVelocity", 0.08f},
    };

    EnvelopePageOnProcessor fixture;
    for (int i = 0; i < 24; ++i)
    {
        const auto& row = rows[i];
        auto& knob = fixture.knob(i);
        EXPECT_EQ(Access::knobName(knob), row.label) << i;
        // Parameter to knob: setting the plain value must reach the slider within 1e-4.
        editortest::setPlainValue(fixture.processor, row.parameterId, row.value);
        EXPECT_NEAR(knob.getSlider().getValue(), row.value, 1.0e-4) << row.parameterId;
        // Knob to parameter: the synchronous notification makes the change reach the processor
        // before the next line reads it.
        knob.getSlider().setValue(0.02, juce::sendNotificationSync);
        EXPECT_NEAR(editortest::plainValue(fixture.processor, row.parameterId), 0.02f, 1.0e-4f)
            << row.parameterId;
    }
}

TEST(EnvelopePage, DraggingAGraphHandleMovesTheBoundKnob)
{
    struct Case
    {
        int graph;
        int knob;
        const char* parameterId;
    };
    // Each case pairs a graph with the knob under the dragged handle: graph 0 with knob 0 (amp
    // attack), graph 1 with knob 8 (gesture sustain), graph 3 with knob 21 (spectral release).
    for (const auto& c :
         {Case{0, 0, "mainAttack"}, Case{1, 8, "envGestureSustain"}, Case{3, 21, "envSpectralRelease"}})
    {
        // A fresh fixture per case, so an earlier drag never changes the starting value.
        EnvelopePageOnProcessor fixture;
        auto& graph = *Access::envelopeGraphs(fixture.page)[static_cast<std::size_t>(c.graph)];
        const auto g = graph.createGeometry();
        // Picks the handle from the graph's geometry by knob index; only the three indices in the
        // cases are told apart.
        const auto handle = c.knob == 0 ? g.attackEnd : c.knob == 8 ? g.sustainEnd : g.releaseEnd;
        const double before = fixture.knob(c.knob).getSlider().getValue();

        // Drags 25 px left and 20 px down from the handle.
        editortest::drag(graph, handle, handle + juce::Point<float>(-25.0f, 20.0f));

        const float after = editortest::plainValue(fixture.processor, c.parameterId);
        // The parameter must have moved and the knob must agree with it, so the drag travels
        // through the parameter to the knob.
        EXPECT_NE(after, static_cast<float>(before)) << c.parameterId;
        EXPECT_NEAR(fixture.knob(c.knob).getSlider().getValue(), after, 1.0e-4) << c.parameterId;
    }
}

// The mod wheel modulates the amp attack. Hidden, the page's timer leaves the knob's indicator
// alone; showing, it feeds it and repaints the graphs, and nothing else while the knobs stand still.
TEST(EnvelopePage, TimerActsOnlyWhileThePageShows)
{
    EnvelopePageOnProcessor fixture;
    editortest::modulateWithModWheel(fixture.processor, "Attack");
    const float led = fixture.processor.getModulationLedAmountForParameter("mainAttack");
    // Guards the premise: the indicator amount must be clearly non-zero, or the zero checks below
    // would prove nothing.
    ASSERT_GT(std::abs(led), 0.01f);

    // The page is not yet on a desktop, so this tick must leave knob 0's amount at zero.
    fixture.tick();
    EXPECT_EQ(fixture.knob(0).getModulationAmount(), 0.0f);

    {
        editortest::ShowingOnDesktop window(fixture.page);
        ASSERT_TRUE(fixture.page.isShowing());
        // Clears the record of repainted areas so the checks below see only what this tick
        // painted.
        window.peer().repainted.clear();
        fixture.tick();
        EXPECT_FLOAT_EQ(fixture.knob(0).getModulationAmount(), led);
        // Knob 1 (amp decay) is not modulated, so its amount stays zero.
        EXPECT_EQ(fixture.knob(1).getModulationAmount(), 0.0f);
        for (auto* graph : Access::envelopeGraphs(fixture.page))
            EXPECT_TRUE(window.peer().repainted.containsRectangle(graph->getBounds()));

        // A steady indicator repaints no knob: only the graphs again.
        window.peer().repainted.clear();
        fixture.tick();
        for (int i = 0; i < 24; ++i)
            EXPECT_FALSE(window.peer().repainted.intersectsRectangle(fixture.knob(i).getBounds())) << i;

        // Hiding the page while its window stays on the desktop, then changing the modulation,
        // checks that the timer stops reading the processor and does not merely stop painting.
        fixture.page.setVisible(false);
        editortest::modulateWithModWheel(fixture.processor, "Attack", 20);
        ASSERT_NE(fixture.processor.getModulationLedAmountForParameter("mainAttack"), led);
        window.peer().repainted.clear();
        fixture.tick();
        // Knob 0 keeps the amount from the earlier tick, and no area at all is repainted.
        EXPECT_FLOAT_EQ(fixture.knob(0).getModulationAmount(), led);
        EXPECT_TRUE(window.peer().repainted.isEmpty());
    }
}
