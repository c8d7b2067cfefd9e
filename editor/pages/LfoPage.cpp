/*
 * Builds the LFO page: knobs for three LFOs and two random sources, three shape selectors and five
 * enable switches, all bound to processor parameters in table order. resized splits the page into
 * LFO 1 and LFO 2 on top, with LFO 3 and the random sources below. Per-panel layout functions then
 * place the controls and record the display rectangles that painting uses. paint draws a cached
 * backdrop of panels, labels and display bodies, then the live curves from the processor's phase
 * snapshot and the knobs' current values. Each timer tick pushes the random values into their
 * histories, feeds the modulation indicators, dims disabled sources and repaints only the display
 * areas.
 */
#include "editor/pages/LfoPage.h"

#include "editor/EditorFont.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PageSwitch.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

#include <utility>

namespace
{
using Page = TalvaneVeskAudioProcessorEditor::LfoPage;
using Knob = TalvaneVeskAudioProcessorEditor::PageKnob;

// One row per knob: its label, the parameter it binds to, how its value is shown, and its accent
// colour.
struct KnobSpec
{
    const char* label;
    const char* parameterID;
    Knob::ValueStyle style;
    juce::uint8 red, green, blue;
};

// Member, layout and binding order.
constexpr std::array<KnobSpec, Page::knobCount> knobSpecs{{
    {"Rate", "lfo1Rate", Knob::RateHz, 164, 82, 104},
    {"Sync", "lfo1Sync", Knob::SyncDivision, 224, 184, 112},
    {"Depth", "lfo1Depth", Knob::Percent, 172, 182, 208},
    {"Phase", "lfo1Phase", Knob::Percent, 178, 190, 218},
    {"Smooth", "lfo1Smooth", Knob::Percent, 174, 184, 210},
    {"Bend", "lfo1Bend", Knob::Percent, 178, 190, 218},
    {"Bias", "lfo1Bias", Knob::Percent, 178, 188, 214},
    {"Rate", "lfo2Rate", Knob::RateHz, 144, 68, 92},
    {"Sync", "lfo2Sync", Knob::SyncDivision, 224, 184, 112},
    {"Depth", "lfo2Depth", Knob::Percent, 226, 230, 242},
    {"Phase", "lfo2Phase", Knob::Percent, 234, 193, 124},
    {"Smooth", "lfo2Smooth", Knob::Percent, 226, 230, 242},
    {"Bend", "lfo2Bend", Knob::Percent, 216, 222, 236},
    {"Bias", "lfo2Bias", Knob::Percent, 224, 230, 242},
    {"Rate", "lfo3Rate", Knob::RateHz, 178, 190, 218},
    {"Depth", "lfo3Depth", Knob::Percent, 178, 190, 218},
    {"Phase", "lfo3Phase", Knob::Percent, 178, 190, 218},
    {"Smooth", "lfo3Smooth", Knob::Percent, 178, 190, 218},
    {"Bend", "lfo3Bend", Knob::Percent, 184, 196, 222},
    {"Bias", "lfo3Bias", Knob::Percent, 178, 190, 218},
    {"Rate", "rnd1Rate", Knob::RateHz, 204, 212, 232},
    {"Depth", "rnd1Depth", Knob::Percent, 224, 228, 240},
    {"Smooth", "rnd1Smooth", Knob::Percent, 216, 222, 236},
    {"Bias", "rnd1Bias", Knob::Percent, 226, 230, 242},
    {"Rate", "rnd2Rate", Knob::RateHz, 188, 198, 222},
    {"Depth", "rnd2Depth", Knob::Percent, 216, 222, 236},
    {"Smooth", "rnd2Smooth", Knob::Percent, 170, 180, 206},
    {"Bias", "rnd2Bias", Knob::Percent, 224, 228, 240},
}};

// An LFO's knobs by their index above; Phase, Smooth, Bend and Bias follow Depth in that order.
struct LfoSpec
{
    const char* name;
    const char* shapeID;
    int rate, sync, depth; // sync -1: LFO 3 runs free only
    juce::uint8 red, green, blue;

