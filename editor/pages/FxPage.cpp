/*
 * Builds the effects page from two tables: knobRows creates and binds every knob, and moduleSpecs
 * gives each module its title, accent, switch parameter and how many knobs sit in each of its two
 * rows. A module's knobs are found by summing the row counts of the modules before it, so knobRows
 * must list the modules in the same order as moduleSpecs and the Module enum. resized places the
 * modules in a three-by-two grid, each with a switch above two knob rows. The timer, while the
 * page is showing, re-applies the performance-mode dimming and feeds each knob its clamped
 * modulation amount.
 */
#include "editor/pages/FxPage.h"

#include "editor/PerformanceMode.h"
#include "editor/pages/KnobTable.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using Style = Editor::PageKnob::ValueStyle;

// Each module's knobs in turn; within a module they fill its grid rows in this order.
const knobtable::KnobRow knobRows[] = {
    {"Amount", 172, 188, 220, Style::Percent, "chorusAmount"},
    {"Rate", 234, 159, 85, Style::RateHz, "chorusRate"},
    {"Depth", 164, 180, 214, Style::Percent, "chorusDepth"},
    {"Mix", 178, 190, 218, Style::Percent, "chorusMix"},

    {"Amount", 136, 58, 82, Style::Percent, "upperWidthFxAmount"},
    {"Rate", 138, 62, 86, Style::RateHz, "upperWidthFxRate"},
    {"Depth", 172, 182, 208, Style::Percent, "upperWidthFxDepth"},
    {"Spread", 178, 188, 214, Style::Percent, "upperWidthFxSpread"},
    {"Mix", 174, 186, 214, Style::Percent, "upperWidthFxMix"},

    {"Amount", 172, 188, 220, Style::Percent, "dimensionAmount"},
    {"Rate", 172, 188, 220, Style::RateHz, "dimensionRate"},
    {"Depth", 172, 188, 220, Style::Percent, "dimensionDepth"},
    {"Spread", 184, 194, 218, Style::Percent, "dimensionSpread"},
    {"Tone", 178, 190, 218, Style::Percent, "dimensionTone"},
    {"Mix", 184, 194, 218, Style::Percent, "dimensionMix"},

    {"Type", 178, 190, 218, Style::DelayType, "delayType"},
    {"Time", 178, 190, 218, Style::Time, "delayTime"},
    {"Feedback", 174, 186, 214, Style::Percent, "delayFeedback"},
    {"Mix", 178, 188, 214, Style::Percent, "delayMix"},

    {"Type", 154, 72, 96, Style::ReverbType, "reverbType"},
    {"Amount", 152, 72, 96, Style::Percent, "reverbAmount"},
    {"Size", 146, 66, 90, Style::Percent, "reverbSize"},
    {"Damp", 136, 58, 82, Style::Percent, "reverbDamp"},
    {"Mix", 174, 184, 210, Style::Percent, "reverbMix"},

    {"Glass", 224, 228, 240, Style::Percent, "sparkleAmount"},
    {"Color", 224, 230, 242, Style::Percent, "sparkleColor"},
    {"Motion", 174, 184, 210, Style::Percent, "sparkleMotion"},
    {"S Mix", 237, 195, 125, Style::Percent, "sparkleMix"},
    {"Glow", 194, 202, 224, Style::Percent, "glowAmount"},
    {"Warmth", 204, 212, 232, Style::Percent, "glowWarmth"},
    {"Bloom", 194, 202, 224, Style::Percent, "glowBloom"},
    {"G Mix", 228, 171, 112, Style::Percent, "glowMix"},
};
// This checks only the table's length; the row counts in moduleSpecs (4, 5, 6, 4, 5 and 8) must
// also add up to 32, or firstKnobOf will index the wrong knobs.
static_assert(std::size(knobRows) == Editor::FxPage::knobCount);

// The effect types are picked, not modulated: their knobs show no indicator.
bool showsIndicator(const knobtable::KnobRow& row)
{
    // Delay and reverb type knobs are the only ones excluded; timerCallback skips them when
    // setting modulation amounts.
    return row.style != Style::DelayType && row.style != Style::ReverbType;
}

