/*
 * Lays out four envelope panels in a two-by-two grid, each with an enable switch, a graph and six
 * knobs. File-scope tables describe each envelope (title, colours, graph source, stage IDs) and
 * each knob role. The constructor builds the graph and knob arrays from these tables by index, so
 * knob i belongs to envelope i / 6 and role i % 6. Attachments bind the switches to the enabled
 * IDs and the knobs to IDs from parameterIdFor. The timer pushes modulation amounts to the knobs,
 * dims disabled envelopes and repaints the graphs, while the panel frames are drawn through
 * backdrop, which resized invalidates.
 */
#include "editor/pages/MotionEnvelopePage.h"

#include "editor/EditorFont.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PageSwitch.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

#include <utility>

namespace
{
using Page = TalvaneVeskAudioProcessorEditor::MotionEnvelopePage;
using Knob = TalvaneVeskAudioProcessorEditor::PageKnob;
using Graph = TalvaneVeskAudioProcessorEditor::EnvelopeGraph;

// Plain bytes so the tables can be constexpr; the juce::Colour is only built when asked for.
struct Rgb
{
    juce::uint8 red, green, blue;

    juce::Colour colour() const { return juce::Colour(red, green, blue); }
};

struct EnvelopeSpec
{
    const char* title;
    Rgb accent;
    Graph::Source source;
    // The graph's own stage parameters, as fixed strings.
    const char* attackID;
    const char* decayID;
    const char* sustainID;
    const char* releaseID;
    const char* enabledID;
    Rgb curveColour, velocityColour;
};

// Entry n is envelope n + 1 everywhere: it names the graph, the switch's enabled parameter and the
// panel, and its title width also places the switch.
constexpr std::array<EnvelopeSpec, Page::envelopeCount> envelopeSpecs{{
    {"MOTION ENV 1",
     {172, 76, 104},
     Graph::Source::MotionEnv1,
     "modEnv1Attack",
     "modEnv1Decay",
     "modEnv1Sustain",
     "modEnv1Release",
     "modEnv1Enabled",
     {144, 68, 92},
     {164, 82, 104}},
    {"MOTION ENV 2",
     {154, 176, 218},
     Graph::Source::MotionEnv2,
     "modEnv2Attack",
     "modEnv2Decay",
     "modEnv2Sustain",
     "modEnv2Release",
     "modEnv2Enabled",
     {82, 104, 140},
     {156, 176, 210}},
    {"MOTION ENV 3",
     {188, 160, 220},
     Graph::Source::MotionEnv3,
     "modEnv3Attack",
     "modEnv3Decay",
     "modEnv3Sustain",
     "modEnv3Release",
     "modEnv3Enabled",
     {128, 92, 164},
     {188, 160, 220}},
    {"MOTION ENV 4",
     {216, 222, 236},
     Graph::Source::MotionEnv4,
     "modEnv4Attack",
     "modEnv4Decay",
     "modEnv4Sustain",
     "modEnv4Release",
     "modEnv4Enabled",
     {132, 146, 180},
     {216, 222, 236}},
}};

constexpr const char* panelSubtitle = "assignable modulation envelope";

// The six knobs of every envelope; their labels also complete the parameter IDs.
struct KnobSpec
{
    const char* label;
    Knob::ValueStyle style;
    Rgb colour; // Curve and Velocity take their envelope's own
};

// The order fixes the knob roles 0..5; parameterIdFor appends these labels verbatim, so renaming a
// label changes the parameter it binds to.
constexpr std::array<KnobSpec, Page::knobsPerEnvelope> knobSpecs{{
    {"Attack", Knob::Time, {224, 228, 240}},
    {"Decay", Knob::Time, {188, 198, 222}},
    {"Sustain", Knob::Percent, {172, 188, 220}},
    {"Release", Knob::Time, {216, 222, 236}},
    {"Curve", Knob::CentredPercent, {}},
    {"Velocity", Knob::Percent, {}},
}};

// Roles whose colour comes from the envelope rather than from knobSpecs, whose colour entries for
// these roles are empty.
constexpr int curveKnob = 4;
constexpr int velocityKnob = 5;
// Opacity for the graph and knobs of an envelope whose switch is off.
constexpr float dimmedAlpha = 0.48f;

// Knob 10, for example, is envelope index 1 (the second) in role 4, so it takes that envelope's
// curve colour.
juce::Colour knobColour(std::size_t knob)
{
    const auto& envelope = envelopeSpecs[knob / Page::knobsPerEnvelope];
    const auto role = static_cast<int>(knob % Page::knobsPerEnvelope);
    if (role == curveKnob)
        return envelope.curveColour.colour();
    if (role == velocityKnob)
        return envelope.velocityColour.colour();
    return knobSpecs[static_cast<std::size_t>(role)].colour.colour();
}

// The index pack builds every array element in place with its own label, colour and style, one
// constructor call per index.
template <std::size_t... I> std::array<Knob, sizeof...(I)> makeKnobs(std::index_sequence<I...>)
{
    return {{Knob(knobSpecs[I % Page::knobsPerEnvelope].label, knobColour(I),
                  knobSpecs[I % Page::knobsPerEnvelope].style)...}};
}

template <std::size_t... I>
std::array<Graph, sizeof...(I)> makeGraphs(TalvaneVeskAudioProcessor& processor, std::index_sequence<I...>)
{
    return {{Graph(processor, envelopeSpecs[I].title, envelopeSpecs[I].accent.colour(),
                   envelopeSpecs[I].source, envelopeSpecs[I].attackID, envelopeSpecs[I].decayID,
                   envelopeSpecs[I].sustainID, envelopeSpecs[I].releaseID)...}};
}
} // namespace

TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::MotionEnvelopePage(
    TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , graphs(makeGraphs(processorToUse, std::make_index_sequence<envelopeCount>()))
    , knobs(makeKnobs(std::make_index_sequence<knobCount>()))
{
    // Only the panel frames are painted here, so the parent must still draw behind the gaps.
    setOpaque(false);

    for (auto& envelopeSwitch : switches)
    {
        pageswitch::configureToggleButton(envelopeSwitch);
        addAndMakeVisible(envelopeSwitch);
    }
    for (auto& graph : graphs)
        addAndMakeVisible(graph);
    for (auto& knob : knobs)
    {
        knob.setCompactLayout(true);
        addAndMakeVisible(knob);
    }

    // Switch n is bound to envelope n's enabled parameter from the table.
    for (std::size_t n = 0; n < switches.size(); ++n)
        buttonAttachments.push_back(
            std::make_unique<ButtonAttachment>(processor.apvts, envelopeSpecs[n].enabledID, switches[n]));
    // Knob 13, for example, is envelope 13 / 6 + 1 = 3 in role 1, bound to "modEnv3Decay".
    for (std::size_t i = 0; i < knobs.size(); ++i)
        sliderAttachments.push_back(
            std::make_unique<SliderAttachment>(processor.apvts,
                                               parameterIdFor(static_cast<int>(i / knobsPerEnvelope) + 1,
                                                              static_cast<int>(i % knobsPerEnvelope)),
                                               knobs[i].getSlider()));
}

TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::~MotionEnvelopePage()
{
    // The timer stops first; the attachments go next, while the switches and knobs they are bound
    // to still exist, and the switches' look-and-feel is then cleared.
    stopTimer();
    buttonAttachments.clear();
    sliderAttachments.clear();
    for (auto& envelopeSwitch : switches)
        envelopeSwitch.setLookAndFeel(nullptr);
}

juce::String TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::parameterIdFor(int envelope,
                                                                                 int knobInEnvelope)
{
    // envelope is 1-based and knobInEnvelope indexes knobSpecs unchecked, so it must be 0..5; (2,
    // 4) gives "modEnv2Curve".
    return "modEnv" + juce::String(envelope) + knobSpecs[static_cast<std::size_t>(knobInEnvelope)].label;
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::paint(juce::Graphics& g)
{
    // The graphs and knobs paint themselves on top.
    backdrop.draw(g, *this, getLocalBounds(),
                  [this](juce::Graphics& backdropGraphics) { paintBackdrop(backdropGraphics); });
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::paintBackdrop(juce::Graphics& g) const
{
    // The areas are listed in envelope order so they line up with envelopeSpecs by index.
    const std::array<juce::Rectangle<int>, envelopeCount> areas{env1Area, env2Area, env3Area, env4Area};
    for (std::size_t n = 0; n < areas.size(); ++n)
        drawModule(g, areas[n], envelopeSpecs[n].title, panelSubtitle, envelopeSpecs[n].accent.colour());
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    env1Area = grid.topLeft;
    env2Area = grid.topRight;
    env3Area = grid.bottomLeft;
    env4Area = grid.bottomRight;

    layoutPanel(0, env1Area);
    layoutPanel(1, env2Area);
    layoutPanel(2, env3Area);
    layoutPanel(3, env4Area);

    // The frames depend on the four areas just changed, so the cached backdrop must be redrawn or
    // it would show the old layout.
    backdrop.invalidate();
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::layoutPanel(int envelope,
                                                                      juce::Rectangle<int> panel)
{
    const auto n = static_cast<std::size_t>(envelope);
    const int x = panel.getX(), y = panel.getY();

    // The switch sits 22 pixels past the title's measured width, so a longer title pushes it
    // right.
    const int titleWidth = juce::roundToInt(editorFont(11.6f).getStringWidthFloat(envelopeSpecs[n].title));
    switches[n].setBounds(x + titleWidth + 22, y + 3, 72, 19);

    const int innerWidth = juce::jmax(0, panel.getWidth() - 20);
    const int innerHeight = juce::jmax(0, panel.getHeight() - 20);
    const int header = juce::jmin(innerHeight, 29);
    const int stripY = y + 10 + header;
    // The graph gets below.first; the knob row starts after below.gap and is below.rest high.
    const auto below = splitSpan(innerHeight - header, 132, 4);
    graphs[n].setBounds(x + 12, stripY + 2, juce::jmax(0, innerWidth - 4), juce::jmax(0, below.first - 4));

    const int rowY = stripY + below.first + below.gap;
    // Six knobs share the inner width less 20, each with a 4-pixel gap: a 400-wide panel gives k =
    // 60, and the last knob ends 390 pixels in.
    const int k = juce::jmax(0, (innerWidth - 20) / 6);
    for (int i = 0; i < knobsPerEnvelope; ++i)
        knobs[n * knobsPerEnvelope + static_cast<std::size_t>(i)].setBounds(x + 10 + i * (k + 4), rowY, k,
                                                                            below.rest);
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::timerCallback()
{
    if (!isShowing())
        return;

    // n is 1-based to match parameterIdFor, and the knob index subtracts 1; amounts are clamped to
    // -1..1 before the knob sees them.
    for (int n = 1; n <= envelopeCount; ++n)
        for (int i = 0; i < knobsPerEnvelope; ++i)
        {
            const float amount = processor.getModulationLedAmountForParameter(parameterIdFor(n, i));
            knobs[static_cast<std::size_t>((n - 1) * knobsPerEnvelope + i)].setModulationAmount(
                juce::jlimit(-1.0f, 1.0f, amount));
        }

    for (std::size_t n = 0; n < switches.size(); ++n)
    {
        // Re-read on every tick, so a switch changed from elsewhere dims or restores its graph and
        // knobs within a frame.
        const float alpha = switches[n].getToggleState() ? 1.0f : dimmedAlpha;
        graphs[n].setAlpha(alpha);
        for (std::size_t i = 0; i < knobsPerEnvelope; ++i)
            knobs[n * knobsPerEnvelope + i].setAlpha(alpha);
    }

    // The graphs have no timer of their own; repainting them moves their live markers. Nothing
    // else on the page changes from tick to tick: knobs repaint themselves.
    for (auto& graph : graphs)
        graph.repaint();
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::drawModule(juce::Graphics& g,
                                                                     juce::Rectangle<int> bounds,
                                                                     const juce::String& title,
                                                                     const juce::String& subtitle,
                                                                     juce::Colour accent) const
{
    // Same call as the Morph page's frames, but in the motion-envelope panel style.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::motionEnvPanelStyle());
}