    // The four knobs after Depth are found by offset from it. LFO 1's depth is 2, so Phase,
    // Smooth, Bend and Bias are knobs 3, 4, 5 and 6, which matches the table rows. Reordering
    // those rows breaks this.
    int phase() const { return depth + 1; }
    int smooth() const { return depth + 2; }
    int bend() const { return depth + 3; }
    int bias() const { return depth + 4; }
    juce::Colour accent() const { return juce::Colour(red, green, blue); }
};

// The indices point into knobSpecs. LFO 2's rate, sync and depth are rows 7, 8 and 9, and LFO 3
// has no sync row.
constexpr std::array<LfoSpec, Page::lfoCount> lfoSpecs{{
    {"LFO 1", "lfo1Shape", 0, 1, 2, 164, 82, 104},
    {"LFO 2", "lfo2Shape", 7, 8, 9, 144, 68, 92},
    {"LFO 3", "lfo3Shape", 14, -1, 15, 178, 190, 218},
}};

// Each switch and the knobs it dims: LFO 1, 2, 3, Random 1, 2. The first three also dim their
// shape selector.
struct SwitchSpec
{
    const char* parameterID;
    int firstKnob, knobCount;
};

// The ranges cover every knob exactly once: 0–6, 7–13, 14–19, 20–23 and 24–27. Each range's switch
// dims that block, so the ranges must follow knobSpecs whenever rows move.
constexpr std::array<SwitchSpec, Page::switchCount> switchSpecs{{
    {"lfo1Enabled", 0, 7},
    {"lfo2Enabled", 7, 7},
    {"lfo3Enabled", 14, 6},
    {"rnd1Enabled", 20, 4},
    {"rnd2Enabled", 24, 4},
}};

// These are indices into switches and switchSpecs, and the random columns' knob blocks are found
// through them.
constexpr int random1Switch = 3;
constexpr int random2Switch = 4;
// The alpha given to a disabled source's knobs and selector.
constexpr float dimmedAlpha = 0.48f;

// Only LFO 1's and LFO 2's sync knobs (rows 1 and 8) count. LFO 3's -1 can never equal a valid
// index, so it needs no test.
bool isSyncKnob(int knob)
{
    return knob == lfoSpecs[0].sync || knob == lfoSpecs[1].sync;
}

// Constructs each Knob directly inside the returned array from its table row, in table order, so
// array index and table index coincide.
template <std::size_t... I> std::array<Knob, sizeof...(I)> makeKnobs(std::index_sequence<I...>)
{
    return {{Knob(knobSpecs[I].label, juce::Colour(knobSpecs[I].red, knobSpecs[I].green, knobSpecs[I].blue),
                  knobSpecs[I].style)...}};
}

juce::Colour whiteAt(float alpha)
{
    return juce::Colours::white.withAlpha(alpha);
}

// Title widths place the switches beside the panel titles, as the panel header measures them.
int textWidth(const juce::String& text, float fontHeight)
{
    return juce::roundToInt(editorFont(fontHeight).getStringWidthFloat(text));
}

// What the two displays' bodies differ in.
struct DisplayBody
{
    // Passed to displayGeometry, which places the frame and graph inside the area.
    int inset;
    // The position of the dark middle stop in the body's diagonal gradient.
    float middleStopPosition;
    // How much the accent is darkened for the gradient stop at 0.78.
    float tintDarkening;
    // The alpha of that tinted stop.
    float tintAlpha;
};

constexpr DisplayBody waveformBody{10, 0.45f, 0.92f, 0.26f};
constexpr DisplayBody randomBody{9, 0.46f, 0.94f, 0.24f};

// The random displays' colour; Random 2's a shade brighter.
juce::Colour randomDisplayColour(int source)
{
    // Source 0 gets the base colour, and every other source a brightened copy.
    const juce::Colour colour(204, 212, 232);
    return source == 0 ? colour : colour.brighter(0.08f);
}

// The shadowed, tinted body with its well, grid and centre line, under a display's live curve.
void drawDisplayFrame(juce::Graphics& g, juce::Rectangle<int> area, const DisplayBody& body,
                      juce::Colour colour)
{
    // Empty areas, as a very small layout can produce, are skipped instead of drawn.
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const auto geometry = motiondisplay::displayGeometry(area, body.inset);
    const auto frame = geometry.frame;

    g.setColour(juce::Colours::black.withAlpha(0.34f));
    // A drop shadow two pixels below the frame.
    g.fillRoundedRectangle(frame.translated(0.0f, 2.0f), 9.0f);

    juce::ColourGradient gradient(juce::Colour(3, 7, 10).withAlpha(0.98f), frame.getTopLeft(),
                                  juce::Colour(8, 16, 22).withAlpha(0.96f), frame.getBottomRight(), false);
    gradient.addColour(body.middleStopPosition, juce::Colour(4, 11, 16).withAlpha(0.98f));
    gradient.addColour(0.78, colour.darker(body.tintDarkening).withAlpha(body.tintAlpha));
    g.setGradientFill(gradient);
    g.fillRoundedRectangle(frame, 9.0f);

    const auto graph = geometry.graph;
    const auto well = graph.expanded(1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.16f));
    g.fillRoundedRectangle(well, 5.0f);

    g.setColour(colour.withAlpha(0.11f));
    // Seven vertical lines split the graph into eighths. On a graph 160 pixels wide starting at x
    // = 10, they fall at 30, 50, 70 and so on up to 150. The three horizontal lines split it into
    // quarters.
    for (int j = 1; j <= 7; ++j)
        g.drawVerticalLine(juce::roundToInt(graph.getX() + static_cast<float>(j) * graph.getWidth() / 8.0f),
                           graph.getY(), graph.getBottom());
    for (int j = 1; j <= 3; ++j)
        g.drawHorizontalLine(
            juce::roundToInt(graph.getY() + static_cast<float>(j) * graph.getHeight() / 4.0f), graph.getX(),
            graph.getRight());

