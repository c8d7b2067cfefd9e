/*
 * Tests the motion envelope page of the editor on a live processor, four envelopes each with six
 * knobs, an envelope graph and an on/off switch. A fixture wraps the page and processor, turns
 * every envelope on, and reaches the page's private knobs, graphs and switches through the test
 * access class. The tests check that every control is built from the expected table and bound both
 * ways to its own parameter. They also check that the layout matches the design size, that a graph
 * drag writes only its own stage, that switched-off envelopes are dimmed but still work, and that
 * the timer updates indicators and repaints only while the page is showing.
 */
#include "editor/pages/PanelFrame.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PageOnProcessor.h"
#include "tests/editor/ShowingOnDesktop.h"

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;
using Knob = Editor::PageKnob;
using Graph = Editor::EnvelopeGraph;

// What each knob must be: its label, the parameter it is attached to, how its value reads, and its
// colour.
struct KnobRow
{
    const char* label;
    const char* parameterID;
    Knob::ValueStyle style;
    juce::uint8 red, green, blue;
};

// One row per knob in the page's own index order, six per envelope as Attack, Decay, Sustain,
// Release, Curve and Velocity, so envelope n's knobs start at index n × 6.
const KnobRow knobRows[Editor::MotionEnvelopePage::knobCount] = {
    {"Attack", "modEnv1Attack", Knob::Time, 224, 228, 240},
    {"Decay", "modEnv1Decay", Knob::Time, 188, 198, 222},
    {"Sustain", "modEnv1Sustain", Knob::Percent, 172, 188, 220},
    {"Release", "modEnv1Release", Knob::Time, 216, 222, 236},
    {"Curve", "modEnv1Curve", Knob::CentredPercent, 144, 68, 92},
    {"Velocity", "modEnv1Velocity", Knob::Percent, 164, 82, 104},
    {"Attack", "modEnv2Attack", Knob::Time, 224, 228, 240},
    {"Decay", "modEnv2Decay", Knob::Time, 188, 198, 222},
    {"Sustain", "modEnv2Sustain", Knob::Percent, 172, 188, 220},
    {"Release", "modEnv2Release", Knob::Time, 216, 222, 236},
    {"Curve", "modEnv2Curve", Knob::CentredPercent, 82, 104, 140},
    {"Velocity", "modEnv2Velocity", Knob::Percent, 156, 176, 210},
    {"Attack", "modEnv3Attack", Knob::Time, 224, 228, 240},
    {"Decay", "modEnv3Decay", Knob::Time, 188, 198, 222},
    {"Sustain", "modEnv3Sustain", Knob::Percent, 172, 188, 220},
    {"Release", "modEnv3Release", Knob::Time, 216, 222, 236},
    {"Curve", "modEnv3Curve", Knob::CentredPercent, 128, 92, 164},
    {"Velocity", "modEnv3Velocity", Knob::Percent, 188, 160, 220},
    {"Attack", "modEnv4Attack", Knob::Time, 224, 228, 240},
    {"Decay", "modEnv4Decay", Knob::Time, 188, 198, 222},
    {"Sustain", "modEnv4Sustain", Knob::Percent, 172, 188, 220},
    {"Release", "modEnv4Release", Knob::Time, 216, 222, 236},
    {"Curve", "modEnv4Curve", Knob::CentredPercent, 132, 146, 180},
    {"Velocity", "modEnv4Velocity", Knob::Percent, 216, 222, 236},
};

// Each envelope's on/off parameter, indexed by envelope.
const char* const switchIDs[] = {"modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"};

// Components keep their alpha in eight bits.
constexpr float alphaStep = 1.0f / 255.0f;

// set, value and tick come from PageOnProcessor. Starting every envelope on means each test
// switches off only what it means to.
struct MotionEnvelopePageOnProcessor : editortest::PageOnProcessor<Editor::MotionEnvelopePage>
{
    MotionEnvelopePageOnProcessor()
    {
        for (const char* id : switchIDs)
            set(id, 1.0f);
    }

    Knob& knob(int index) { return Access::knob(page, index); }
    Graph& graph(int envelope) { return Access::graph(page, envelope); }
    juce::TextButton& envelopeSwitch(int envelope) { return Access::envelopeSwitch(page, envelope); }
};

// Top-left offset of each envelope's panel from the first, in a two-by-two grid.
const juce::Point<int> panelOffsets[] = {{0, 0}, {578, 0}, {0, 348}, {578, 348}};
} // namespace

