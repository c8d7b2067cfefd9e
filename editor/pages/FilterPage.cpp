/*
 * Lays out and runs the Filter page: two filter panels with mode selectors and response graphs,
 * the filter envelope panel, and the spectral character panel with its routing selector and
 * animated display. The constructor binds the knobs, selectors and switches to the processor's
 * parameters. resized() computes the areas that paint(), the timer and the mouse handlers all
 * read. Each response graph is cached and redrawn only when its section's values change, while the
 * character display is painted fresh each time. A drag inside a graph opens change gestures on
 * that filter's cutoff and resonance, and endResponseDrag() closes them on mouse up or in the
 * destructor.
 */
#include "editor/pages/FilterPage.h"

#include "editor/AnimationClock.h"
#include "editor/EditorFont.h"
#include "editor/pages/FilterDisplays.h"
#include "editor/pages/KnobTable.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Knob = TalvaneVeskAudioProcessorEditor::PageKnob;
using Graph = TalvaneVeskAudioProcessorEditor::EnvelopeGraph;

// The size of each group in filterKnobs; layOutKnobRow() finds a panel's knobs at panel index
// times this.
constexpr std::size_t knobsPerPanel = 6;

// Four groups of six rows, in panel order: filter one, filter two, envelope, spectral character.
// layOutKnobRow() places them by position, so a row added or moved inside a group shifts every
// knob after it into the wrong panel.
const knobtable::KnobRow filterKnobs[] = {
    {"Cutoff", 224, 228, 240, Knob::Frequency, "filter1Cutoff"},
    {"Resonance", 184, 196, 222, Knob::Percent, "filter1Resonance"},
    {"Drive", 156, 176, 210, Knob::Percent, "filter1Drive"},
    {"Key Track", 172, 184, 212, Knob::Percent, "filter1KeyTrack"},
    {"Env Depth", 216, 222, 236, Knob::SignedPercent, "filter1EnvAmount"},
    {"Velocity", 146, 78, 102, Knob::Percent, "filter1Velocity"},

    {"Cutoff", 196, 206, 230, Knob::Frequency, "filter2Cutoff"},
    {"Resonance", 166, 184, 218, Knob::Percent, "filter2Resonance"},
    {"Drive", 142, 166, 206, Knob::Percent, "filter2Drive"},
    {"Key Track", 158, 176, 210, Knob::Percent, "filter2KeyTrack"},
    {"Env Depth", 204, 214, 234, Knob::SignedPercent, "filter2EnvAmount"},
    {"Balance", 150, 72, 98, Knob::Percent, "filterBalance"},

    {"Attack", 148, 70, 96, Knob::Time, "filterEnvAttack"},
    {"Decay", 194, 204, 228, Knob::Time, "filterEnvDecay"},
    {"Sustain", 216, 222, 236, Knob::Percent, "filterEnvSustain"},
    {"Release", 188, 198, 222, Knob::Time, "filterEnvRelease"},
    {"Curve", 174, 188, 218, Knob::CentredPercent, "filterEnvCurve"},
    {"Velocity", 134, 62, 88, Knob::Percent, "filterEnvVelocity"},

    {"Formant", 218, 224, 238, Knob::Semitones, "filterFormantShift"},
    {"Air Damping", 184, 198, 224, Knob::Percent, "filterAirDamping"},
    {"Low Focus", 156, 178, 216, Knob::SignedPercent, "filterLowFocus"},
    {"Harmonic", 170, 188, 220, Knob::SignedPercent, "filterHarmonicTracking"},
    {"Stereo", 198, 208, 230, Knob::Percent, "filterStereo"},
    {"Motion", 148, 70, 96, Knob::Percent, "filterMotion"},
};

