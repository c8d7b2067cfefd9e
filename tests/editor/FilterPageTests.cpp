/*
 * Drives the editor's filter page directly on a real processor, with no host or editor window
 * around it. The tests check layout, parameter binding, the response-graph drag and hover, host
 * gestures, the timer's modulation feed and the kept response graphs. Each test builds a
 * FilterPageOnProcessor, which owns the processor and the page and reaches the page's children
 * through the test-access parts. Mouse input is sent by calling the page's handlers with
 * synthesised events, and timer ticks by calling timerCallback. Tests that check repaints first
 * put the page on the desktop with ShowingOnDesktop, clear the rectangles its peer records, then
 * read them after the step under test.
 */
#include "editor/EditorFont.h"
#include "editor/pages/FilterDisplays.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PlayingProcessor.h"
#include "tests/editor/ShowingOnDesktop.h"

#include <cmath>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;
using Point = juce::Point<float>;

// Member order matters: the processor is built first because the page takes it, and parts is built
// from the page, so reordering would hand them unconstructed objects. Destruction runs the other
// way, so the page always goes before the processor it reads. Holding the page in a unique_ptr
// lets a test destroy it in the middle of a gesture.
struct FilterPageOnProcessor
{
    TalvaneVeskAudioProcessor processor;
    std::unique_ptr<Editor::FilterPage> page = std::make_unique<Editor::FilterPage>(processor);
    Access::FilterPageParts parts{*page};

    // 1180 by 720 is the size every layout figure in these tests is measured against; changing it
    // moves every expected rectangle.
    FilterPageOnProcessor() { page->setBounds(0, 0, 1180, 720); }

    juce::RangedAudioParameter& parameter(const char* id) { return *processor.apvts.getParameter(id); }
    // Reads the parameter in its own units (Hz, choice index, fraction), not the normalised 0..1
    // host value.
    float value(const char* id) const { return editortest::plainValue(processor, id); }
    // The inner plotting rectangle of graph 0 or 1, smaller than its graph area: for filter one it
    // is 44,132 514x55 inside the 30,114 542x91 area.
    juce::Rectangle<float> plot(int graph) const { return page->getFilterResponseGraphBounds(graph); }
    // Calls the tick through the juce::Timer base, so a test runs one update at a moment it
    // chooses instead of waiting for the real timer.
    void tick() { static_cast<juce::Timer&>(*page).timerCallback(); }

    // Sends a press whose down position is the press point itself; the left button is the default
    // because only it starts a plot drag.
    void press(Point at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        page->mouseDown(editortest::mouseEvent(*page, at, at, false, buttons));
    }
    // Drag and release carry the press point as their origin, as a real gesture would; the release
    // holds no buttons.
    void dragTo(Point to, Point from) { page->mouseDrag(editortest::mouseEvent(*page, to, from, true)); }
    void release(Point at, Point from) { page->mouseUp(editortest::mouseEvent(*page, at, from, true, {})); }
};
} // namespace