TEST(MotionEnvelopePage, KnobsAreBuiltAndBoundByEnvelopeNumberAndLabel)
{
    MotionEnvelopePageOnProcessor f;
    auto& apvts = f.processor.apvts;
    for (int i = 0; i < Editor::MotionEnvelopePage::knobCount; ++i)
    {
        const auto& row = knobRows[i];
        auto& knob = f.knob(i);
        EXPECT_EQ(Access::knobName(knob), row.label) << i;
        EXPECT_EQ(Access::knobStyle(knob), row.style) << row.parameterID;
        EXPECT_EQ(Access::knobColour(knob), juce::Colour(row.red, row.green, row.blue)) << row.parameterID;
        EXPECT_TRUE(Access::isCompact(knob)) << row.parameterID;
        EXPECT_TRUE(knob.isVisible()) << row.parameterID;
    }

    // Every parameter to its own value, then each knob shows its own parameter's, and back.
    for (int i = 0; i < Editor::MotionEnvelopePage::knobCount; ++i)
        f.set(knobRows[i].parameterID,
              apvts.getParameter(knobRows[i].parameterID)->convertFrom0to1((i + 1) / 26.0f));
    for (int i = 0; i < Editor::MotionEnvelopePage::knobCount; ++i)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(f.knob(i).getSlider().getValue()),
                        f.value(knobRows[i].parameterID))
            << knobRows[i].parameterID;
        // A synchronous notification makes the attachment write the parameter before the next line
        // reads it back.
        f.knob(i).getSlider().setValue(0.02, juce::sendNotificationSync);
        EXPECT_NEAR(f.value(knobRows[i].parameterID), 0.02f, 1.0e-4f) << knobRows[i].parameterID;
    }
}

TEST(MotionEnvelopePage, GraphsAndSwitchesPerEnvelope)
{
    MotionEnvelopePageOnProcessor f;
    struct GraphRow
    {
        const char* title;
        juce::uint8 red, green, blue;
        Graph::Source source;
    };
    const GraphRow rows[] = {
        {"MOTION ENV 1", 172, 76, 104, Graph::Source::MotionEnv1},
        {"MOTION ENV 2", 154, 176, 218, Graph::Source::MotionEnv2},
        {"MOTION ENV 3", 188, 160, 220, Graph::Source::MotionEnv3},
        {"MOTION ENV 4", 216, 222, 236, Graph::Source::MotionEnv4},
    };
    for (int n = 0; n < 4; ++n)
    {
        const auto& row = rows[n];
        auto& graph = f.graph(n);
        EXPECT_EQ(Access::graphTitle(graph), row.title);
        EXPECT_EQ(Access::graphColour(graph), juce::Colour(row.red, row.green, row.blue)) << row.title;
        EXPECT_EQ(Access::graphSource(graph), row.source) << row.title;
        // Each graph draws its own envelope's four stage parameters, in stage order.
        const juce::String number(n + 1);
        EXPECT_EQ(Access::graphParameterIds(graph),
                  juce::StringArray("modEnv" + number + "Attack", "modEnv" + number + "Decay",
                                    "modEnv" + number + "Sustain", "modEnv" + number + "Release"))
            << row.title;

        auto& envelopeSwitch = f.envelopeSwitch(n);
        EXPECT_EQ(envelopeSwitch.getButtonText(), "ON / OFF");
        EXPECT_EQ(envelopeSwitch.getComponentID(), "filter-header-toggle");
        EXPECT_TRUE(envelopeSwitch.getClickingTogglesState());
        EXPECT_EQ(&envelopeSwitch.getLookAndFeel(), &talvaneButtonLookAndFeel());
        // Parameter to switch: turning the parameter off must untick the switch. Then switch to
        // parameter: ticking it must write 1 back.
        f.set(switchIDs[n], 0.0f);
        EXPECT_FALSE(envelopeSwitch.getToggleState()) << switchIDs[n];
        envelopeSwitch.setToggleState(true, juce::sendNotificationSync);
        EXPECT_EQ(f.value(switchIDs[n]), 1.0f) << switchIDs[n];
    }
}

TEST(MotionEnvelopePage, PanelsGraphsKnobsAndSwitchesAtTheDesignSize)
{
    MotionEnvelopePageOnProcessor f;
    const auto areas = Access::areas(f.page);
    const auto& style = panelframe::motionEnvPanelStyle();
    const char* titles[] = {"MOTION ENV 1", "MOTION ENV 2", "MOTION ENV 3", "MOTION ENV 4"};
    for (int n = 0; n < 4; ++n)
    {
        const auto offset = panelOffsets[n];
        // Every panel, graph and knob position is the first envelope's plus that panel's offset.
        // The knobs sit six across, 91 apart.
        EXPECT_EQ(areas[static_cast<std::size_t>(n)], juce::Rectangle<int>(18, 18, 566, 336) + offset);
        EXPECT_EQ(f.graph(n).getBounds(), juce::Rectangle<int>(30, 59, 542, 128) + offset);
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(f.knob(n * 6 + j).getBounds(), juce::Rectangle<int>(28 + 91 * j, 193, 87, 151) + offset)
                << n << " " << j;

        // The switch stands 8 after the measured title rectangle (title width + 2).
        const auto header = panelframe::layoutHeader(style, areas[static_cast<std::size_t>(n)], titles[n]);
        const auto switchBounds = f.envelopeSwitch(n).getBounds();
        EXPECT_EQ(switchBounds.getX(), header.title.getRight() + 8) << titles[n];
        EXPECT_EQ(switchBounds.getY(), 21 + offset.y);
        EXPECT_EQ(switchBounds.getWidth(), 72);
        EXPECT_EQ(switchBounds.getHeight(), 19);
    }
}

