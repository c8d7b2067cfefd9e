/*
 * Builds a small macro knob from an invisible slider and a name label, and paints a full-circle
 * dial whose value ring changes colour along its length. paint splits the picture in two parts.
 * paintStill draws the parts that depend only on the value and the size into the cached layer
 * still. Each paint then draws the modulation arc, the rim, the cap and the pointer fresh over
 * that layer. paint invalidates the layer whenever the slider's proportion differs from
 * stillProportion, which starts at -1, so the first paint at a proportion of 0 or above redraws
 * it.
 */
#include "editor/controls/SmallMacroKnob.h"

#include "editor/EditorFont.h"
#include "editor/controls/KnobPainting.h"

namespace
{
constexpr float startAngle = 90.0f; // straight down; the ring runs the full circle clockwise
constexpr int ringPieces = 96;

float angleAt(float proportion)
{
    // A full turn: 0 gives 90 degrees, 0.5 gives 270 and 1 gives 450, back at the start.
    return startAngle + 360.0f * proportion;
}
} // namespace

TalvaneVeskAudioProcessorEditor::SmallMacroKnob::SmallMacroKnob(const juce::String& knobName,
                                                                juce::Colour knobColour)
    : name(knobName)
    , colour(knobColour)
{
    nameLabel.setText(name, juce::dontSendNotification);
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.78f));
    nameLabel.setFont(editorFont(11.2f));

    knobpainting::configureInvisibleRotary(slider);
    // A value change only repaints; this knob has no value text to update.
    slider.onValueChange = [this] { repaint(); };

    addAndMakeVisible(nameLabel);
    addAndMakeVisible(slider);
}

TalvaneVeskAudioProcessorEditor::SmallMacroKnob::~SmallMacroKnob() = default;

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::setModulationAmount(float amount)
{
    if (knobpainting::takeModulationAmount(modulationAmount, amount))
        repaint();
}

juce::Colour TalvaneVeskAudioProcessorEditor::SmallMacroKnob::ringColourAt(float position) const
{
    const auto start = colour.interpolatedWith(juce::Colour(198, 206, 228), 0.34f);
    const auto middle = colour.brighter(0.22f);
    const auto end = colour.interpolatedWith(juce::Colour(172, 188, 220), 0.4f);
    // The colour moves through three stops: 0.25 lies half-way from start to middle and 0.75
    // half-way from middle to end.
    return position < 0.5f ? start.interpolatedWith(middle, 2.0f * position)
                           : middle.interpolatedWith(end, 2.0f * (position - 0.5f));
}

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::resized()
{
    const int w = getWidth(), h = getHeight();
    nameLabel.setBounds(0, 6, w, 16);
    const int side = juce::jmax(0, juce::jmin(h - 28, w - 8));
    // The dial side is the smaller of height minus 28 and width minus 8, and the dial is pushed 10
    // pixels down to clear the label. With w = 80 and h = 100 the side is 72 and the top sits at
    // 50 - 36 + 10 = 24.
    slider.setBounds(w / 2 - side / 2, h / 2 - side / 2 + 10, side, side);
}

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::paint(juce::Graphics& g)
{
    using namespace knobpainting;
    const auto dial = dialFor(slider.getBounds());
    const float s = dial.size;
    const auto centre = dial.centre;
    const float p = proportionOf(slider);

    // Everything up to the value ring changes only with the value and the size, so the modulation
    // that the timer feeds repaints just the arc, the cap and the pointer over the cached picture.
    if (p != stillProportion)
    {
        still.invalidate();
        stillProportion = p;
    }
    // The lambda takes p by value, so the layer is drawn for the same proportion that was just
    // compared with stillProportion.
    still.draw(g, *this, getLocalBounds(), [this, p](juce::Graphics& layer) { paintStill(layer, p); });

    if (const auto end = modulationArcEnd(p, modulationAmount))
        strokeModulationArc(g, segmentedArc(centre, 0.45f * s, angleAt(p), angleAt(*end), 42),
                            modulationAmount, {0.2f, 9.2f}, {0.86f, 4.6f}, {0.2f, 1.1f});

    g.setColour(colour.withAlpha(0.26f));
    g.drawEllipse(dial.square(1.12f * s).reduced(8.0f), 1.1f);

    const auto cap = dial.square(0.6f * s);
    paintCap(g, cap, {0.24f, juce::Colour(17, 20, 29).withAlpha(0.95f), 0.45f, 2.0f});
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawEllipse(cap.reduced(4.0f), 1.0f);

    const auto pointer = radialLine(centre, angleAt(p), 0.054f * s, 0.234f * s);
    g.setColour(juce::Colours::black.withAlpha(0.34f));
    // A copy of the pointer one pixel lower, wider and dark, is drawn first as its shadow.
    g.drawLine({pointer.getStart().translated(0.0f, 1.0f), pointer.getEnd().translated(0.0f, 1.0f)}, 2.9f);
    g.setColour(juce::Colours::white.withAlpha(0.9f));
    g.drawLine(pointer, 2.0f);
}

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::paintStill(juce::Graphics& g, float p) const
{
    using namespace knobpainting;
    const auto dial = dialFor(slider.getBounds());
    const float s = dial.size;
    const auto centre = dial.centre;
    const float ringRadius = 0.45f * s;

    paintBody(g, dial.square(1.12f * s),
              {3.0f, 0.34f, 0.12f, 0.66f, juce::Colour(17, 21, 30).withAlpha(0.78f), 2.0f, 0.08f, 1.1f});

    // The background track closes the full circle in 120 segments.
    const auto track = segmentedArc(centre, ringRadius, startAngle, startAngle + 360.0f, 120);
    strokeArc(g, track, juce::Colours::black.withAlpha(0.54f), 8.0f);
    strokeArc(g, track, juce::Colours::white.withAlpha(0.065f), 4.8f);

    // The value ring shades along its length, so it is drawn in short pieces of their own colour.
    for (int k = 0; k < ringPieces && static_cast<float>(k) / ringPieces < p; ++k)
    {
        const float from = static_cast<float>(k) / ringPieces;
        const float to = juce::jmin(p, static_cast<float>(k + 1) / ringPieces);
        const auto piece = segmentedArc(centre, ringRadius, angleAt(from), angleAt(to), 4);
        // Each piece takes its colour from its start, so the shading steps in 96ths along the
        // ring.
        const auto pieceColour = ringColourAt(from);
        strokeArc(g, piece, pieceColour.withAlpha(0.18f), 9.2f);
        strokeArc(g, piece, pieceColour.withAlpha(0.93f), 4.6f);
    }
}