TEST(FilterPage, PanelsControlsAndPicturesSitWhereTheLayoutPutsThem)
{
    FilterPageOnProcessor fixture;
    auto& parts = fixture.parts;
    const auto panels = parts.panels();
    // Two columns of 566-pixel panels with a 12-pixel gap: 18 + 566 + 12 = 596, and rows at 18 and
    // 18 + 336 + 12 = 366.
    EXPECT_EQ(panels[0], juce::Rectangle<int>(18, 18, 566, 336));
    EXPECT_EQ(panels[1], juce::Rectangle<int>(596, 18, 566, 336));
    EXPECT_EQ(panels[2], juce::Rectangle<int>(18, 366, 566, 336));
    EXPECT_EQ(panels[3], juce::Rectangle<int>(596, 366, 566, 336));

    const auto selectors = parts.selectors();
    for (int filter = 0; filter < 2; ++filter)
    {
        // The second filter's column sits 578 pixels to the right, the same 566 + 12 step as the
        // panels.
        const int dx = 578 * filter;
        // Three selectors per filter (model, mode, slope), 175 wide on a 183-pixel pitch, so
        // filter two's third selector starts at 30 + 578 + 366 = 974.
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(selectors[static_cast<std::size_t>(filter * 3 + s)]->getBounds(),
                      juce::Rectangle<int>(30 + dx + 183 * s, 79, 175, 27));
        EXPECT_EQ(parts.graphArea(filter), juce::Rectangle<int>(30 + dx, 114, 542, 91));
        EXPECT_EQ(fixture.plot(filter),
                  juce::Rectangle<float>(44.0f + static_cast<float>(dx), 132.0f, 514.0f, 55.0f));
        // The switch follows the panel title, so its x depends on the rendered title width;
        // measuring with the same font keeps the test in step with the font metrics.
        const int titleWidth = juce::roundToInt(
            editorFont(11.6f).getStringWidthFloat(filter == 0 ? "FILTER ONE" : "FILTER TWO"));
        EXPECT_EQ(parts.toggle(filter).getBounds(), juce::Rectangle<int>(38 + dx + titleWidth, 22, 72, 18));
    }
    // The seventh selector is the routing choice, the only selector outside the two filter panels.
    EXPECT_EQ(selectors[6]->getBounds(), juce::Rectangle<int>(774, 427, 210, 27));
    EXPECT_EQ(parts.characterDisplayArea(), juce::Rectangle<int>(608, 459, 542, 91));
    EXPECT_EQ(parts.envelopeGraph().getBounds(), juce::Rectangle<int>(32, 413, 538, 117));

    // Six knobs per panel on a 90-pixel pitch, each 87 wide; panels 0 and 1 are the two filters, 2
    // the envelope and 3 the character panel, matching the parameter order in the next test.
    const int rowY[] = {246, 246, 594, 594};
    const int rowX[] = {30, 608, 30, 608};
    for (int panel = 0; panel < 4; ++panel)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(parts.knob(panel * 6 + j).getBounds(),
                      juce::Rectangle<int>(rowX[panel] + 90 * j, rowY[panel], 87, 96))
                << panel << " " << j;
}

TEST(FilterPage, EveryKnobIsBoundToItsParameter)
{
    struct Row
    {
        const char* label;
        const char* parameterId;
        float value;
    };
    // Ordered as the page binds its knobs: six per panel for filter one, filter two (with Balance
    // in its last slot), the envelope, then character. The values are distinct and inside each
    // range, so a knob bound to a neighbour's parameter would show the wrong number.
    const Row rows[] = {
        {"Cutoff", "filter1Cutoff", 1234.0f},      {"Resonance", "filter1Resonance", 0.31f},
        {"Drive", "filter1Drive", 0.42f},          {"Key Track", "filter1KeyTrack", 0.53f},
        {"Env Depth", "filter1EnvAmount", -0.64f}, {"Velocity", "filter1Velocity", 0.75f},
        {"Cutoff", "filter2Cutoff", 4321.0f},      {"Resonance", "filter2Resonance", 0.36f},
        {"Drive", "filter2Drive", 0.47f},          {"Key Track", "filter2KeyTrack", 0.58f},
        {"Env Depth", "filter2EnvAmount", 0.69f},  {"Balance", "filterBalance", 0.21f},
        {"Attack", "filterEnvAttack", 0.75f},      {"Decay", "filterEnvDecay", 3.5f},
        {"Sustain", "filterEnvSustain", 0.44f},    {"Release", "filterEnvRelease", 12.0f},
        {"Curve", "filterEnvCurve", 0.66f},        {"Velocity", "filterEnvVelocity", 0.17f},
        {"Formant", "filterFormantShift", -7.0f},  {"Air Damping", "filterAirDamping", 0.28f},
        {"Low Focus", "filterLowFocus", -0.39f},   {"Harmonic", "filterHarmonicTracking", 0.5f},
        {"Stereo", "filterStereo", 0.61f},         {"Motion", "filterMotion", 0.72f},
    };

    FilterPageOnProcessor fixture;
    for (int i = 0; i < 24; ++i)
    {
        const auto& row = rows[i];
        auto& knob = fixture.parts.knob(i);
        EXPECT_EQ(Access::knobName(knob), row.label) << i;
        editortest::setPlainValue(fixture.processor, row.parameterId, row.value);
        // Relative plus absolute tolerance: for 1234 Hz the allowance is 1.234 + 0.001, and values
        // near zero still get 0.001.
        EXPECT_NEAR(knob.getSlider().getValue(), row.value, std::abs(row.value) * 1.0e-3 + 1.0e-3)
            << row.parameterId;
    }
}

