/*
 * Builds the engine page's knobs from a table of rows, binds each one to the processor parameter
 * its row names, and lays them out across panels that each carry an animated display. resized
 * computes one rectangle per panel, and getPanelBounds hands these to both knob placement and
 * painting. paint samples the animation clock and the output activity into a Moment, and paintAt
 * draws the still panels first, then each display's frame and motion from the current parameter
 * values. With cacheStillParts on, the panels and each display's body come from cached layers. The
 * timer feeds the knobs' modulation indicators and repaints only the display rectangles.
 */
#include "editor/pages/GesturePage.h"

#include "editor/AnimationClock.h"
#include "editor/pages/EngineDisplays.h"
#include "editor/pages/KnobTable.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"

using namespace enginedisplay;

namespace
{
using Style = TalvaneVeskAudioProcessorEditor::PageKnob::ValueStyle;

// In enginedisplay::Knob order.
const knobtable::KnobRow knobRows[] = {
    {"Sub Level", 224, 228, 240, Style::Percent, "subWeight"},
    {"Sub Motion", 178, 190, 218, Style::Percent, "subMotion"},
    {"Phase Focus", 188, 198, 222, Style::Percent, "gestureContactPosition"},
    {"Low Grit", 216, 222, 236, Style::Percent, "gestureRosin"},
    {"Sub Drive", 164, 180, 214, Style::Percent, "gestureFriction"},
    {"Edge Noise", 144, 68, 92, Style::Percent, "edgeNoise"},
    {"Punch Hit", 164, 82, 104, Style::Percent, "gestureAttackTransient"},
    {"Glide", 188, 198, 222, Style::Percent, "gestureBloomTime"},
    {"Low Swell", 178, 190, 218, Style::Percent, "gestureSwellDepth"},
    {"Pulse Rate", 216, 222, 236, Style::Percent, "gestureTremoloRate"},
    {"Pulse Depth", 156, 176, 210, Style::Percent, "gestureTremoloDepth"},
    {"Pulse Shape", 132, 58, 82, Style::Percent, "gesturePulseShape"},
    {"Vesk Growl", 224, 228, 240, Style::Percent, "gestureScrape"},
    {"Vesk Harm", 178, 190, 218, Style::Percent, "gestureHarmonicExcitation"},
    {"Vesk Edge", 188, 198, 222, Style::Percent, "gestureEdge"},
    {"Texture", 164, 180, 214, Style::Percent, "gestureGrain"},
    {"Low Body", 216, 222, 236, Style::Percent, "gestureBodySend"},
    {"Damping", 144, 68, 92, Style::Percent, "gestureDamping"},
    {"Retrigger", 224, 228, 240, Style::Percent, "gestureRetrigger"},
    {"Phase Life", 178, 190, 218, Style::Percent, "gestureHumanize"},
    {"Bass Mass", 188, 198, 222, Style::Percent, "gestureWeight"},
    {"Upper Width", 164, 180, 214, Style::Percent, "gestureWidth"},
    {"Bass Move", 216, 222, 236, Style::Percent, "gestureMotion"},
    {"Vel Punch", 132, 58, 82, Style::Percent, "gestureVelocity"},
};
// The table must have exactly one row per knob, because the knob vector, the attachments and every
// lookup by enginedisplay::Knob all index by row position. Adding a row without a matching knob,
// or the reverse, fails to compile. The check covers the count only, not the order.
static_assert(std::size(knobRows) == knobCount);
} // namespace

// The knobs are built in row order, so knobs[i] belongs to knobRows[i]. They must exist before
// showCompact adds them and before attach binds each one to its row's parameter ID.
TalvaneVeskAudioProcessorEditor::GesturePage::GesturePage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , knobs(knobtable::makeKnobs(knobRows))
{
    // The page does not fill every pixel it owns, so whatever lies behind it is painted first.
    setOpaque(false);
    knobtable::showCompact(*this, knobs);
    knobtable::attach(processor, knobRows, knobs, attachments);
}

// The timer stops before anything is torn down, so no tick can feed a knob that is being
// destroyed. release then drops the attachments before the knobs they bind.
TalvaneVeskAudioProcessorEditor::GesturePage::~GesturePage()
{
    stopTimer();
    knobtable::release(attachments, knobs);
}

void TalvaneVeskAudioProcessorEditor::GesturePage::paint(juce::Graphics& g)
{
    // Clamping the activity to 0..1 here means paintAt and the display painters only ever see an
    // activity inside that range, whatever the processor reports.
    paintAt(g, {editorAnimationSeconds(), clamp01(processor.getGuiOutputActivity())});
}

void TalvaneVeskAudioProcessorEditor::GesturePage::paintAt(juce::Graphics& g, Moment moment)
{
    // With caching on, the panel art is painted into panelLayer through the lambda and drawn from
    // there. With it off, the same paintPanels call draws straight into g.
    if (cacheStillParts)
        panelLayer.draw(g, *this, getLocalBounds(), [this](juce::Graphics& layer) { paintPanels(layer); });
    else
        paintPanels(g);

    // Each knob's value is read from the processor by looking up the parameter ID of its row. This
    // relies on the rows being in enginedisplay::Knob order, and the fallback is whatever
    // readKnobValues passes in for that knob.
    const auto values =
        readKnobValues([this](Knob knob, float fallback)
                       { return processor.readParameter(knobRows[knob].parameterId, fallback); });
    for (std::size_t i = 0; i < panelSpecs.size(); ++i)
    {
        const auto panel = static_cast<Panel>(i);
        const auto display = displayBounds(getPanelBounds(panel));
        // Each display's frame and outline go down first, then its moving content on top. The
        // frame's energy is derived from the same value snapshot the motion uses, so both agree
        // within a frame.
        paintDisplayFrame(g, panel, display, displayEnergy(panel, values), moment.activity);
        paintDisplayMotion(g, panel, display, values, moment);
    }
}