// The values index moduleSpecs, the switches array and getModuleBounds, so their order must match
// all three.
enum Module
{
    chorus,
    width,
    dimension,
    delay,
    reverb,
    glassGlow
};

// One module's fixed description; red, green and blue form the panel accent, and the two row
// counts split the module's knobs between its grid rows.
struct ModuleSpec
{
    const char* title;
    const char* subtitle;
    juce::uint8 red, green, blue;
    const char* switchText;
    const char* switchParameterID;
    int switchWidth;
    int firstRowKnobs, secondRowKnobs;
};

// switchWidth is an upper bound; resized clamps it to the module's content width.
constexpr std::array<ModuleSpec, Editor::FxPage::moduleCount> moduleSpecs{{
    {"CHORUS", "UPPER MODULATION", 172, 188, 220, "CHORUS", "chorus", 112, 2, 2},
    {"WIDTH", "UPPER HARMONIC WIDTH", 136, 58, 82, "WIDTH", "upperWidthFx", 112, 3, 2},
    {"DIMENSION", "BASS-SAFE MICRO WIDTH", 172, 188, 220, "DIMENSION", "dimension", 112, 3, 3},
    {"DELAY", "BASS-SAFE ECHO SPACE", 178, 190, 218, "DELAY", "delayEnabled", 112, 2, 2},
    {"REVERB", "BASS-SAFE SPACE", 154, 72, 96, "REVERB", "reverb", 112, 3, 2},
    {"GLASS & GLOW", "UPPER HARMONIC COLOUR", 224, 228, 240, "GLASS/GLOW", "sparkleGlowEnabled", 132, 4, 4},
}};

// Where a module's knobs start among all the page's knobs.
std::size_t firstKnobOf(int module)
{
    // For example, delay (3) starts at 4 + 5 + 6 = 15, which is where "delayType" sits in
    // knobRows.
    std::size_t first = 0;
    for (int m = 0; m < module; ++m)
        first += static_cast<std::size_t>(moduleSpecs[static_cast<std::size_t>(m)].firstRowKnobs +
                                          moduleSpecs[static_cast<std::size_t>(m)].secondRowKnobs);
    return first;
}

std::size_t knobCountOf(int module)
{
    const auto& spec = moduleSpecs[static_cast<std::size_t>(module)];
    return static_cast<std::size_t>(spec.firstRowKnobs + spec.secondRowKnobs);
}

// Places count knobs side by side in a row: equal columns 4 apart, the last taking what remains.
void layOutKnobRow(const std::vector<std::unique_ptr<Editor::PageKnob>>& knobs, std::size_t first, int count,
                   juce::Rectangle<int> row)
{
    // Example: a 200-pixel row with three knobs gives column (200 - 8) / 3 = 64, so the knobs are
    // 64, 64 and 64 with two 4-pixel gaps. A 201-pixel row gives the last knob 65. On a very
    // narrow row, jlimit keeps each width between zero and what is left, so no knob runs past the
    // row.
    const int column = (row.getWidth() - 4 * (count - 1)) / count;
    int x = row.getX();
    int remaining = row.getWidth();
    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        const int knobWidth = last ? remaining : juce::jlimit(0, remaining, column);
        knobs[first + static_cast<std::size_t>(i)]->setBounds(x, row.getY(), knobWidth, row.getHeight());
        remaining -= knobWidth;
        const int gap = last ? 0 : juce::jmin(4, remaining);
        x += knobWidth + gap;
        remaining -= gap;
    }
}
} // namespace

// The knobs exist before the body runs because their member initialiser builds them from knobRows.
// The controls are configured and shown before any attachment binds them to a parameter.
TalvaneVeskAudioProcessorEditor::FxPage::FxPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , knobs(knobtable::makeKnobs(knobRows))
{
    setOpaque(false);
    for (std::size_t i = 0; i < switches.size(); ++i)
        configureToggleButton(switches[i], moduleSpecs[i].switchText);

    // Switch i takes its text and parameter from moduleSpecs[i], so the switches follow the Module
    // order.
    knobtable::showCompact(*this, knobs);
    for (auto& toggle : switches)
        addAndMakeVisible(toggle);

    knobtable::attach(processor, knobRows, knobs, sliderAttachments);
    for (std::size_t i = 0; i < switches.size(); ++i)
        buttonAttachments.push_back(std::make_unique<ButtonAttachment>(
            processor.apvts, moduleSpecs[i].switchParameterID, switches[i]));

    // The editor applies the performance-mode restrictions once all its controls exist.
}