    g.setColour(colour.withAlpha(0.18f));
    // The centre line marks the zero value that curveY maps to middleY.
    g.drawLine(graph.getX(), geometry.middleY, graph.getRight(), geometry.middleY, 1.0f);

    g.setColour(colour.withAlpha(0.22f));
    g.drawRoundedRectangle(well, 5.0f, 0.9f);
}

// The glow, the body and the bright core every curve of the page is drawn with.
void strokeCurve(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowWidth,
                 float bodyWidth, float coreAlpha, juce::PathStrokeType::JointStyle joints)
{
    // Every stroke has rounded caps, while the joint style is left to the caller. The core is
    // always 1.35 pixels wide, whatever glow and body widths are passed.
    const auto stroke = [&](float width)
    { return juce::PathStrokeType(width, joints, juce::PathStrokeType::rounded); };
    // Three passes from wide to narrow: a faint glow, a half-opaque body, then a brightened core
    // at the caller's alpha.
    g.setColour(colour.withAlpha(0.12f));
    g.strokePath(path, stroke(glowWidth));
    g.setColour(colour.withAlpha(0.30f));
    g.strokePath(path, stroke(bodyWidth));
    g.setColour(colour.brighter(0.22f).withAlpha(coreAlpha));
    g.strokePath(path, stroke(1.35f));
}

// The values spread evenly from the graph's left edge to its right, each clamped to -1..1.
template <std::size_t count>
juce::Path curveAcrossGraph(const motiondisplay::DisplayGeometry& geometry,
                            const std::array<float, count>& values, float depth)
{
    const auto graph = geometry.graph;
    juce::Path path;
    for (std::size_t j = 0; j < count; ++j)
    {
        // Point j sits at j / (count - 1) of the graph width. With 5 values on a 200-pixel graph,
        // the points are at offsets 0, 50, 100, 150 and 200. Each value is clamped before curveY
        // scales it by depth.
        const juce::Point<float> point{
            graph.getX() + (static_cast<float>(j) / static_cast<float>(count - 1)) * graph.getWidth(),
            motiondisplay::curveY(geometry, juce::jlimit(-1.0f, 1.0f, values[j]), depth)};
        if (j == 0)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
    }
    return path;
}

// A wide translucent halo (15 pixels) under a small brightened dot (6 pixels), both centred on the
// point.
void drawMarker(juce::Graphics& g, juce::Point<float> centre, juce::Colour colour, float haloAlpha,
                float dotAlpha)
{
    g.setColour(colour.withAlpha(haloAlpha));
    g.fillEllipse(juce::Rectangle<float>(15.0f, 15.0f).withCentre(centre));
    g.setColour(colour.brighter(0.32f).withAlpha(dotAlpha));
    g.fillEllipse(juce::Rectangle<float>(6.0f, 6.0f).withCentre(centre));
}

// One line of text, centred and fitted to the strip.
void drawDisplayCaption(juce::Graphics& g, juce::Rectangle<int> strip, const juce::String& caption)
{
    g.setColour(whiteAt(0.66f));
    g.setFont(editorFont(9.8f));
    g.drawFittedText(caption, strip, juce::Justification::centred, 1);
}
} // namespace

// Every control is configured and added to the page before any attachment binds it. The knobs are
// added before the selectors, so the selectors sit above them in z-order.
TalvaneVeskAudioProcessorEditor::LfoPage::LfoPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , knobs(makeKnobs(std::make_index_sequence<knobCount>()))
{
    setOpaque(false);

    for (auto& selector : shapeSelectors)
    {
        configureComboBox(selector, {"Sine", "Triangle", "Saw", "Stepped"});
        // The preview follows a new shape at once, not a tick later.
        selector.onChange = [this] { repaint(); };
    }

    for (auto& sourceSwitch : switches)
    {
        pageswitch::configureToggleButton(sourceSwitch);
        addAndMakeVisible(sourceSwitch);
    }

    for (auto& knob : knobs)
    {
        knob.setCompactLayout(true);
        addAndMakeVisible(knob);
    }
    for (auto& selector : shapeSelectors)
        addAndMakeVisible(selector);

    // The attachments pair each control with its table row by position: knobSpecs[i] with
    // knobs[i], lfoSpecs[i] with shapeSelectors[i], and switchSpecs[i] with switches[i].
    auto& apvts = processor.apvts;
    for (std::size_t i = 0; i < knobs.size(); ++i)
        sliderAttachments.push_back(
            std::make_unique<SliderAttachment>(apvts, knobSpecs[i].parameterID, knobs[i].getSlider()));
    for (std::size_t i = 0; i < shapeSelectors.size(); ++i)
        comboAttachments.push_back(
            std::make_unique<ComboBoxAttachment>(apvts, lfoSpecs[i].shapeID, shapeSelectors[i]));
    for (std::size_t i = 0; i < switches.size(); ++i)
        buttonAttachments.push_back(
            std::make_unique<ButtonAttachment>(apvts, switchSpecs[i].parameterID, switches[i]));
}