TEST(MotionEnvelopePage, EachGraphDragMovesItsOwnEnvelope)
{
    struct Case
    {
        int envelope;
        Graph::DragTarget target;
        const char* stage;
    };
    const Case cases[] = {{0, Graph::DragTarget::Attack, "Attack"},
                          {1, Graph::DragTarget::Sustain, "Sustain"},
                          {2, Graph::DragTarget::Decay, "Decay"},
                          {3, Graph::DragTarget::Release, "Release"}};
    for (const auto& c : cases)
    {
        // A new fixture for each case keeps an earlier drag from shifting the values a later case
        // starts from.
        MotionEnvelopePageOnProcessor f;
        std::vector<float> before;
        for (const auto& row : knobRows)
            before.push_back(f.value(row.parameterID));

        auto& graph = f.graph(c.envelope);
        const auto geometry = graph.createGeometry();
        // Picks the graph handle that belongs to the case's drag target.
        const auto handle = c.target == Graph::DragTarget::Attack    ? geometry.attackEnd
                            : c.target == Graph::DragTarget::Decay   ? geometry.decayEnd
                            : c.target == Graph::DragTarget::Sustain ? geometry.sustainEnd
                                                                     : geometry.releaseEnd;
        // Built the same way as the knob table names the stage parameters, so it matches exactly
        // one row.
        const auto parameterID = "modEnv" + juce::String(c.envelope + 1) + c.stage;
        editortest::GestureCounter gestures(*f.processor.apvts.getParameter(parameterID));
        // A single drag must open and close exactly one gesture on the dragged parameter.
        editortest::drag(graph, handle, handle + juce::Point<float>(-30.0f, 25.0f));

        EXPECT_EQ(gestures.begins, 1) << parameterID;
        EXPECT_EQ(gestures.ends, 1) << parameterID;
        // Only the dragged stage of the dragged envelope may change. Every other parameter on the
        // page, including the same stage of other envelopes, must be bit-for-bit unchanged.
        for (int i = 0; i < Editor::MotionEnvelopePage::knobCount; ++i)
        {
            const bool dragged = parameterID == knobRows[i].parameterID;
            const float now = f.value(knobRows[i].parameterID);
            if (dragged)
                EXPECT_NE(now, before[static_cast<std::size_t>(i)]) << parameterID;
            else
                EXPECT_EQ(now, before[static_cast<std::size_t>(i)])
                    << knobRows[i].parameterID << " after " << parameterID;
            // The knob follows whatever moved.
            EXPECT_NEAR(f.knob(i).getSlider().getValue(), now, 1.0e-4) << knobRows[i].parameterID;
        }
    }
}

TEST(MotionEnvelopePage, SwitchedOffEnvelopesDimWithoutBeingDisabled)
{
    MotionEnvelopePageOnProcessor f;
    // The page is put on the desktop first, since a tick on a hidden page changes nothing (see the
    // timer test below).
    editortest::ShowingOnDesktop window(f.page);
    f.set("modEnv2Enabled", 0.0f);
    f.tick();
    for (int n = 0; n < 4; ++n)
    {
        // Only envelope 2's graph and knobs dim, to 0.48 within one alpha step. The switch stays
        // at full alpha so it can still be found and turned back on.
        const float expected = n == 1 ? 0.48f : 1.0f;
        EXPECT_NEAR(f.graph(n).getAlpha(), expected, alphaStep) << n;
        EXPECT_TRUE(f.graph(n).isEnabled()) << n;
        for (int j = 0; j < 6; ++j)
        {
            EXPECT_NEAR(f.knob(n * 6 + j).getAlpha(), expected, alphaStep) << knobRows[n * 6 + j].parameterID;
            EXPECT_TRUE(f.knob(n * 6 + j).isEnabled()) << knobRows[n * 6 + j].parameterID;
        }
        EXPECT_FLOAT_EQ(f.envelopeSwitch(n).getAlpha(), 1.0f) << n;
    }

    // Still operable while dimmed: a knob and a graph drag both write.
    f.knob(8).getSlider().setValue(0.3, juce::sendNotificationSync);
    EXPECT_NEAR(f.value("modEnv2Sustain"), 0.3f, 1.0e-4f);
    const auto sustain = f.graph(1).createGeometry().sustainEnd;
    // Dragging the sustain handle upward raises the sustain level.
    editortest::drag(f.graph(1), sustain, sustain + juce::Point<float>(0.0f, -20.0f));
    EXPECT_GT(f.value("modEnv2Sustain"), 0.3f);

    // Switching the envelope back on and ticking must bring its graph and all six knobs, indices 6
    // to 11, back to full alpha.
    f.set("modEnv2Enabled", 1.0f);
    f.tick();
    EXPECT_FLOAT_EQ(f.graph(1).getAlpha(), 1.0f);
    for (int j = 6; j < 12; ++j)
        EXPECT_FLOAT_EQ(f.knob(j).getAlpha(), 1.0f) << knobRows[j].parameterID;
}

