/*
 * Builds a labelled rotary knob from an invisible slider, a name label above it and a value label
 * below it, and paints the dial itself. The slider's onValueChange refreshes the value label
 * through formatValue and repaints, so every change the slider reports reaches both the text and
 * the dial. resized gives the name up to 16 pixels at the top and the value up to 15 at the
 * bottom, and hands the rest to the slider. paint then reads the slider's bounds to place the
 * dial. The modulation amount is stored apart from the value and drawn as an extra arc that starts
 * at the value's angle.
 */
#include "editor/controls/PageKnob.h"

#include "editor/EditorFont.h"
#include "editor/controls/KnobPainting.h"

namespace
{
constexpr float startAngle = 132.0f; // lower left; the track is open at the bottom
constexpr float sweep = 276.0f;      // to 408, lower right

// Maps a proportion of the slider's range to a dial angle in degrees: 0 gives 132, 0.5 gives 270
// and 1 gives 408.
float angleAt(float proportion)
{
    return startAngle + sweep * proportion;
}

// A number with a fixed count of decimals; one that rounds to zero from below reads without
// its minus sign.
juce::String fixed(double value, int decimals)
{
    // The minus sign is dropped only when every character is '-', '0' or '.', so "-0.0" becomes
    // "0.0" while "-0.5" keeps its sign.
    auto text = juce::String(value, decimals);
    if (text.startsWithChar('-') && text.containsOnly("-0."))
        text = text.substring(1);
    return text;
}

juce::String signFor(double testedQuantity)
{
    // Only values above zero get a "+"; negative numbers carry their own minus and zero gets no
    // sign at all.
    return testedQuantity > 0.0 ? "+" : "";
}

// Name of table entry `index` after clamping it into the table.
template <std::size_t count> juce::String nameAt(const char* const (&names)[count], int index)
{
    // Out-of-range indices take the nearest end: in a six-entry table, 9 gives entry 5 and -1
    // gives entry 0.
    return names[juce::jlimit(0, static_cast<int>(count) - 1, index)];
}

int sixthsIndex(double value)
{
    // Splits 0..1 into seven steps: 0.5 gives round(3.0) = 3 and 0.95 gives round(5.7) = 6;
    // anything below 0 or above 1 clamps to 0 or 6.
    return juce::jlimit(0, 6, juce::roundToInt(6.0 * value));
}

bool hasPositionDots(TalvaneVeskAudioProcessorEditor::PageKnob::ValueStyle style)
{
    using PageKnob = TalvaneVeskAudioProcessorEditor::PageKnob;
    // Only the two type styles, whose six-name tables are picked by whole indices, get the row of
    // position dots around the track.
    return style == PageKnob::ReverbType || style == PageKnob::DelayType;
}
} // namespace

TalvaneVeskAudioProcessorEditor::PageKnob::PageKnob(const juce::String& knobName, juce::Colour knobColour,
                                                    ValueStyle valueStyle)
    : name(knobName)
    , colour(knobColour)
    , style(valueStyle)
{
    nameLabel.setText(name, juce::dontSendNotification);
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.96f));
    nameLabel.setFont(editorFont(11.8f));
    // The labels ignore the mouse, so clicks on the text go to the knob component beneath them
    // rather than to the label.
    nameLabel.setInterceptsMouseClicks(false, false);

    valueLabel.setJustificationType(juce::Justification::centred);
    valueLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.72f));
    valueLabel.setFont(editorFont(10.6f));
    valueLabel.setInterceptsMouseClicks(false, false);

    knobpainting::configureInvisibleRotary(slider);
    // The slider's rotary range uses the same start and sweep as the painted track, so the drag
    // angle and the drawn arc agree; true makes the drag stop at the ends instead of wrapping
    // round.
    slider.setRotaryParameters(juce::degreesToRadians(startAngle), juce::degreesToRadians(startAngle + sweep),
                               true);
    slider.onValueChange = [this]
    {
        updateValueLabel();
        repaint();
    };

    addAndMakeVisible(slider);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueLabel);
    // Fills the value label once here, so it shows the slider's starting value before any change
    // arrives.
    updateValueLabel();
}

TalvaneVeskAudioProcessorEditor::PageKnob::~PageKnob() = default;

void TalvaneVeskAudioProcessorEditor::PageKnob::setCompactLayout(bool shouldBeCompact)
{
    compactLayout = shouldBeCompact;
    // resized is called directly because the flag moves the slider while the component keeps its
    // size, so JUCE would not call it.
    resized();
    repaint();
}