// The timer stops first so no tick runs during teardown. Next the attachments are cleared while
// the controls they bind still exist. Last, the look-and-feel is detached from the selectors and
// switches before they are destroyed.
TalvaneVeskAudioProcessorEditor::LfoPage::~LfoPage()
{
    stopTimer();
    buttonAttachments.clear();
    comboAttachments.clear();
    sliderAttachments.clear();
    for (auto& selector : shapeSelectors)
        selector.setLookAndFeel(nullptr);
    for (auto& sourceSwitch : switches)
        sourceSwitch.setLookAndFeel(nullptr);
}

// The box is cleared without notification, so refilling it triggers no onChange. Item IDs start at
// 1, so Sine, Triangle, Saw and Stepped get IDs 1 to 4 and selected indices 0 to 3, which are the
// shape numbers the previews use.
void TalvaneVeskAudioProcessorEditor::LfoPage::configureComboBox(juce::ComboBox& box,
                                                                 std::initializer_list<const char*> items)
{
    box.clear(juce::dontSendNotification);
    int itemId = 1;
    for (const auto* item : items)
        box.addItem(item, itemId++);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour(juce::ComboBox::outlineColourId, whiteAt(0.1f));
    box.setColour(juce::ComboBox::textColourId, whiteAt(0.78f));
    box.setColour(juce::ComboBox::arrowColourId, whiteAt(0.62f));
    box.setJustificationType(juce::Justification::centred);
    box.setLookAndFeel(&talvaneComboLookAndFeel());
}

// Reads the value shown on the slider, so a preview follows a knob while it is being dragged. The
// index is the knob's row in knobSpecs.
float TalvaneVeskAudioProcessorEditor::LfoPage::knobValue(int knob) const
{
    return static_cast<float>(knobs[static_cast<std::size_t>(knob)].getSlider().getValue());
}

// Lays out an 18-pixel margin with 10-pixel gaps. In the bottom row, LFO 3 takes at most 420
// pixels and the random area keeps at least 270 plus the gap. With inner width 864, LFO 3 gets
// min(420, 594) = 420. With 564, it gets min(420, 294) = 294.
void TalvaneVeskAudioProcessorEditor::LfoPage::resized()
{
    const auto bounds = getLocalBounds();
    const int x = bounds.getX() + 18, y = bounds.getY() + 18;
    const int width = juce::jmax(0, bounds.getWidth() - 36), height = juce::jmax(0, bounds.getHeight() - 36);
    const auto rows = splitSpan(height, (height - 10) / 2, 10);
    const int bottomY = y + rows.first + rows.gap;

    const auto top = splitSpan(width, (width - 10) / 2, 10);
    lfo1Area = {x, y, top.first, rows.first};
    lfo2Area = {x + top.first + top.gap, y, top.rest, rows.first};

    const auto bottom = splitSpan(width, juce::jmin(420, width - 270), 10);
    lfo3Area = {x, bottomY, bottom.first, rows.rest};
    randomArea = {x + bottom.first + bottom.gap, bottomY, bottom.rest, rows.rest};

    layoutUpperLfoPanel(0, lfo1Area, lfo1WaveArea, lfo1CaptionArea);
    layoutUpperLfoPanel(1, lfo2Area, lfo2WaveArea, lfo2CaptionArea);
    layoutLfo3Panel(lfo3Area);

    // Inside the random area, a header of up to 30 pixels sits above two equal columns, one per
    // random source.
    const int innerWidth = juce::jmax(0, randomArea.getWidth() - 24);
    const int innerHeight = juce::jmax(0, randomArea.getHeight() - 24);
    const int header = juce::jmin(30, innerHeight);
    const auto columns = splitSpan(innerWidth, (innerWidth - 10) / 2, 10);
    const int columnY = randomArea.getY() + 12 + header, columnHeight = innerHeight - header;
    random1Area = {randomArea.getX() + 12, columnY, columns.first, columnHeight};
    random2Area = {random1Area.getRight() + columns.gap, columnY, columns.rest, columnHeight};
    layoutRandomColumn(0, random1Area, random1DisplayArea);
    layoutRandomColumn(1, random2Area, random2DisplayArea);

    // The cached backdrop draws panels, labels and display bodies at the rectangles just computed,
    // so it must be repainted after any layout change.
    backdrop.invalidate();
}