// The mod wheel modulates Motion Env 3's decay. Hidden, the timer leaves everything alone;
// showing, it feeds the indicators and repaints the four graphs.
TEST(MotionEnvelopePage, TimerFeedsIndicatorsAndRepaintsTheGraphsOnlyWhileShowing)
{
    // Knob 13 is modEnv3Decay, index 12 + 1, the one knob with a live indicator here.
    MotionEnvelopePageOnProcessor f;
    editortest::modulateWithModWheel(f.processor, "Motion Env 3 Decay");
    const float led = f.processor.getModulationLedAmountForParameter("modEnv3Decay");
    ASSERT_GT(std::abs(led), 0.01f);

    // While hidden, a tick neither feeds knob 13's indicator nor dims envelope 4's graph, even
    // though envelope 4 is now off.
    f.set("modEnv4Enabled", 0.0f);
    f.tick();
    EXPECT_EQ(f.knob(13).getModulationAmount(), 0.0f);
    EXPECT_FLOAT_EQ(f.graph(3).getAlpha(), 1.0f);

    editortest::ShowingOnDesktop window(f.page);
    // Clearing the recorded repaints first means only what this tick repaints is checked.
    window.peer().repainted.clear();
    f.tick();
    for (int i = 0; i < Editor::MotionEnvelopePage::knobCount; ++i)
        EXPECT_FLOAT_EQ(f.knob(i).getModulationAmount(),
                        f.processor.getModulationLedAmountForParameter(knobRows[i].parameterID))
            << knobRows[i].parameterID;
    EXPECT_FLOAT_EQ(f.knob(13).getModulationAmount(), led);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(window.peer().repainted.containsRectangle(f.graph(n).getBounds())) << n;

    // A steady indicator repaints no knob: only the graphs again.
    window.peer().repainted.clear();
    f.tick();
    for (int i = 0; i < Editor::MotionEnvelopePage::knobCount; ++i)
        EXPECT_FALSE(window.peer().repainted.intersectsRectangle(f.knob(i).getBounds()))
            << knobRows[i].parameterID;

    // Hidden again, a changed mod wheel amount must leave knob 13 on its old reading and trigger
    // no repaint at all.
    f.page.setVisible(false);
    editortest::modulateWithModWheel(f.processor, "Motion Env 3 Decay", 20);
    window.peer().repainted.clear();
    f.tick();
    EXPECT_FLOAT_EQ(f.knob(13).getModulationAmount(), led);
    EXPECT_TRUE(window.peer().repainted.isEmpty());
}

// Time values under a second read in whole milliseconds, and longer ones in seconds with two
// decimals. Curve knobs read around the middle, (value - 0.5) × 200 with a sign, so 0.75 is +50%.
// Sustain is a plain percentage.
TEST(MotionEnvelopePage, KnobsReadTimesAndCentredCurves)
{
    MotionEnvelopePageOnProcessor f;
    struct Case
    {
        int knob;
        const char* parameterID;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0, "modEnv1Attack", 0.08f, "80 ms"}, {3, "modEnv1Release", 1.4f, "1.40 s"},
        {4, "modEnv1Curve", 0.5f, "0%"},      {10, "modEnv2Curve", 0.75f, "+50%"},
        {22, "modEnv4Curve", 0.25f, "-50%"},  {20, "modEnv4Sustain", 0.68f, "68%"},
    };
    for (const auto& c : cases)
    {
        f.set(c.parameterID, c.value);
        const auto& knob = f.knob(c.knob);
        EXPECT_EQ(knob.formatValue(knob.getSlider().getValue()), c.text) << c.parameterID << " " << c.value;
    }
}