// What each response graph reads and writes, with the values it falls back on.
struct SectionIds
{
    // Parameter ID of this section's cutoff; the graph reads it and a drag writes it.
    const char* cutoff;
    const char* resonance;
    const char* mode;
    const char* slope;
    const char* model;
    const char* enabled;
    // Used only when the apvts has no parameter with the cutoff ID.
    float fallbackCutoff;
    float fallbackResonance;
    // Matches the accent drawModule() gives the same filter's panel, so the graph and its frame
    // agree.
    juce::uint8 red, green, blue; // the graph's accent
};
// Index 0 is filter one and index 1 is filter two; idsFor() selects between them.
constexpr SectionIds sectionIds[] = {
    {"filter1Cutoff", "filter1Resonance", "filter1Mode", "filter1Slope", "filter1Model", "filter1Enabled",
     10000.0f, 0.12f, 218, 224, 238},
    {"filter2Cutoff", "filter2Resonance", "filter2Mode", "filter2Slope", "filter2Model", "filter2Enabled",
     6500.0f, 0.08f, 162, 184, 220},
};

// Any index other than 0 selects filter two, so a stray index never reads past the array.
const SectionIds& idsFor(int graphIndex)
{
    return sectionIds[graphIndex == 0 ? 0 : 1];
}

// The lowest and highest cutoff the graphs span; the pointer maps across them logarithmically.
constexpr float lowestCutoff = 20.0f;
// Ratio of the highest to the lowest cutoff: 20 × 1000 = 20000 Hz, the top of the range Section
// documents.
constexpr float cutoffSpan = 1000.0f;
} // namespace

// The envelope graph shares its accent colour and its four parameter IDs with the envelope knob
// group above.
TalvaneVeskAudioProcessorEditor::FilterPage::FilterPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , knobs(knobtable::makeKnobs(filterKnobs))
    , filterEnvelopeGraph(processor, "FILTER ADSR", juce::Colour(150, 72, 98), Graph::Source::Filter,
                          "filterEnvAttack", "filterEnvDecay", "filterEnvSustain", "filterEnvRelease")
{
    // The page draws only its panels, so components behind it must still be painted.
    setOpaque(false);

    // Items are added before the attachments further down are made, so each attachment has entries
    // to select.
    configureComboBox(filter1ModelBox, {"Silk", "Ladder", "Ripple"});
    configureComboBox(filter1ModeBox, {"Low Pass", "Band Pass", "High Pass", "Notch"});
    configureComboBox(filter1SlopeBox, {"12 dB", "24 dB"});
    configureComboBox(filter2ModelBox, {"Silk", "Ladder", "Ripple"});
    configureComboBox(filter2ModeBox, {"Low Pass", "Band Pass", "High Pass", "Notch"});
    configureComboBox(filter2SlopeBox, {"12 dB", "24 dB"});
    configureComboBox(routingBox, {"Serial", "Parallel", "Split"});

    // A switch repaints its own panel at once, so the graph's dimming follows it.
    configureToggleButton(filter1Toggle, "ON / OFF");
    configureToggleButton(filter2Toggle, "ON / OFF");
    // Repaints only the panel, not the whole page, because the switch changes just that panel's
    // graph.
    filter1Toggle.onClick = [this] { repaint(filterOneArea); };
    filter2Toggle.onClick = [this] { repaint(filterTwoArea); };

    knobtable::showCompact(*this, knobs);
    addAndMakeVisible(filterEnvelopeGraph);
    for (auto* box : {&filter1ModelBox, &filter1ModeBox, &filter1SlopeBox, &filter2ModelBox, &filter2ModeBox,
                      &filter2SlopeBox, &routingBox})
    {
        // A selector can change the caption or curve of a graph, so the page repaints once the
        // choice is made.
        box->onChange = [this] { repaint(); };
        addAndMakeVisible(*box);
    }
    addAndMakeVisible(filter1Toggle);
    addAndMakeVisible(filter2Toggle);

    // Binds each knob to the parameter ID in its row of filterKnobs.
    knobtable::attach(processor, filterKnobs, knobs, sliderAttachments);
    using ComboBoxAttachment = parameterattachments::ComboBoxAttachment;
    const std::pair<const char*, juce::ComboBox*> comboBindings[] = {
        {"filter1Model", &filter1ModelBox}, {"filter1Mode", &filter1ModeBox},
        {"filter1Slope", &filter1SlopeBox}, {"filter2Model", &filter2ModelBox},
        {"filter2Mode", &filter2ModeBox},   {"filter2Slope", &filter2SlopeBox},
        {"filterRouting", &routingBox}};
    for (const auto& [parameterId, box] : comboBindings)
        comboAttachments.push_back(std::make_unique<ComboBoxAttachment>(processor.apvts, parameterId, *box));
    using ButtonAttachment = parameterattachments::ButtonAttachment;
    buttonAttachments.push_back(
        std::make_unique<ButtonAttachment>(processor.apvts, "filter1Enabled", filter1Toggle));
    buttonAttachments.push_back(
        std::make_unique<ButtonAttachment>(processor.apvts, "filter2Enabled", filter2Toggle));
}