void TalvaneVeskAudioProcessorEditor::LfoPage::layoutUpperLfoPanel(int lfo, juce::Rectangle<int> panel,
                                                                   juce::Rectangle<int>& waveArea,
                                                                   juce::Rectangle<int>& captionArea)
{
    const auto& spec = lfoSpecs[static_cast<std::size_t>(lfo)];
    const auto knob = [this](int index) -> PageKnob& { return knobs[static_cast<std::size_t>(index)]; };
    const int x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();

    // Switches 0 and 1 belong to LFO 1 and 2, in switchSpecs order. Each sits 22 pixels past its
    // title's measured width.
    switches[static_cast<std::size_t>(lfo)].setBounds(x + textWidth(spec.name, 11.6f) + 22, y + 2, 72, 19);

    const int header = juce::jmin(30, juce::jmax(0, h - 24));
    const int top = y + 12 + header;
    const int contentHeight = juce::jmax(0, h - 24) - header;
    const int contentWidth = juce::jmax(0, w - 24);
    const auto columns = splitSpan(contentWidth, juce::jmin(280, contentWidth), 12);
    const int left = columns.first, rightX = x + 12 + left + columns.gap, right = columns.rest;

    // Left column: the shape selector over Rate, Sync and Depth.
    const int selectorStrip = juce::jmin(contentHeight, 58);
    // The 170-pixel selector is centred in the left column. Its vertical offset leaves room for
    // the "Shape" label that drawComboLabel places 17 pixels above it.
    shapeSelectors[static_cast<std::size_t>(lfo)].setBounds(x + 12 + (left - 170) / 2,
                                                            top + 15 + (selectorStrip - 46) / 2, 170, 26);
    const int rowHeight = juce::jmax(0, juce::jmin(106, contentHeight - selectorStrip));
    const int leftInner = juce::jmax(0, left - 16);
    // Three knobs with 8-pixel gaps share the left column. With left = 280: leftInner is 264, k =
    // (264 - 16) / 3 = 82, and the three knobs span 3 × 82 + 16 = 262 pixels, centred at x + 21.
    const int k = (leftInner - 16) / 3;
    const int firstX = x + 20 + leftInner / 2 - (3 * k + 16) / 2;
    const int rowY = top + selectorStrip;
    knob(spec.rate).setBounds(firstX, rowY, k, rowHeight);
    knob(spec.sync).setBounds(firstX + k + 8, rowY, k, rowHeight);
    knob(spec.depth).setBounds(firstX + 2 * (k + 8), rowY, k, rowHeight);

    // Right column: the preview over the caption and a two-by-two knob grid.
    const auto wave = splitSpan(contentHeight, 88, 3);
    waveArea = {rightX + 8, top + 4, juce::jmax(0, right - 16), juce::jmax(0, wave.first - 8)};
    captionArea = {rightX, top + wave.first + wave.gap, right, wave.rest};

    const int captionStrip = juce::jmin(captionArea.getHeight(), 20);
    const int gridY = captionArea.getY() + captionStrip + 2;
    const int gridHeight = juce::jmax(0, captionArea.getHeight() - captionStrip - 4);
    const auto gridRows = splitSpan(gridHeight, (gridHeight - 5) / 2, 5);
    const int rightInner = juce::jmax(0, right - 8);
    // The grid knobs are capped at 74 pixels wide, and the two columns are centred in the right
    // column with an 8-pixel gap.
    const int gk = juce::jmin(74, (rightInner - 8) / 2);
    const int gridX = rightX + 4 + rightInner / 2 - (2 * gk + 8) / 2;
    const int row2Y = gridY + gridRows.first + gridRows.gap;
    knob(spec.phase()).setBounds(gridX, gridY, gk, gridRows.first);
    knob(spec.smooth()).setBounds(gridX + gk + 8, gridY, gk, gridRows.first);
    knob(spec.bend()).setBounds(gridX, row2Y, gk, gridRows.rest);
    knob(spec.bias()).setBounds(gridX + gk + 8, row2Y, gk, gridRows.rest);
}