TEST(FilterPage, SelectorsHoldTheChoicesAndFollowTheirParameters)
{
    struct Row
    {
        const char* parameterId;
        std::vector<const char*> items;
    };
    // Index 6 is the routing selector; the order matches parts.selectors().
    const Row rows[] = {
        {"filter1Model", {"Silk", "Ladder", "Ripple"}},
        {"filter1Mode", {"Low Pass", "Band Pass", "High Pass", "Notch"}},
        {"filter1Slope", {"12 dB", "24 dB"}},
        {"filter2Model", {"Silk", "Ladder", "Ripple"}},
        {"filter2Mode", {"Low Pass", "Band Pass", "High Pass", "Notch"}},
        {"filter2Slope", {"12 dB", "24 dB"}},
        {"filterRouting", {"Serial", "Parallel", "Split"}},
    };

    FilterPageOnProcessor fixture;
    const auto selectors = fixture.parts.selectors();
    for (std::size_t i = 0; i < 7; ++i)
    {
        auto& box = *selectors[i];
        const auto& row = rows[i];
        ASSERT_EQ(box.getNumItems(), static_cast<int>(row.items.size())) << row.parameterId;
        for (int item = 0; item < box.getNumItems(); ++item)
        {
            EXPECT_EQ(box.getItemText(item), row.items[static_cast<std::size_t>(item)]);
            // Item ids run from 1 because a JUCE combo box reserves id 0 for no selection; the
            // parameter index is the id minus one.
            EXPECT_EQ(box.getItemId(item), item + 1);
        }
        EXPECT_EQ(&box.getLookAndFeel(), &talvaneComboLookAndFeel());

        // Setting the last choice checks the parameter-to-box direction at the far end of the
        // range. Picking index 1 then checks the box-to-parameter direction with a value different
        // from the one just set.
        const int last = box.getNumItems() - 1;
        editortest::setPlainValue(fixture.processor, row.parameterId, static_cast<float>(last));
        EXPECT_EQ(box.getSelectedItemIndex(), last) << row.parameterId;
        box.setSelectedItemIndex(1, juce::sendNotificationSync);
        EXPECT_EQ(fixture.value(row.parameterId), 1.0f) << row.parameterId;
    }
}

// A switch click toggles its filter and repaints that filter's panel; a selector change repaints
// the whole page.
TEST(FilterPage, SwitchesToggleTheirFilterAndRepaintItsPanel)
{
    FilterPageOnProcessor fixture;
    editortest::ShowingOnDesktop window(*fixture.page);
    const char* const enables[] = {"filter1Enabled", "filter2Enabled"};
    for (int filter = 0; filter < 2; ++filter)
    {
        auto& toggle = fixture.parts.toggle(filter);
        EXPECT_EQ(toggle.getButtonText(), "ON / OFF");
        EXPECT_EQ(toggle.getComponentID(), "filter-header-toggle");
        EXPECT_EQ(&toggle.getLookAndFeel(), &talvaneButtonLookAndFeel());

        // Reading the state first makes the check hold whichever default the enable parameter
        // starts with.
        const float before = fixture.value(enables[filter]);
        window.peer().repainted.clear();
        toggle.triggerClick();
        editortest::pumpMessages();
        EXPECT_EQ(fixture.value(enables[filter]), 1.0f - before) << enables[filter];
        const auto panel = fixture.parts.panels()[static_cast<std::size_t>(filter)];
        EXPECT_TRUE(window.peer().repainted.containsRectangle(panel));
        // A switch must repaint its own panel but not the full page; a full-page repaint would
        // also contain the panel and hide a regression.
        EXPECT_FALSE(window.peer().repainted.containsRectangle(fixture.page->getLocalBounds()));
    }

    window.peer().repainted.clear();
    auto& routing = *fixture.parts.selectors()[6];
    // Stepping to the next of the three routings guarantees a real change whatever the starting
    // choice.
    routing.setSelectedItemIndex((routing.getSelectedItemIndex() + 1) % 3, juce::sendNotificationSync);
    EXPECT_TRUE(window.peer().repainted.containsRectangle(fixture.page->getLocalBounds()));
}