// The timer is stopped first so no callback reaches the knobs or the processor while the page is
// being torn down. Each switch's look-and-feel is reset so the button is left without a pointer to
// it.
TalvaneVeskAudioProcessorEditor::FxPage::~FxPage()
{
    stopTimer();
    buttonAttachments.clear();
    knobtable::release(sliderAttachments, knobs);
    for (auto& toggle : switches)
        toggle.setLookAndFeel(nullptr);
}

void TalvaneVeskAudioProcessorEditor::FxPage::configureToggleButton(juce::TextButton& button,
                                                                    const juce::String& text)
{
    button.setButtonText(text);
    button.setComponentID("effect-toggle");
    // The button keeps its own on/off state, which the ButtonAttachment mirrors to the module's
    // parameter.
    button.setClickingTogglesState(true);
    button.setLookAndFeel(&talvaneButtonLookAndFeel());
}

void TalvaneVeskAudioProcessorEditor::FxPage::updatePerformanceModeRestrictions()
{
    // Modes 2 and 3 both turn off the CPU-heavy modules, and mode 3 also locks the reverb type.
    const int mode = getEffectivePerformanceMode(processor.apvts);
    const bool savingCpu = mode >= 2;
    const bool ultraSaver = mode == 3;

    // Reverb is handled separately below. For each of these five modules, its switch and every
    // knob in its range are disabled and drawn at 0.3 opacity while saving CPU, and restored to
    // full when not.
    for (const int module : {chorus, width, dimension, delay, glassGlow})
    {
        applyPerformanceRestriction(switches[static_cast<std::size_t>(module)], !savingCpu,
                                    savingCpu ? 0.3f : 1.0f);
        const auto first = firstKnobOf(module);
        for (std::size_t k = first; k < first + knobCountOf(module); ++k)
            applyPerformanceRestriction(*knobs[k], !savingCpu, savingCpu ? 0.3f : 1.0f);
    }

    // The reverb stays usable in every mode; at the lowest its type is locked and the rest dimmed.
    const float reverbAlpha = ultraSaver ? 0.68f : 1.0f;
    // The reverb switch stays enabled and is only dimmed to 0.68 in mode 3.
    applyPerformanceRestriction(switches[reverb], true, reverbAlpha);
    const auto reverbType = firstKnobOf(reverb);
    // The type knob is the first of the reverb's knobs (index 19). It alone is disabled in mode 3,
    // while the remaining reverb knobs stay usable at the reverb's opacity.
    applyPerformanceRestriction(*knobs[reverbType], !ultraSaver, ultraSaver ? 0.3f : 1.0f);
    for (std::size_t k = reverbType + 1; k < reverbType + knobCountOf(reverb); ++k)
        applyPerformanceRestriction(*knobs[k], true, reverbAlpha);
}

void TalvaneVeskAudioProcessorEditor::FxPage::paint(juce::Graphics& g)
{
    // A faint translucent shade goes under the panels. The switches and knobs are child components
    // and paint over these panels.
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    for (int i = 0; i < moduleCount; ++i)
    {
        const auto& spec = moduleSpecs[static_cast<std::size_t>(i)];
        drawModule(g, getModuleBounds(i), spec.title, spec.subtitle,
                   juce::Colour(spec.red, spec.green, spec.blue));
    }
}

juce::Rectangle<int> TalvaneVeskAudioProcessorEditor::FxPage::getModuleBounds(int module) const
{
    // Same order as the Module enum, so a module index picks its own rectangle.
    const std::array<const juce::Rectangle<int>*, moduleCount> bounds{
        &chorusBounds, &widthBounds, &dimensionBounds, &delayBounds, &reverbBounds, &glassGlowBounds};
    return *bounds[static_cast<std::size_t>(module)];
}