// LFO 3 has no sync knob, so its six knobs form a three-by-two grid under the selector. The
// preview fills the column to the right, inset 28 pixels from the top and 56 in total height.
void TalvaneVeskAudioProcessorEditor::LfoPage::layoutLfo3Panel(juce::Rectangle<int> panel)
{
    const auto& spec = lfoSpecs[2];
    const int x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();

    switches[2].setBounds(x + textWidth(spec.name, 11.6f) + 22, y + 2, 72, 19);

    const int header = juce::jmin(30, juce::jmax(0, h - 24));
    const int top = y + 12 + header;
    const int contentHeight = juce::jmax(0, h - 24) - header;
    const int contentWidth = juce::jmax(0, w - 24);
    const auto columns = splitSpan(contentWidth, juce::jmin(236, contentWidth), 10);
    const int left = columns.first;
    lfo3WaveArea = {x + 12 + left + columns.gap + 6, top + 28,
                    juce::jmax(0, contentWidth - left - columns.gap - 12), juce::jmax(0, contentHeight - 56)};

    const int selectorStrip = juce::jmin(contentHeight, 54);
    shapeSelectors[2].setBounds(x + 12 + (left - 180) / 2, top + 15 + (selectorStrip - 44) / 2, 180, 26);

    const int knobHeight = juce::jmax(0, contentHeight - selectorStrip);
    const auto rows = splitSpan(knobHeight, (knobHeight - 5) / 2, 5);
    const int leftInner = juce::jmax(0, left - 12);
    const int k = juce::jmin(66, (leftInner - 16) / 3);
    const int firstX = x + 18 + leftInner / 2 - (3 * k + 16) / 2;
    const int row1Y = top + selectorStrip, row2Y = row1Y + rows.first + rows.gap;
    // Fills the first row left to right, then the second. Index 4 gives column 1 of the second
    // row, which is Bend.
    const std::array<int, 6> order{spec.rate,     spec.depth,  spec.phase(),
                                   spec.smooth(), spec.bend(), spec.bias()};
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const int column = static_cast<int>(i % 3);
        const bool firstRow = i < 3;
        knobs[static_cast<std::size_t>(order[i])].setBounds(
            firstX + column * (k + 8), firstRow ? row1Y : row2Y, k, firstRow ? rows.first : rows.rest);
    }
}

// The switch sits 8 pixels past the label's measured width, with the label-plus-switch group
// (width t + 80) centred in the column. The display takes 76 pixels of height and the four knobs
// fill the rest as a two-by-two grid.
void TalvaneVeskAudioProcessorEditor::LfoPage::layoutRandomColumn(int source, juce::Rectangle<int> column,
                                                                  juce::Rectangle<int>& displayArea)
{
    const int cx = column.getX(), cy = column.getY(), cw = column.getWidth(), ch = column.getHeight();
    const auto& sourceSwitch = switchSpecs[static_cast<std::size_t>(random1Switch + source)];

    const int labelStrip = juce::jmin(ch, 22);
    const int t = textWidth(source == 0 ? "RND 1" : "RND 2", 11.2f);
    switches[static_cast<std::size_t>(random1Switch + source)].setBounds(cw / 2 + cx - (t + 80) / 2 + t + 8,
                                                                         cy + 1, 72, 19);

    const int below = juce::jmax(0, ch - labelStrip);
    const auto display = splitSpan(below, 76, 4);
    const int innerWidth = juce::jmax(0, cw - 10);
    displayArea = {cx + 8, cy + labelStrip + 2, juce::jmax(0, innerWidth - 6),
                   juce::jmax(0, display.first - 4)};

    const int knobsHeight = display.rest;
    const auto rows = splitSpan(knobsHeight, (knobsHeight - 4) / 2, 4);
    const int k = juce::jmin(92, (innerWidth - 8) / 2);
    const int firstX = cx + 5 + innerWidth / 2 - (2 * k + 8) / 2;
    const int row1Y = cy + labelStrip + display.first + display.gap, row2Y = row1Y + rows.first + rows.gap;
    // The four knobs follow the switch's first knob in table order, which is why they are placed
    // by offset.
    const int first = sourceSwitch.firstKnob; // Rate, Depth, Smooth, Bias
    knobs[static_cast<std::size_t>(first)].setBounds(firstX, row1Y, k, rows.first);
    knobs[static_cast<std::size_t>(first + 1)].setBounds(firstX + k + 8, row1Y, k, rows.first);
    knobs[static_cast<std::size_t>(first + 2)].setBounds(firstX, row2Y, k, rows.rest);
    knobs[static_cast<std::size_t>(first + 3)].setBounds(firstX + k + 8, row2Y, k, rows.rest);
}

void TalvaneVeskAudioProcessorEditor::LfoPage::paint(juce::Graphics& g)
{
    // Only the backdrop is cached. The curves and markers change each frame and are drawn over it.
    backdrop.draw(g, *this, getLocalBounds(),
                  [this](juce::Graphics& backdropGraphics) { paintBackdrop(backdropGraphics); });

    // The snapshot is read once, so all five displays show the same moment.
    const auto snapshot = processor.getLfoPhaseSnapshot();
    drawLfoPreview(g, 0, lfo1WaveArea, snapshot.lfoPhase[0]);
    drawLfoPreview(g, 1, lfo2WaveArea, snapshot.lfoPhase[1]);
    drawLfoPreview(g, 2, lfo3WaveArea, snapshot.lfoPhase[2]);

    drawRandomDisplay(g, random1DisplayArea, random1History, snapshot.randomValue[0], "RANDOM 1",
                      randomDisplayColour(0));
    drawRandomDisplay(g, random2DisplayArea, random2History, snapshot.randomValue[1], "RANDOM 2",
                      randomDisplayColour(1));
}