// Tears down in reverse: the timer stops first, so no callback reaches a half-destroyed page.
TalvaneVeskAudioProcessorEditor::FilterPage::~FilterPage()
{
    stopTimer();
    // Closes any change gesture a drag left open, so the host never sees a gesture begin without
    // an end.
    endResponseDrag();
    // The attachments go before the look-and-feel resets and the knob release below, while every
    // component they point at still exists.
    buttonAttachments.clear();
    comboAttachments.clear();
    sliderAttachments.clear();
    // Clears the shared look-and-feel from each component that configureComboBox() or
    // configureToggleButton() gave one.
    for (auto* component : std::initializer_list<juce::Component*>{
             &filter1Toggle, &filter2Toggle, &filter1ModelBox, &filter1ModeBox, &filter1SlopeBox,
             &filter2ModelBox, &filter2ModeBox, &filter2SlopeBox, &routingBox})
        component->setLookAndFeel(nullptr);
    knobtable::release(sliderAttachments, knobs);
}

// Clears and refills the box, giving its items IDs 1, 2, 3 in list order.
void TalvaneVeskAudioProcessorEditor::FilterPage::configureComboBox(juce::ComboBox& box,
                                                                    std::initializer_list<const char*> items)
{
    // dontSendNotification keeps the clear from firing onChange.
    box.clear(juce::dontSendNotification);
    int itemId = 1;
    for (const auto* item : items)
        box.addItem(item, itemId++);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour(juce::ComboBox::outlineColourId, juce::Colours::white.withAlpha(0.1f));
    box.setColour(juce::ComboBox::textColourId, juce::Colours::white.withAlpha(0.8f));
    box.setColour(juce::ComboBox::arrowColourId, juce::Colours::white.withAlpha(0.66f));
    box.setJustificationType(juce::Justification::centred);
    box.setLookAndFeel(&talvaneComboLookAndFeel());
}

void TalvaneVeskAudioProcessorEditor::FilterPage::configureToggleButton(juce::TextButton& button,
                                                                        const juce::String& text)
{
    button.setButtonText(text);
    button.setComponentID("filter-header-toggle");
    // The button keeps its own on or off state, which is the value its ButtonAttachment reads and
    // writes.
    button.setClickingTogglesState(true);
    button.setLookAndFeel(&talvaneButtonLookAndFeel());
}

// Panels and captions sit in a cached layer. The two graphs use their own caches, and the
// character display is drawn fresh on every paint.
void TalvaneVeskAudioProcessorEditor::FilterPage::paint(juce::Graphics& g)
{
    // The captions lie beside the pictures, never under them, so they can go with the frames.
    panels.draw(g, *this, getLocalBounds(), [this](juce::Graphics& layer) { paintPanels(layer); });
    paintResponse(g, 0);
    paintResponse(g, 1);
    drawCharacterDisplay(g, characterDisplayArea);
}

// A response graph from its kept picture, painted afresh when its filter's values have changed.
void TalvaneVeskAudioProcessorEditor::FilterPage::paintResponse(juce::Graphics& g, int graphIndex)
{
    const auto index = static_cast<std::size_t>(graphIndex);
    const auto area = graphIndex == 0 ? filter1GraphArea : filter2GraphArea;
    const auto section = readSection(graphIndex);
    // Section compares every field, so a change in cutoff, resonance, mode, slope, model or the
    // switch redraws the curve.
    if (section != responseSections[index])
    {
        responses[index].invalidate();
        responseSections[index] = section;
    }
    // The area the timer repaints, which holds the shadow below the graph.
    responses[index].draw(g, *this, area.expanded(4),
                          [&](juce::Graphics& layer)
                          {
                              // Looked up inside the lambda, which runs only when the cache needs
                              // a new picture.
                              const auto& ids = idsFor(graphIndex);
                              filterdisplay::paintResponse(layer, area, section,
                                                           juce::Colour(ids.red, ids.green, ids.blue));
                          });
}