void TalvaneVeskAudioProcessorEditor::FxPage::resized()
{
    const auto area = getLocalBounds();
    // An 18-pixel margin on every side, with width and height clamped at zero for tiny windows.
    const int x0 = area.getX() + 18, y0 = area.getY() + 18;
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    const auto rows = splitSpan(height, (height - 10) / 2, 10);
    const int bottomY = y0 + rows.first + rows.gap;

    // Three columns with two 10-pixel gaps. For a 900-pixel-wide page, width is 864 and column is
    // (864 - 20) / 3 = 281. The third column takes second.rest, so it also holds whatever the
    // rounding leaves over.
    const int column = (width - 20) / 3;
    const auto first = splitSpan(width, column, 10);
    const auto second = splitSpan(first.rest, column, 10);
    const int x1 = x0 + first.first + first.gap, x2 = x1 + second.first + second.gap;
    chorusBounds = {x0, y0, first.first, rows.first};
    widthBounds = {x1, y0, second.first, rows.first};
    dimensionBounds = {x2, y0, second.rest, rows.first};
    delayBounds = {x0, bottomY, first.first, rows.rest};
    reverbBounds = {x1, bottomY, second.first, rows.rest};
    glassGlowBounds = {x2, bottomY, second.rest, rows.rest};

    for (int module = 0; module < moduleCount; ++module)
    {
        const auto& spec = moduleSpecs[static_cast<std::size_t>(module)];
        const auto bounds = getModuleBounds(module);
        // The content sits 12 pixels in from each side and 34 pixels below the panel's top edge.
        // The height subtracts 68, which leaves 34 pixels under it as well.
        const juce::Rectangle<int> content{bounds.getX() + 12, bounds.getY() + 34,
                                           juce::jmax(0, bounds.getWidth() - 24),
                                           juce::jmax(0, bounds.getHeight() - 68)};

        // The switch at the right of the row under the title, then the knob grid below it.
        const auto switchRow = splitSpan(content.getHeight(), 26, 4);
        const int switchWidth = juce::jmin(spec.switchWidth, content.getWidth());
        switches[static_cast<std::size_t>(module)].setBounds(content.getRight() - switchWidth, content.getY(),
                                                             switchWidth, switchRow.first);

        const int gridTop = content.getY() + switchRow.first + switchRow.gap;
        // The two knob rows share what is left below the switch row, about half each around a
        // 4-pixel gap.
        const auto gridRows = splitSpan(switchRow.rest, (switchRow.rest - 4) / 2, 4);
        const auto firstKnob = firstKnobOf(module);
        layOutKnobRow(knobs, firstKnob, spec.firstRowKnobs,
                      {content.getX(), gridTop, content.getWidth(), gridRows.first});
        layOutKnobRow(
            knobs, firstKnob + static_cast<std::size_t>(spec.firstRowKnobs), spec.secondRowKnobs,
            {content.getX(), gridTop + gridRows.first + gridRows.gap, content.getWidth(), gridRows.rest});
    }
}

void TalvaneVeskAudioProcessorEditor::FxPage::timerCallback()
{
    // The editor runs the timer whenever the window is on screen, so a hidden page returns early
    // here.
    if (!isShowing())
        return;

    updatePerformanceModeRestrictions();
    // Index i in knobs matches row i in knobRows because makeKnobs built the knobs from that
    // table. The amount is clamped to the -1 to 1 range.
    for (std::size_t i = 0; i < knobs.size(); ++i)
        if (showsIndicator(knobRows[i]))
            knobs[i]->setModulationAmount(juce::jlimit(
                -1.0f, 1.0f, processor.getModulationLedAmountForParameter(knobRows[i].parameterId)));
}

void TalvaneVeskAudioProcessorEditor::FxPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                         const juce::String& title,
                                                         const juce::String& subtitle,
                                                         juce::Colour accent) const
{
    // The same drawing as other panels, but in the effects page's own panel style.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::fxPanelStyle());
}