// Everything here depends only on layout, so it is painted once into the cache until resized
// invalidates it. The random column labels read their switches' positions, so those switches must
// be placed before this runs.
void TalvaneVeskAudioProcessorEditor::LfoPage::paintBackdrop(juce::Graphics& g) const
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));

    drawModule(g, lfo1Area, "LFO 1", "BASS PULSE MATRIX SOURCE", juce::Colour(164, 82, 104));
    drawModule(g, lfo2Area, "LFO 2", "GROWL MOTION MATRIX SOURCE", juce::Colour(144, 68, 92));
    drawModule(g, lfo3Area, "LFO 3", "SLOW DRIFT MATRIX SOURCE", juce::Colour(178, 190, 218));
    drawModule(g, randomArea, "RANDOM SOURCES", "TWO SMOOTH RANDOM MATRIX SOURCES",
               juce::Colour(204, 212, 232));

    for (const auto& selector : shapeSelectors)
        drawComboLabel(g, selector, "Shape");

    drawDisplayFrame(g, lfo1WaveArea, waveformBody, lfoSpecs[0].accent());
    drawDisplayFrame(g, lfo2WaveArea, waveformBody, lfoSpecs[1].accent());
    drawDisplayFrame(g, lfo3WaveArea, waveformBody, lfoSpecs[2].accent());

    drawTargetLabel(g, lfo1CaptionArea);
    drawTargetLabel(g, lfo2CaptionArea);

    drawRandomColumnLabel(g, random1Area, switches[random1Switch], "RND 1");
    drawRandomColumnLabel(g, random2Area, switches[random2Switch], "RND 2");

    drawDisplayFrame(g, random1DisplayArea, randomBody, randomDisplayColour(0));
    drawDisplayFrame(g, random2DisplayArea, randomBody, randomDisplayColour(1));
}

void TalvaneVeskAudioProcessorEditor::LfoPage::drawComboLabel(juce::Graphics& g, const juce::ComboBox& box,
                                                              const juce::String& text) const
{
    g.setColour(whiteAt(0.94f));
    g.setFont(editorFont(11.2f));
    // The label occupies a 15-pixel strip starting 17 pixels above the box.
    g.drawFittedText(text, {box.getX(), box.getY() - 17, box.getWidth(), 15}, juce::Justification::centred,
                     1);
}

void TalvaneVeskAudioProcessorEditor::LfoPage::drawTargetLabel(juce::Graphics& g,
                                                               juce::Rectangle<int> area) const
{
    // Skipped when the caption area is empty. Otherwise the text takes at most the top 18 pixels
    // of it.
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    g.setColour(whiteAt(0.76f));
    g.setFont(editorFont(10.8f));
    g.drawFittedText("SOURCE SHAPE", area.withHeight(juce::jmin(18, area.getHeight())),
                     juce::Justification::centred, 1);
}

void TalvaneVeskAudioProcessorEditor::LfoPage::drawRandomColumnLabel(juce::Graphics& g,
                                                                     juce::Rectangle<int> column,
                                                                     const juce::Button& sourceSwitch,
                                                                     const juce::String& text) const
{
    if (column.getWidth() <= 0 || column.getHeight() <= 0)
        return;
    // The label is right-aligned to end 6 pixels before its switch. Taking the smaller of the
    // column's left edge and that end keeps the text width from going negative.
    const int right = sourceSwitch.getX() - 6;
    const int left = juce::jmin(column.getX(), right);
    g.setColour(juce::Colour(204, 212, 232).brighter(0.12f).withAlpha(0.84f));
    g.setFont(editorFont(11.2f));
    g.drawFittedText(text, {left, column.getY(), right - left, juce::jmin(22, column.getHeight())},
                     juce::Justification::centredRight, 1);
}

// Gathers everything a preview needs from the live controls: the selected shape index, five knob
// values, and whether the LFO's switch is on.
void TalvaneVeskAudioProcessorEditor::LfoPage::drawLfoPreview(juce::Graphics& g, int lfo,
                                                              juce::Rectangle<int> area,
                                                              float livePhase) const
{
    const auto& spec = lfoSpecs[static_cast<std::size_t>(lfo)];
    drawWaveformDisplay(g, area, shapeSelectors[static_cast<std::size_t>(lfo)].getSelectedItemIndex(),
                        knobValue(spec.phase()), knobValue(spec.smooth()), knobValue(spec.bend()),
                        knobValue(spec.bias()), knobValue(spec.depth), livePhase,
                        switches[static_cast<std::size_t>(lfo)].getToggleState(), spec.name, spec.accent());
}