// Drawn once into the panels cache; nothing here reads a parameter, so the cache stays valid while
// values move.
void TalvaneVeskAudioProcessorEditor::FilterPage::paintPanels(juce::Graphics& g) const
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, filterOneArea, "FILTER ONE", "Primary contour and articulation",
               juce::Colour(218, 224, 238));
    drawModule(g, filterTwoArea, "FILTER TWO", "Secondary colour and routing balance",
               juce::Colour(162, 184, 220));
    drawModule(g, envelopeArea, "FILTER ENVELOPE", "Independent per-voice spectral ADSR",
               juce::Colour(150, 72, 98));
    drawModule(g, characterArea, "SPECTRAL CHARACTER", "Formant, damping, focus and stereo motion",
               juce::Colour(178, 190, 220));

    const std::pair<const juce::ComboBox*, const char*> captions[] = {
        {&filter1ModelBox, "MODEL"}, {&filter1ModeBox, "MODE"}, {&filter1SlopeBox, "SLOPE"},
        {&filter2ModelBox, "MODEL"}, {&filter2ModeBox, "MODE"}, {&filter2SlopeBox, "SLOPE"},
        {&routingBox, "ROUTING"}};
    for (const auto& [box, caption] : captions)
        drawComboLabel(g, *box, caption);
}

void TalvaneVeskAudioProcessorEditor::FilterPage::drawComboLabel(juce::Graphics& g, const juce::ComboBox& box,
                                                                 const juce::String& text) const
{
    g.setColour(juce::Colours::white.withAlpha(0.52f));
    g.setFont(editorFont(9.5f));
    // The caption sits in a 13-pixel strip ending 2 pixels above the box, which is why resized()
    // leaves 15 pixels above each selector.
    g.drawFittedText(text, {box.getX(), box.getY() - 15, box.getWidth(), 13}, juce::Justification::centred,
                     1);
}