void TalvaneVeskAudioProcessorEditor::PageKnob::setModulationAmount(float amount)
{
    // Repaints only when the helper reports that the stored amount changed, so a timer that keeps
    // feeding the same amount causes no redraw.
    if (knobpainting::takeModulationAmount(modulationAmount, amount))
        repaint();
}

juce::String TalvaneVeskAudioProcessorEditor::PageKnob::formatValue(double v) const
{
    static const char* const reverbTypeNames[] = {"ROOM", "CHAMBER", "HALL", "PLATE", "CATHEDRAL", "CLOUD"};
    static const char* const delayTypeNames[] = {"STEREO", "TAPE", "PING PONG", "DIFFUSE", "DUB", "CLOUD"};
    static const char* const syncNames[] = {"FREE", "4 BAR", "2 BAR", "1 BAR", "1/2",  "1/2T",
                                            "1/4",  "1/4T",  "1/8",   "1/8T",  "1/16", "1/16T"};
    static const char* const exciterTypeNames[] = {"SUB",   "DEEP",  "PULSE", "GROWL",
                                                   "SWELL", "PUNCH", "HYBRID"};
    static const char* const stringModeNames[] = {"MONO", "DEEP", "PULSE", "WIDE", "GROWL", "DARK", "VESK"};

    switch (style)
    {
    case Percent:
        // For example, 0.256 becomes round(25.6) = 26 and reads "26%".
        return juce::String(juce::roundToInt(v * 100.0)) + "%";
    case Semitones:
    {
        const int semitones = juce::roundToInt(v);
        // -2.6 rounds to -3 and reads "-3 st"; 3 reads "+3 st".
        return signFor(semitones) + juce::String(semitones) + " st";
    }
    case Cents:
        return signFor(v) + fixed(v, 1) + " ct";
    case Frequency:
        // The unit follows the value as it is, before any rounding.
        if (v < 1000.0)
            return juce::String(juce::roundToInt(v)) + " Hz";
        // 1234 Hz reads "1.23 kHz" with two decimals, and 12345 Hz reads "12.3 kHz" with one.
        return fixed(v / 1000.0, v < 10000.0 ? 2 : 1) + " kHz";
    case Time:
        if (v < 1.0)
            return juce::String(juce::roundToInt(v * 1000.0)) + " ms";
        return fixed(v, 2) + " s";
    case Integer:
        return juce::String(juce::roundToInt(v));
    case RateHz:
        return fixed(v, 3) + " Hz";
    case ReverbType:
        // The value is rounded to an index first, so 2.4 picks entry 2, "HALL".
        return nameAt(reverbTypeNames, juce::roundToInt(v));
    case DelayType:
        return nameAt(delayTypeNames, juce::roundToInt(v));
    case SyncDivision:
        return nameAt(syncNames, juce::roundToInt(v));
    case ExciterType:
        return nameAt(exciterTypeNames, sixthsIndex(v));
    case VariationIndex:
        // The number is one-based: 0.5 gives index 3 and reads "VAR 4", so the range runs from
        // "VAR 1" to "VAR 7".
        return "VAR " + juce::String(sixthsIndex(v) + 1);
    case ShapeIndex:
        return "SHAPE " + juce::String(sixthsIndex(v) + 1);
    case StringMode:
        return nameAt(stringModeNames, sixthsIndex(v));
    case SignedPercent:
    {
        const int percent = juce::roundToInt(v * 100.0);
        return signFor(percent) + juce::String(percent) + "%";
    }
    case CentredPercent:
    {
        // The middle of the range reads as zero: 0.75 gives (0.25 × 200) = 50 and reads "+50%",
        // 0.5 reads "0%" and 0 reads "-100%".
        const int percent = juce::roundToInt((v - 0.5) * 200.0);
        return signFor(percent) + juce::String(percent) + "%";
    }
    }
    // Reached only when style holds a value outside the named enumerators, because every named
    // case returns.
    return fixed(v, 2);
}

void TalvaneVeskAudioProcessorEditor::PageKnob::updateValueLabel()
{
    valueLabel.setText(formatValue(slider.getValue()), juce::dontSendNotification);
}