void TalvaneVeskAudioProcessorEditor::LfoPage::drawWaveformDisplay(juce::Graphics& g,
                                                                   juce::Rectangle<int> area, int shape,
                                                                   float phase, float smooth, float bend,
                                                                   float bias, float depth, float livePhase,
                                                                   bool enabled, const juce::String& name,
                                                                   juce::Colour colour) const
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const auto geometry = motiondisplay::displayGeometry(area, waveformBody.inset);
    const auto graph = geometry.graph;
    // Depth is clamped to 0..1 before it scales both the curve and the marker.
    const float d = juce::jlimit(0.0f, 1.0f, depth);

    const auto path =
        curveAcrossGraph(geometry, motiondisplay::previewCurve(shape, phase, smooth, bend, bias), d);
    // The held steps keep their corners.
    const auto joints = shape <= 2 ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered;
    // A disabled LFO's curve core drops from 0.94 to 0.34 alpha. Its marker dims as well and loses
    // its vertical guide line.
    strokeCurve(g, path, colour, 7.5f, 3.6f, enabled ? 0.94f : 0.34f, joints);

    const auto marker = motiondisplay::liveMarker(shape, livePhase, phase, bend, bias);
    const juce::Point<float> markerPoint{graph.getX() + marker.position * graph.getWidth(),
                                         motiondisplay::curveY(geometry, marker.value, d)};
    if (enabled)
    {
        g.setColour(colour.withAlpha(0.16f));
        g.drawLine(markerPoint.x, graph.getY(), markerPoint.x, graph.getBottom(), 1.0f);
    }
    drawMarker(g, markerPoint, colour, enabled ? 0.18f : 0.06f, enabled ? 0.96f : 0.26f);

    drawDisplayCaption(g, geometry.labelStrip, motiondisplay::lfoCaption(name, shape, d));
}

void TalvaneVeskAudioProcessorEditor::LfoPage::drawRandomDisplay(juce::Graphics& g, juce::Rectangle<int> area,
                                                                 const motiondisplay::History& history,
                                                                 float value, const juce::String& name,
                                                                 juce::Colour colour) const
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const auto geometry = motiondisplay::displayGeometry(area, randomBody.inset);
    const auto graph = geometry.graph;

    // The history is drawn oldest to newest from left to right at full depth. The marker stands
    // one pixel inside the right edge at the current value, clamped to -1..1.
    const auto path = curveAcrossGraph(geometry, history, 1.0f);
    strokeCurve(g, path, colour, 7.0f, 3.4f, 0.92f, juce::PathStrokeType::curved);

    const juce::Point<float> markerPoint{graph.getRight() - 1.0f,
                                         motiondisplay::curveY(geometry, juce::jlimit(-1.0f, 1.0f, value))};
    g.setColour(colour.withAlpha(0.14f));
    g.drawLine(markerPoint.x, graph.getY(), markerPoint.x, graph.getBottom(), 1.0f);
    drawMarker(g, markerPoint, colour, 0.18f, 0.96f);

    drawDisplayCaption(g, geometry.labelStrip, motiondisplay::randomCaption(name, value));
}

void TalvaneVeskAudioProcessorEditor::LfoPage::timerCallback()
{
    // Nothing is updated while the page is hidden, and that includes the histories.
    if (!isShowing())
        return;

    const auto snapshot = processor.getLfoPhaseSnapshot();
    // A switched-off source's history stands still.
    if (switches[random1Switch].getToggleState())
        motiondisplay::pushHistory(random1History, snapshot.randomValue[0]);
    if (switches[random2Switch].getToggleState())
        motiondisplay::pushHistory(random2History, snapshot.randomValue[1]);

    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        // The sync divisions are no modulation targets.
        const float amount = isSyncKnob(static_cast<int>(i))
                                 ? 0.0f
                                 : processor.getModulationLedAmountForParameter(knobSpecs[i].parameterID);
        knobs[i].setModulationAmount(juce::jlimit(-1.0f, 1.0f, amount));
    }

    // Each switch sets the alpha of its own knob block. Only the first three switches, the LFOs,
    // have a shape selector at the same index, hence the bound check.
    for (std::size_t s = 0; s < switches.size(); ++s)
    {
        const float alpha = switches[s].getToggleState() ? 1.0f : dimmedAlpha;
        const auto& spec = switchSpecs[s];
        for (int k = spec.firstKnob; k < spec.firstKnob + spec.knobCount; ++k)
            knobs[static_cast<std::size_t>(k)].setAlpha(alpha);
        if (s < shapeSelectors.size())
            shapeSelectors[s].setAlpha(alpha);
    }

    // Only the displays move from tick to tick: knobs and selectors repaint themselves on a new
    // value, amount or alpha, and a new shape repaints the whole page at once.
    for (const auto& area :
         {lfo1WaveArea, lfo2WaveArea, lfo3WaveArea, random1DisplayArea, random2DisplayArea})
        repaint(area);
}

// Draws a titled panel in the motion panel style.
void TalvaneVeskAudioProcessorEditor::LfoPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                          const juce::String& title,
                                                          const juce::String& subtitle,
                                                          juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::motionPanelStyle());
}