// Every area set here is read by paint(), the timer and the mouse handlers, so resized() must run
// before any of them has meaning.
void TalvaneVeskAudioProcessorEditor::FilterPage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    filterOneArea = grid.topLeft;
    filterTwoArea = grid.topRight;
    envelopeArea = grid.bottomLeft;
    characterArea = grid.bottomRight;

    // Each panel: a header strip, its own strips below, and the knob row at the bottom from what is left.
    struct Interior
    {
        int x, y, width, height, header, rest;
    };
    // A 12-pixel margin on each side, with a header of up to 34 pixels. Example: a 300-pixel panel
    // gives height 276, header 34, rest 242.
    const auto interiorOf = [](juce::Rectangle<int> panel)
    {
        Interior inner{panel.getX() + 12,
                       panel.getY() + 12,
                       juce::jmax(0, panel.getWidth() - 24),
                       juce::jmax(0, panel.getHeight() - 24),
                       0,
                       0};
        inner.header = juce::jmin(34, inner.height);
        inner.rest = inner.height - inner.header;
        return inner;
    };
    // Hands out up to wanted pixels from rest and never lets rest fall below zero, so a small
    // panel shrinks the later strips to zero instead of overlapping.
    const auto take = [](int& rest, int wanted)
    {
        const int taken = juce::jmin(wanted, rest);
        rest -= taken;
        return taken;
    };

    const juce::Rectangle<int> filterPanels[] = {filterOneArea, filterTwoArea};
    juce::ComboBox* const selectors[2][3] = {{&filter1ModelBox, &filter1ModeBox, &filter1SlopeBox},
                                             {&filter2ModelBox, &filter2ModeBox, &filter2SlopeBox}};
    juce::TextButton* const toggles[] = {&filter1Toggle, &filter2Toggle};
    const char* const titles[] = {"FILTER ONE", "FILTER TWO"};
    juce::Rectangle<int>* const graphAreas[] = {&filter1GraphArea, &filter2GraphArea};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto panel = filterPanels[i];
        // Places the switch 20 pixels right of the panel title, measured in the same 11.6 font.
        const int titleWidth = juce::roundToInt(editorFont(11.6f).getStringWidthFloat(titles[i]));
        toggles[i]->setBounds(panel.getX() + titleWidth + 20, panel.getY() + 4, 72, 18);

        auto inner = interiorOf(panel);
        // Continuing the 300-pixel example: 242 − 48 = 194, then gap 2 leaves 192, graph 91 leaves
        // 101, spacer 3 leaves 98, and the knob row gets min(96, 98) = 96.
        const int selectorStrip = take(inner.rest, 48);
        // Three boxes with two 8-pixel gaps. Example: inner width 400 gives (400 − 16) / 3 = 128,
        // with boxes at +0, +136 and +272.
        const int selectorWidth = juce::jmax(0, (inner.width - 16) / 3);
        for (int s = 0; s < 3; ++s)
            selectors[i][s]->setBounds(inner.x + s * (selectorWidth + 8), inner.y + inner.header + 15,
                                       selectorWidth, 27);
        const int gap = take(inner.rest, 2);
        const int graphHeight = take(inner.rest, 91);
        *graphAreas[i] = {inner.x, inner.y + inner.header + selectorStrip + gap, inner.width, graphHeight};
        take(inner.rest, 3);
        layOutKnobRow(panel, i * knobsPerPanel, juce::jmin(96, inner.rest));
    }

    // The envelope graph gets up to 119 pixels and sits 2 pixels in from the interior, with 4
    // pixels narrower and 2 pixels shorter than its strip.
    auto envelope = interiorOf(envelopeArea);
    const int envelopeStrip = take(envelope.rest, 119);
    filterEnvelopeGraph.setBounds(envelopeArea.getX() + 14, envelopeArea.getY() + 13 + envelope.header,
                                  juce::jmax(0, envelope.width - 4), juce::jmax(0, envelopeStrip - 2));
    take(envelope.rest, 4);
    layOutKnobRow(envelopeArea, 2 * knobsPerPanel, juce::jmin(96, envelope.rest));

    auto character = interiorOf(characterArea);
    const int routingStrip = take(character.rest, 45);
    // 93 pixels left of centre plus half the 210-pixel width puts the box's middle at the
    // interior's centre.
    routingBox.setBounds(characterArea.getX() + character.width / 2 - 93, character.y + character.header + 15,
                         210, 27);
    const int gap = take(character.rest, 2);
    const int displayHeight = take(character.rest, 91);
    characterDisplayArea = {character.x, character.y + character.header + routingStrip + gap, character.width,
                            displayHeight};
    take(character.rest, 3);
    layOutKnobRow(characterArea, 3 * knobsPerPanel, juce::jmin(96, character.rest));
}

// The interior is worked out again from the panel, and the row is aligned to its bottom edge.
void TalvaneVeskAudioProcessorEditor::FilterPage::layOutKnobRow(juce::Rectangle<int> panel,
                                                                std::size_t firstKnob, int rowHeight)
{
    const int x = panel.getX() + 12, width = juce::jmax(0, panel.getWidth() - 24);
    const int bottom = panel.getY() + 12 + juce::jmax(0, panel.getHeight() - 24);
    // Six knobs with five 3-pixel gaps. Example: width 376 gives (376 − 15) / 6 = 60, with knobs
    // every 63 pixels and the last ending at 375.
    const int knobWidth = juce::jmax(0, (width - 15) / 6);
    for (std::size_t j = 0; j < knobsPerPanel; ++j)
        knobs[firstKnob + j]->setBounds(x + static_cast<int>(j) * (knobWidth + 3), bottom - rowHeight,
                                        knobWidth, rowHeight);
}

void TalvaneVeskAudioProcessorEditor::FilterPage::timerCallback()
{
    // A hidden page neither feeds modulation nor repaints.
    if (!isShowing())
        return;
    // Sends the current modulation of each row's parameter to its knob.
    knobtable::feedModulation(processor, filterKnobs, knobs);
    filterEnvelopeGraph.repaint();
    // Grown for the pictures' shadows and outlines; the rest of the page stays as it is.
    for (const auto& area : {filter1GraphArea, filter2GraphArea, characterDisplayArea})
        repaint(area.expanded(4));
}