void TalvaneVeskAudioProcessorEditor::GesturePage::paintPanels(juce::Graphics& g) const
{
    for (std::size_t i = 0; i < panelSpecs.size(); ++i)
    {
        const auto& spec = panelSpecs[i];
        drawModule(g, getPanelBounds(static_cast<Panel>(i)), spec.title, spec.subtitle,
                   juce::Colour(spec.red, spec.green, spec.blue));
    }
}

// When caching, each panel keeps its display body painted for one energy value. Any change in
// energy, compared exactly, invalidates that layer so it is repainted. The activity is handed to
// the cached layer's draw on every frame, and the lambda captures panel, display and energy by
// value for any repaint of the layer.
void TalvaneVeskAudioProcessorEditor::GesturePage::paintDisplayFrame(juce::Graphics& g, Panel panel,
                                                                     juce::Rectangle<float> display,
                                                                     float energy, float activity)
{
    if (!cacheStillParts)
    {
        enginedisplay::paintDisplayFrame(g, panel, display, energy, activity);
    }
    else
    {
        auto& cache = frameCaches[static_cast<std::size_t>(panel)];
        // The cache's initial energy of -1 differs from any energy that is not -1, so the first
        // frame always paints the body.
        if (cache.energy != energy)
        {
            cache.layer.invalidate();
            cache.energy = energy;
        }
        cache.layer.draw(g, *this, display.toNearestInt(), activity,
                         [panel, display, energy](juce::Graphics& layer, float layerActivity)
                         { enginedisplay::paintDisplayFrame(layer, panel, display, energy, layerActivity); });
    }
    // Painted over the body each time: its alpha, multiplied with the body's beneath, is not a straight
    // line in the activity.
    paintDisplayOutline(g, panel, display, energy, activity);
}

// Any panel value without its own case, including mixDrive and the panelCount sentinel, falls
// through to the mix-drive rectangle.
juce::Rectangle<int> TalvaneVeskAudioProcessorEditor::GesturePage::getPanelBounds(Panel panel) const
{
    switch (panel)
    {
    case subCore:
        return subCoreBounds;
    case veskOsc:
        return veskOscBounds;
    case forceOsc:
        return forceOscBounds;
    case punchMono:
        return punchMonoBounds;
    case mixDrive:
    case panelCount:
        break;
    }
    return mixDriveBounds;
}

// Lays out an 18-pixel margin with 12-pixel gaps: two panels in the top row and three in the
// bottom row. For example, a 900-pixel-wide page leaves width 864, so each top panel's first span
// is (864 - 12) / 2 = 426 and each bottom column is (864 - 24) / 3 = 280. The jmax calls keep
// width and height at zero or above on a page smaller than its margins.
void TalvaneVeskAudioProcessorEditor::GesturePage::resized()
{
    const auto area = getLocalBounds();
    const int x0 = area.getX() + 18, y0 = area.getY() + 18;
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    const auto rows = splitSpan(height, (height - 12) / 2, 12);
    const int bottomY = y0 + rows.first + rows.gap;

    const auto top = splitSpan(width, (width - 12) / 2, 12);
    subCoreBounds = {x0, y0, top.first, rows.first};
    veskOscBounds = {x0 + top.first + top.gap, y0, top.rest, rows.first};

    const int column = (width - 24) / 3;
    const auto first = splitSpan(width, column, 12);
    const auto second = splitSpan(first.rest, column, 12);
    forceOscBounds = {x0, bottomY, first.first, rows.rest};
    punchMonoBounds = {x0 + first.first + first.gap, bottomY, second.first, rows.rest};
    mixDriveBounds = {punchMonoBounds.getRight() + second.gap, bottomY, second.rest, rows.rest};

    // The knobs are placed only after all five panel rectangles are known, because getPanelBounds
    // reads them. Each panel's knobs are positioned by their slot within that panel.
    for (std::size_t i = 0; i < panelSpecs.size(); ++i)
    {
        const auto& spec = panelSpecs[i];
        const auto panel = getPanelBounds(static_cast<Panel>(i));
        for (int k = 0; k < spec.knobCount; ++k)
            knobs[static_cast<std::size_t>(spec.knobs[static_cast<std::size_t>(k)])]->setBounds(
                knobBounds(panel, spec.knobCount, k));
    }
}

void TalvaneVeskAudioProcessorEditor::GesturePage::timerCallback()
{
    // Work is skipped while the page is hidden, even though the timer keeps running.
    if (!isShowing())
        return;

    knobtable::feedModulation(processor, knobRows, knobs);

    // Only the displays move with the clock: the panels never change and the knobs repaint
    // themselves. Each display grows by a pixel for the outline that straddles its edge.
    for (std::size_t i = 0; i < panelSpecs.size(); ++i)
        if (const auto display = displayBounds(getPanelBounds(static_cast<Panel>(i))); !display.isEmpty())
            repaint(display.getSmallestIntegerContainer().expanded(1));
}

// Draws a titled panel in the engine panel style.
void TalvaneVeskAudioProcessorEditor::GesturePage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                              const juce::String& title,
                                                              const juce::String& subtitle,
                                                              juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::enginePanelStyle());
}