TEST(FilterPage, DragMapsThePlotToCutoffAndResonance)
{
    struct Case
    {
        const char* what;
        float across, down; // pointer in plot fractions, from the top left
        float expectedCutoff, expectedResonance;
    };
    // Cutoff maps logarithmically across 20 Hz to 20 kHz, and resonance maps linearly from 1 at
    // the top to 0 at the bottom. The centre therefore gives sqrt(20 x 20000) = 632.4555 Hz and
    // 0.5. Points outside the plot clamp to the nearest edge values.
    const Case cases[] = {
        {"left edge, top", 0.0f, 0.0f, 20.0f, 1.0f},
        {"centre", 0.5f, 0.5f, 632.4555f, 0.5f},
        {"beyond the right edge and below", 1.3f, 1.7f, 20000.0f, 0.0f},
        {"above and left of the plot", -0.4f, -2.0f, 20.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        for (int graph = 0; graph < 2; ++graph)
        {
            // A fresh fixture for each case and graph keeps one drag's written values from feeding
            // the next.
            FilterPageOnProcessor fixture;
            const auto plot = fixture.plot(graph);
            const auto* cutoffId = graph == 0 ? "filter1Cutoff" : "filter2Cutoff";
            const auto* resonanceId = graph == 0 ? "filter1Resonance" : "filter2Resonance";
            // Each drag starts at the centre, so the press alone writes the centre values and only
            // the drag moves them to the case's point.
            const Point start = plot.getCentre();
            const Point to{plot.getX() + c.across * plot.getWidth(), plot.getY() + c.down * plot.getHeight()};
            fixture.press(start);
            fixture.dragTo(to, start);
            // The cutoff tolerance is 0.2 percent of the expected value, which suits its
            // logarithmic scale.
            EXPECT_NEAR(fixture.value(cutoffId), c.expectedCutoff, c.expectedCutoff * 2.0e-3f)
                << c.what << graph;
            EXPECT_NEAR(fixture.value(resonanceId), c.expectedResonance, 1.0e-3f) << c.what << graph;
            fixture.release(to, start);

            // Inside the plot, the graph draws its handle where the pointer put it (within the
            // cutoff's 1-Hz steps).
            if (c.across >= 0.0f && c.across < 1.0f && c.down >= 0.0f && c.down <= 1.0f)
            {
                // Builds the section from the written cutoff and resonance, then asks where the
                // graph would place its handle. Being within a pixel of the pointer shows that the
                // drawing and the drag use the same mapping.
                const auto section = filterdisplay::sectionFromRaw(
                    fixture.value(cutoffId), fixture.value(resonanceId), 0.0f, 0.0f, 0.0f, 1.0f);
                EXPECT_LT(filterdisplay::responseHandle(plot, section).getDistanceFrom(to), 1.0f)
                    << c.what << graph;
            }
        }
    }

    // A press exactly on the left edge writes 20 Hz at once.
    FilterPageOnProcessor fixture;
    const auto plot = fixture.plot(0);
    // Pressing the top-left corner writes 20 Hz and full resonance with no drag at all, so the
    // press itself applies the pointer position.
    fixture.press(plot.getTopLeft());
    EXPECT_NEAR(fixture.value("filter1Cutoff"), 20.0f, 0.05f);
    EXPECT_NEAR(fixture.value("filter1Resonance"), 1.0f, 1.0e-3f);
}

TEST(FilterPage, OnlyALeftPressInsideAPlotStartsADrag)
{
    FilterPageOnProcessor fixture;
    const auto plot = fixture.plot(0);
    // The graph area is wider than the plot, which starts 14 pixels in from the left and 18 from
    // the top. The margin cases below therefore lie one pixel outside the plot.
    const auto graph = fixture.parts.graphArea(0).toFloat();
    editortest::GestureCounter cutoff(fixture.parameter("filter1Cutoff"));
    editortest::GestureCounter resonance(fixture.parameter("filter1Resonance"));

    struct Case
    {
        const char* what;
        Point at;
        juce::ModifierKeys buttons;
    };
    // The right edge is excluded, so filter one's plot covers x from 44 up to but not including
    // 558. The point 590 falls in the 12-pixel gap between the two filter panels.
    const Case cases[] = {
        {"right button in the plot", plot.getCentre(), juce::ModifierKeys::rightButtonModifier},
        {"middle button in the plot", plot.getCentre(), juce::ModifierKeys::middleButtonModifier},
        {"left margin of the graph",
         {graph.getX() + 13.0f, plot.getCentreY()},
         juce::ModifierKeys::leftButtonModifier},
        {"top margin of the graph",
         {plot.getCentreX(), graph.getY() + 17.0f},
         juce::ModifierKeys::leftButtonModifier},
        {"the right edge itself",
         {plot.getRight(), plot.getCentreY()},
         juce::ModifierKeys::leftButtonModifier},
        {"between the panels", {590.0f, 150.0f}, juce::ModifierKeys::leftButtonModifier},
    };
    for (const auto& c : cases)
    {
        const auto cursor = fixture.page->getMouseCursor();
        fixture.press(c.at, c.buttons);
        EXPECT_EQ(fixture.parts.activeGraph(), -1) << c.what;
        EXPECT_FALSE(fixture.parts.graphDragging()) << c.what;
        EXPECT_TRUE(fixture.page->getMouseCursor() == cursor) << c.what;
        // Each rejected press is followed by a drag and a release, to show that nothing later
        // turns into a gesture either.
        fixture.dragTo(c.at + Point(40.0f, 10.0f), c.at);
        fixture.release(c.at + Point(40.0f, 10.0f), c.at);
    }
    // The gesture counters span the whole loop, so one stray begin or value change in any case
    // fails here.
    EXPECT_EQ(cutoff.begins + resonance.begins, 0);
    EXPECT_EQ(cutoff.valueChanges + resonance.valueChanges, 0);
}

// A drag keeps writing the filter it began on, wherever the pointer goes.
TEST(FilterPage, DragSticksToTheGraphWhereItBegan)
{
    FilterPageOnProcessor fixture;
    const float filter1Cutoff = fixture.value("filter1Cutoff");
    const float filter1Resonance = fixture.value("filter1Resonance");
    const auto start = fixture.plot(1).getCentre();
    // Filter two's plot starts at x 622, so the target 301 + 100 = 401 lies left of it and clamps
    // cutoff to 20 Hz. Its y is 159.5 + 10 = 169.5, which is (169.5 - 132) / 55 = 0.6818 of the
    // way down, giving resonance 1 - 0.6818 = 0.3182.
    const auto overFilterOne = fixture.plot(0).getCentre() + Point(100.0f, 10.0f);

    fixture.press(start);
    // The press chooses the active graph; later moves never switch it.
    EXPECT_EQ(fixture.parts.activeGraph(), 1);
    fixture.dragTo(overFilterOne, start);
    fixture.release(overFilterOne, start);

    EXPECT_EQ(fixture.value("filter1Cutoff"), filter1Cutoff);
    EXPECT_EQ(fixture.value("filter1Resonance"), filter1Resonance);
    EXPECT_NEAR(fixture.value("filter2Cutoff"), 20.0f, 0.05f); // far left of filter 2's plot
    EXPECT_NEAR(fixture.value("filter2Resonance"), 0.3182f, 2.0e-3f);
    // Release clears both the active graph and the dragging state.
    EXPECT_EQ(fixture.parts.activeGraph(), -1);
    EXPECT_FALSE(fixture.parts.graphDragging());
}

TEST(FilterPage, EveryDragIsOneHostGesturePerParameter)
{
    enum class Ending
    {
        releaseInside,
        releaseOutsideThePage,
        destroyedMidDrag,
        secondPressMidDrag
    };
    // There are four ways a drag can end: a normal release, a release far outside the page, the
    // page destroyed while dragging, and a second press while the first drag is still live. The
    // second press lands first on the other graph, then on the same one.
    for (const auto ending : {Ending::releaseInside, Ending::releaseOutsideThePage, Ending::destroyedMidDrag,
                              Ending::secondPressMidDrag})
    {
        SCOPED_TRACE(static_cast<int>(ending));
        FilterPageOnProcessor fixture;
        editortest::GestureCounter cutoff(fixture.parameter("filter1Cutoff"));
        editortest::GestureCounter resonance(fixture.parameter("filter1Resonance"));
        editortest::GestureCounter otherCutoff(fixture.parameter("filter2Cutoff"));
        const auto start = fixture.plot(0).getCentre();

        fixture.press(start);
        fixture.dragTo(start + Point(30.0f, -10.0f), start);
        if (ending == Ending::secondPressMidDrag)
        {
            // This second press must neither start a gesture on filter two nor begin a second
            // gesture on filter one.
            fixture.press(fixture.plot(1).getCentre());
            fixture.press(start);
        }
        if (ending == Ending::destroyedMidDrag)
            fixture.page.reset();
        else
            fixture.release(ending == Ending::releaseOutsideThePage ? Point(-50.0f, 900.0f) : start, start);

        // Each parameter gets exactly one begin and one end, whichever way the drag ended; a begin
        // without an end, or a second begin, fails here.
        for (const auto* counter : {&cutoff, &resonance})
        {
            EXPECT_EQ(counter->begins, 1);
            EXPECT_EQ(counter->ends, 1);
        }
        EXPECT_EQ(otherCutoff.begins, 0);
        EXPECT_EQ(otherCutoff.valueChanges, 0);
    }
}

TEST(FilterPage, HoverChangesTheCursorAndRepaintsOnlyOnEnteringOrLeaving)
{
    FilterPageOnProcessor fixture;
    editortest::ShowingOnDesktop window(*fixture.page);
    const auto plot = fixture.plot(0);
    const auto move = [&](Point at)
    { fixture.page->mouseMove(editortest::mouseEvent(*fixture.page, at, at, false, {})); };

    window.peer().repainted.clear();
    // Entering a plot sets the hovered flag, turns the cursor into a crosshair and repaints.
    move(plot.getCentre());
    EXPECT_TRUE(fixture.parts.graphHovered());
    EXPECT_TRUE(fixture.page->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    EXPECT_FALSE(window.peer().repainted.isEmpty());

    window.peer().repainted.clear();
    move(plot.getCentre() + Point(20.0f, 5.0f));
    // Moving within the plot and across to the other filter's plot keeps the page hovered, so
    // neither move repaints.
    move(fixture.plot(1).getCentre());
    EXPECT_TRUE(window.peer().repainted.isEmpty());

    // The gap between the panels is outside both plots: leaving restores the normal cursor and
    // repaints.
    move({590.0f, 300.0f});
    EXPECT_FALSE(fixture.parts.graphHovered());
    EXPECT_TRUE(fixture.page->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
    EXPECT_FALSE(window.peer().repainted.isEmpty());
}

// The mod wheel modulates filter 1's cutoff. Hidden, the timer neither feeds the knob nor
// repaints; showing, it feeds it and repaints the two graphs, the display and the envelope graph;
// of the rest, only the knob whose indicator moved repaints.
TEST(FilterPage, TimerActsOnlyWhileThePageShows)
{
    FilterPageOnProcessor fixture;
    editortest::modulateWithModWheel(fixture.processor, "Filter 1 Cutoff");
    const float led = fixture.processor.getModulationLedAmountForParameter("filter1Cutoff");
    ASSERT_GT(std::abs(led), 0.01f);

    // The page is not on the desktop yet, so this tick must leave the indicator at zero.
    fixture.tick();
    EXPECT_EQ(fixture.parts.knob(0).getModulationAmount(), 0.0f);

    editortest::ShowingOnDesktop window(*fixture.page);
    window.peer().repainted.clear();
    fixture.tick();
    EXPECT_FLOAT_EQ(fixture.parts.knob(0).getModulationAmount(), led);
    // Knob 6 is filter two's cutoff, which the mod wheel does not target.
    EXPECT_EQ(fixture.parts.knob(6).getModulationAmount(), 0.0f);

    juce::RectangleList<int> expected;
    // Each graph area and the character display are expected with a 4-pixel margin; the envelope
    // graph is expected with its plain bounds.
    for (const auto& area :
         {fixture.parts.graphArea(0), fixture.parts.graphArea(1), fixture.parts.characterDisplayArea()})
        expected.add(area.expanded(4));
    expected.add(fixture.parts.envelopeGraph().getBounds());
    auto outside = window.peer().repainted;
    outside.subtract(expected);
    // Anything left after removing the expected areas and the moving knob counts as an unwanted
    // repaint.
    outside.subtract(fixture.parts.knob(0).getBounds()); // its indicator moved
    for (const auto& area : expected)
        EXPECT_TRUE(window.peer().repainted.containsRectangle(area));
    EXPECT_TRUE(outside.isEmpty());

    // The page is hidden again and then the mod wheel changes further, so the tick must keep the
    // old indicator value and repaint nothing.
    fixture.page->setVisible(false);
    editortest::modulateWithModWheel(fixture.processor, "Filter 1 Cutoff", 10);
    window.peer().repainted.clear();
    fixture.tick();
    EXPECT_FLOAT_EQ(fixture.parts.knob(0).getModulationAmount(), led);
    EXPECT_TRUE(window.peer().repainted.isEmpty());
}

TEST(FilterPage, AnEnvelopeGraphDragMovesTheFilterEnvelopeKnob)
{
    FilterPageOnProcessor fixture;
    auto& graph = fixture.parts.envelopeGraph();
    // The geometry gives the sustain handle's position. Dragging it 50 pixels below the plot
    // clamps sustain at its minimum.
    const auto g = graph.createGeometry();
    const float before = fixture.value("filterEnvSustain");
    editortest::drag(graph, g.sustainEnd, {g.sustainEnd.x, g.plot.getBottom() + 50.0f});
    EXPECT_NE(fixture.value("filterEnvSustain"), before);
    EXPECT_NEAR(fixture.value("filterEnvSustain"), 0.0f, 1.0e-3f);
    // Knob 14 is the envelope Sustain knob, which must follow the value written through the graph.
    EXPECT_NEAR(fixture.parts.knob(14).getSlider().getValue(), 0.0, 1.0e-3);
}

// The response graphs are kept between paints: after any of a filter's values changes, the graphs
// show what a page painting them for the first time shows. Only the graphs' strip is painted: the
// character display beside it moves with the clock.
TEST(FilterPage, KeptResponseGraphsFollowTheirFiltersValues)
{
    FilterPageOnProcessor fixture;
    // Only the strip covering both graph areas and their 4-pixel margins is compared, which keeps
    // the time-driven character display out of the pictures.
    const auto strip =
        fixture.parts.graphArea(0).expanded(4).getUnion(fixture.parts.graphArea(1).expanded(4));
    const auto graphs = [&strip](Editor::FilterPage& page) { return page.createComponentSnapshot(strip); };
    const auto expectGraphsAsFresh = [&](const char* what)
    {
        // A page built now on the same processor and bounds draws its graphs from scratch; that is
        // the reference the kept graphs must match.
        Editor::FilterPage fresh(fixture.processor);
        fresh.setBounds(fixture.page->getBounds());
        editortest::expectSamePicture(graphs(*fixture.page), graphs(fresh),
                                      juce::String("kept-graphs-") + what);
    };
    expectGraphsAsFresh("first");

    // Each change moves one value the drawn curves depend on, ending with filter two enabled and
    // its cutoff set to the floor.
    const std::pair<const char*, float> changes[] = {
        {"filter1Cutoff", 240.0f}, {"filter1Resonance", 0.9f}, {"filter1Mode", 3.0f},
        {"filter1Slope", 1.0f},    {"filter1Model", 2.0f},     {"filter1Enabled", 0.0f},
        {"filter2Enabled", 1.0f},  {"filter2Cutoff", 20.0f},
    };
    for (const auto& [id, value] : changes)
    {
        const auto before = graphs(*fixture.page);
        editortest::setPlainValue(fixture.processor, id, value);
        // The picture must first differ from before, which shows the kept graph was redrawn. It
        // must then match a fresh page, which shows it was redrawn correctly.
        editortest::expectDifferentPicture(graphs(*fixture.page), before,
                                           juce::String("kept-graphs-moved-") + id);
        expectGraphsAsFresh(id);
    }
}