void TalvaneVeskAudioProcessorEditor::FilterPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                             const juce::String& title,
                                                             const juce::String& subtitle,
                                                             juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::filterPanelStyle());
}

float TalvaneVeskAudioProcessorEditor::FilterPage::getParameterValue(const char* parameterID,
                                                                     float fallback) const
{
    // Returns the live atomic value, or the fallback when the apvts has no parameter with this ID.
    const auto* value = processor.apvts.getRawParameterValue(parameterID);
    return value != nullptr ? value->load() : fallback;
}

// Paints the section straight into g, without going through the response cache.
void TalvaneVeskAudioProcessorEditor::FilterPage::drawFilterResponse(juce::Graphics& g,
                                                                     juce::Rectangle<int> area,
                                                                     int graphIndex) const
{
    const auto& ids = idsFor(graphIndex);
    filterdisplay::paintResponse(g, area, readSection(graphIndex),
                                 juce::Colour(ids.red, ids.green, ids.blue));
}

filterdisplay::Section TalvaneVeskAudioProcessorEditor::FilterPage::readSection(int graphIndex) const
{
    const auto& ids = idsFor(graphIndex);
    // Mode, slope, model and the switch fall back to 0, so a section missing its switch parameter
    // is drawn as off.
    return filterdisplay::sectionFromRaw(
        getParameterValue(ids.cutoff, ids.fallbackCutoff),
        getParameterValue(ids.resonance, ids.fallbackResonance), getParameterValue(ids.mode, 0.0f),
        getParameterValue(ids.slope, 0.0f), getParameterValue(ids.model, 0.0f),
        getParameterValue(ids.enabled, 0.0f));
}

void TalvaneVeskAudioProcessorEditor::FilterPage::drawCharacterDisplay(juce::Graphics& g,
                                                                       juce::Rectangle<int> area) const
{
    // Output activity and the editor's animation clock feed the display as well, so it moves even
    // while no control changes.
    const auto character = filterdisplay::characterFromRaw(
        getParameterValue("filterFormantShift", 0.0f), getParameterValue("filterAirDamping", 0.0f),
        getParameterValue("filterLowFocus", 0.0f), getParameterValue("filterHarmonicTracking", 0.0f),
        getParameterValue("filterStereo", 0.0f), getParameterValue("filterMotion", 0.0f),
        processor.getGuiOutputActivity(), editorAnimationSeconds());
    filterdisplay::paintCharacter(g, area, character);
}

// The same plot area the curve is drawn in, so a pointer position and the handle's position match.
juce::Rectangle<float>
TalvaneVeskAudioProcessorEditor::FilterPage::getFilterResponseGraphBounds(int graphIndex) const
{
    return filterdisplay::responsePlotArea(graphIndex != 0 ? filter2GraphArea : filter1GraphArea);
}

// Returns the first graph whose plot holds the point, checking 0 before 1, or −1 when neither
// does.
int TalvaneVeskAudioProcessorEditor::FilterPage::graphUnder(juce::Point<float> position) const
{
    for (int graphIndex = 0; graphIndex < 2; ++graphIndex)
        if (getFilterResponseGraphBounds(graphIndex).contains(position))
            return graphIndex;
    return -1;
}

void TalvaneVeskAudioProcessorEditor::FilterPage::mouseDown(const juce::MouseEvent& event)
{
    // A second press while a drag runs (another finger or pen) would open gestures that never end.
    if (!event.mods.isLeftButtonDown() || graphDragging)
        return;
    // activeGraph stays set for the whole drag, even if the pointer later leaves the plot.
    activeGraph = graphUnder(event.position);
    if (activeGraph < 0)
        return;

    const auto& ids = idsFor(activeGraph);
    dragCutoffParameter = processor.apvts.getParameter(ids.cutoff);
    dragResonanceParameter = processor.apvts.getParameter(ids.resonance);
    // Gestures begin before the first value is written, so the host records the drag as one edit.
    // A missing parameter is skipped.
    for (auto* parameter : {dragCutoffParameter, dragResonanceParameter})
        if (parameter != nullptr)
            parameter->beginChangeGesture();
    graphHovered = true;
    graphDragging = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // The first press already moves the values to the pointer, with no need to wait for a drag.
    updateFilterResponseFromMouse(event.position);
}