void TalvaneVeskAudioProcessorEditor::PageKnob::resized()
{
    auto area = getLocalBounds();
    // jmin caps each label's share at the height that is left, so a very short knob gives
    // everything to the name and leaves the dial with zero height.
    nameLabel.setBounds(area.removeFromTop(juce::jmin(16, area.getHeight())));
    // The Coarse and Fine pair of a tuning section stand a little apart from their names.
    if (name == "Coarse" || name == "Fine")
        area.removeFromTop(juce::jmin(5, area.getHeight()));
    valueLabel.setBounds(area.removeFromBottom(juce::jmin(15, area.getHeight())));

    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (compactLayout)
    {
        // The compact dial is a square whose side is the smaller of width minus 4 and height minus
        // 2, never below 0. It is centred in the area: with w = 60 and h = 50 the side is 48 and
        // the left edge sits at x + 6.
        const int side = juce::jmax(0, juce::jmin(w - 4, h - 2));
        slider.setBounds(x + w / 2 - side / 2, y + h / 2 - side / 2, side, side);
    }
    else
    {
        // The wide layout fills the area less 2 pixels on each side and need not be square.
        slider.setBounds(x + 2, y + 2, juce::jmax(0, w - 4), juce::jmax(0, h - 4));
    }
}

void TalvaneVeskAudioProcessorEditor::PageKnob::paint(juce::Graphics& g)
{
    using namespace knobpainting;
    const auto dial = dialFor(slider.getBounds());
    const float s = dial.size;
    const auto centre = dial.centre;
    const float p = proportionOf(slider);
    const bool disabled = !isEnabled();
    // One radius is shared by the track, the value arc, the modulation arc and, 7 pixels further
    // out, the dots, so they all stay concentric.
    const float arcRadius = 0.37f * s;

    paintBody(g, dial.square(0.92f * s),
              {2.0f, 0.38f, 0.1f, 0.7f, juce::Colour(16, 20, 29).withAlpha(0.9f), 1.5f, 0.07f, 1.0f});

    // The full-sweep track is stroked twice, a wide dark pass and then a narrow faint one over it.
    const auto track = segmentedArc(centre, arcRadius, startAngle, startAngle + sweep, 80);
    strokeArc(g, track, juce::Colours::black.withAlpha(0.58f), 6.8f);
    strokeArc(g, track, juce::Colours::white.withAlpha(0.06f), 3.4f);

    if (hasPositionDots(style))
    {
        // The dots sit at fifths of the sweep, so dot 0 lies at 132 degrees and dot 5 at 408; the
        // rounded value picks the highlighted one, clamped to 0..5.
        const int selected = juce::jlimit(0, 5, juce::roundToInt(slider.getValue()));
        for (int j = 0; j <= 5; ++j)
        {
            const auto dot =
                radialLine(centre, startAngle + sweep * static_cast<float>(j) / 5.0f, 0.0f, arcRadius + 7.0f)
                    .getEnd();
            const auto around = [dot](float diameter)
            { return juce::Rectangle<float>(diameter, diameter).withCentre(dot); };
            if (j == selected)
            {
                g.setColour(colour.withAlpha(disabled ? 0.34f : 0.96f));
                g.fillEllipse(around(4.8f));
                g.setColour(colour.withAlpha(disabled ? 0.08f : 0.22f));
                g.drawEllipse(around(9.2f), 1.0f);
            }
            else
            {
                g.setColour(juce::Colours::white.withAlpha(disabled ? 0.08f : 0.18f));
                g.fillEllipse(around(3.2f));
            }
        }
    }

    // At zero no value arc is drawn, so the knob shows only the track.
    if (p > 0.0f)
    {
        const auto valueArc = segmentedArc(centre, arcRadius, startAngle, angleAt(p), 64);
        strokeArc(g, valueArc, colour.withAlpha(0.18f), 7.8f);
        strokeArc(g, valueArc, colour.withAlpha(disabled ? 0.3f : 0.9f), 3.6f);
    }

    // The modulation arc runs from the value's angle to the end that modulationArcEnd gives, and
    // is drawn only when that call returns a value.
    if (const auto end = modulationArcEnd(p, modulationAmount))
    {
        const float a = disabled ? 0.28f : 0.92f;
        strokeModulationArc(g, segmentedArc(centre, arcRadius, angleAt(p), angleAt(*end), 42),
                            modulationAmount, {0.18f * a, 8.8f}, {0.72f * a, 4.0f}, {0.22f * a, 1.2f});
    }

    // The cap is painted over every arc, and the pointer goes on last so it stays on top of the
    // cap.
    paintCap(g, dial.square(0.5f * s), {0.22f, juce::Colour(16, 20, 29).withAlpha(0.96f), 0.48f, 1.6f});

    g.setColour(juce::Colours::white.withAlpha(disabled ? 0.28f : 0.88f));
    g.drawLine(radialLine(centre, angleAt(p), 0.045f * s, 0.195f * s), 1.8f);
}