void TalvaneVeskAudioProcessorEditor::FilterPage::mouseDrag(const juce::MouseEvent& event)
{
    updateFilterResponseFromMouse(event.position);
}

void TalvaneVeskAudioProcessorEditor::FilterPage::updateFilterResponseFromMouse(juce::Point<float> position)
{
    // Does nothing without a drag in progress or with either parameter missing, so a move after
    // endResponseDrag() writes nothing.
    if (!graphDragging || activeGraph < 0 || dragCutoffParameter == nullptr ||
        dragResonanceParameter == nullptr)
        return;
    // The drag keeps to the graph it began in, wherever the pointer goes.
    const auto plot = getFilterResponseGraphBounds(activeGraph);
    // A collapsed plot would divide by zero below.
    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;

    // The pointer is clamped to the plot, so outside it the values stick at the edges.
    const float across = juce::jlimit(0.0f, 1.0f, (position.x - plot.getX()) / plot.getWidth());
    // Screen y grows downward, so the top of the plot gives 1.
    const float up = juce::jlimit(0.0f, 1.0f, 1.0f - (position.y - plot.getY()) / plot.getHeight());
    // Logarithmic across the plot: across 0 gives 20 Hz, 0.5 gives 20 × √1000 ≈ 632 Hz, and 1
    // gives 20000 Hz.
    dragCutoffParameter->setValueNotifyingHost(
        dragCutoffParameter->convertTo0to1(lowestCutoff * std::pow(cutoffSpan, across)));
    // Height maps straight to resonance in the parameter's own units, so halfway up gives 0.5.
    dragResonanceParameter->setValueNotifyingHost(dragResonanceParameter->convertTo0to1(up));
}

void TalvaneVeskAudioProcessorEditor::FilterPage::mouseUp(const juce::MouseEvent& event)
{
    // A release with no drag in progress only updates the cursor.
    if (!graphDragging)
    {
        updateFilterResponseCursor(event.position);
        return;
    }
    // Applies the release position before the gestures close, so the last value belongs to the
    // same edit.
    updateFilterResponseFromMouse(event.position);
    endResponseDrag();
    // Hover is reset from where the pointer is now, since moves during the drag did not update it.
    graphHovered = graphUnder(event.position) >= 0;
    setMouseCursor(graphHovered ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
}

// Can be called when no drag is running: gestures end only while dragging, and the reset below
// leaves the page idle either way.
void TalvaneVeskAudioProcessorEditor::FilterPage::endResponseDrag()
{
    if (graphDragging)
        for (auto* parameter : {dragCutoffParameter, dragResonanceParameter})
            if (parameter != nullptr)
                parameter->endChangeGesture();
    dragCutoffParameter = nullptr;
    dragResonanceParameter = nullptr;
    graphDragging = false;
    activeGraph = -1;
}

void TalvaneVeskAudioProcessorEditor::FilterPage::mouseMove(const juce::MouseEvent& event)
{
    updateFilterResponseCursor(event.position);
}

// Ignored during a drag, so the crosshair stays until mouseUp().
void TalvaneVeskAudioProcessorEditor::FilterPage::updateFilterResponseCursor(juce::Point<float> position)
{
    if (graphDragging)
        return;
    // Only entering or leaving the plots repaints, not every move within them.
    const bool overGraph = graphUnder(position) >= 0;
    // Only entering or leaving a plot changes the cursor and repaints.
    if (overGraph == graphHovered)
        return;
    graphHovered = overGraph;
    setMouseCursor(overGraph ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::FilterPage::mouseExit(const juce::MouseEvent&)
{
    // A drag goes on outside the page until release, so leaving it must not clear the drag's hover
    // or cursor.
    if (graphDragging)
        return;
    graphHovered = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}
