/*
 * Paints each engine display from knob values, a clock time and an output activity, with no state
 * kept between frames. Each display has three entry points: paintDisplayFrame fills the
 * background, paintDisplayMotion draws the animated content, and paintDisplayOutline draws the
 * border. Motion draws the background waves, then clips to the display and hands the inner area to
 * one per-panel painter. Each painter layers WaveTrace bundles, drive ribbons and the panel's own
 * line type, stroking each as a wide glow under a thin core. The accent colour comes from the
 * panel's PanelSpec.
 */
#include "editor/pages/EngineDisplays.h"

#include "editor/EditorFont.h"

namespace enginedisplay
{
namespace
{
// Fixed colours shared by every panel, in addition to each panel's accent.
const juce::Colour cyan(64, 226, 255);
const juce::Colour magenta(232, 54, 236);
const juce::Colour violet(178, 116, 255);
const juce::Colour rose(238, 80, 118);
const juce::Colour pale(220, 226, 240);

void stroke(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    g.setColour(colour);
    g.strokePath(path,
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A soft wide stroke under a thin bright one, on the same line.
void strokeGlowAndCore(juce::Graphics& g, const juce::Path& path, juce::Colour glow, float glowWidth,
                       juce::Colour core, float coreWidth)
{
    // The glow goes first so the core is drawn over it.
    stroke(g, path, glow, glowWidth);
    stroke(g, path, core, coreWidth);
}

void drawBackgroundWaves(juce::Graphics& g, juce::Rectangle<float> display, juce::Colour accent, float energy,
                         Moment moment)
{
    // Energy is clamped here because paintDisplayMotion passes the raw average from energyOf.
    const float e = clamp01(energy);
    const auto waveArea = backgroundWaveBounds(display);
    // Three layers of 96 segments each; alpha runs from 0.018 to 0.048 and width from 4 to 7 px as
    // energy and activity rise.
    for (int layer = 0; layer < 3; ++layer)
        stroke(g, linePath(waveArea, 96, BackgroundWave(waveArea, layer, e, moment)),
               accent.withAlpha(0.018f + 0.018f * e + 0.012f * moment.activity), 4.0f + 3.0f * e);
}

void drawWaveTraces(juce::Graphics& g, juce::Rectangle<float> area, const TraceBundle& bundle,
                    juce::Colour first, juce::Colour last, Moment moment)
{
    const float a = clamp01(bundle.a);
    const float act = moment.activity;
    for (int j = 0; j < bundle.count; ++j)
    {
        const WaveTrace trace(area, bundle, j, moment);
        // Colours span 20% to 85% of the way from first to last, so neither end colour is reached
        // exactly.
        const auto colour = first.interpolatedWith(last, 0.2f + 0.65f * trace.position);
        // The glow fades by up to 20% towards the last trace. Example: a = 0.5 at zero activity
        // gives a glow alpha of 0.05 on the first trace and 0.04 on the last, 9 px wide.
        strokeGlowAndCore(
            g, linePath(area, 144, trace),
            colour.withAlpha((0.038f + 0.024f * a + 0.026f * act) * (1.0f - 0.2f * trace.position)),
            7.0f + 4.0f * a, colour.withAlpha(0.12f + 0.2f * a + 0.19f * act), 0.85f + 1.2f * a);
    }
}

void drawDriveRibbon(juce::Graphics& g, juce::Rectangle<float> area, float drive, float weight, float speed,
                     float offset, juce::Colour first, juce::Colour last, Moment moment)
{
    const float a = clamp01(drive);
    const float b = clamp01(weight);
    const float act = moment.activity;
    for (int j = 0; j < 4; ++j)
    {
        // The raw drive, weight, speed and offset go to RibbonTrace, which clamps them itself; a
        // and b here set only colour and width.
        const RibbonTrace trace(area, drive, weight, speed, offset, j, moment);
        // Drive pulls every ribbon towards the last colour, and later traces go a little further.
        const auto colour = first.interpolatedWith(last, 0.18f + 0.7f * a + 0.14f * trace.position);
        strokeGlowAndCore(
            g, linePath(area, 168, trace),
            colour.withAlpha((0.045f + 0.06f * a + 0.028f * act) * (1.0f - 0.18f * trace.position)),
            10.0f + 10.5f * a + 4.0f * b,
            colour.interpolatedWith(juce::Colours::white, 0.1f + 0.08f * a)
                .withAlpha(0.16f + 0.3f * a + 0.16f * act),
            1.05f + 2.4f * a);
    }
}

void drawActivityStrip(juce::Graphics& g, juce::Rectangle<float> display, juce::Colour colour, Moment moment)
{
    const auto band = activityStripBounds(display);
    const float act = moment.activity;
    // Activity widens and brightens the strip: at zero the core is 0.85 px at alpha 0.11, at one
    // it is 1.65 px at 0.36.
    strokeGlowAndCore(g, linePath(band, 112, ActivityWave(band, moment)),
                      colour.withAlpha(0.035f + 0.08f * act), 5.2f + 2.2f * act,
                      colour.interpolatedWith(juce::Colours::white, 0.18f).withAlpha(0.11f + 0.25f * act),
                      0.85f + 0.8f * act);
}

void drawDisplayCaption(juce::Graphics& g, juce::Rectangle<float> display, const juce::String& text)
{
    g.setFont(editorFont(8.8f));
    g.setColour(juce::Colours::white.withAlpha(0.44f));
    // The caption is drawn on one line, right-aligned and vertically centred in the caption box.
    g.drawFittedText(text, captionBounds(display), juce::Justification::centredRight, 1);
}

// Only called with three or four values, so the division is never by zero.
float average(std::initializer_list<float> values)
{
    float sum = 0.0f;
    for (const float value : values)
        sum += value;
    return sum / static_cast<float>(values.size());
}

// Returns an unclamped average of the panel's knobs. Example: subDrive 0.6, subLevel 0.9 and
// lowBody 0.3 give 0.6 for the sub core.
float energyOf(Panel panel, const KnobValues& v)
{
    switch (panel)
    {
    case subCore:
        return average({v[subDrive], v[subLevel], v[lowBody]});
    case veskOsc:
        return average({v[veskHarm], v[veskGrowl], v[veskEdge], v[texture]});
    case forceOsc:
        return average({v[lowGrit], v[punchHit], v[pulseShape], v[velPunch]});
    case punchMono:
        return average({v[lowSwell], v[glide], v[pulseDepth], v[retrigger]});
    case mixDrive:
    // mixDrive and panelCount both reach the final return, so every path returns a value.
    case panelCount:
        break;
    }
    return average({v[upperWidth], v[bassMass], v[bassMove], v[phaseLife]});
}

void paintSubCore(juce::Graphics& g, juce::Rectangle<float> inner, const KnobValues& v, juce::Colour accent,
                  Moment moment)
{
    const float level = v[subLevel], motion = v[subMotion], focus = v[phaseFocus];
    const float drive = v[subDrive], body = v[lowBody];

    // Five traces centred mid-height; level and body set their strength, motion their speed and
    // focus their phase. Example: level and body at 0.5 give a = 0.59.
    drawWaveTraces(g, inner,
                   {0.26f + 0.42f * level + 0.24f * body, 0.22f * motion, 0.5f, 5, 0.13f * focus, false},
                   pale, cyan, moment);
    // The ribbon runs in the inner area less 4% top and bottom, and its weight blends level and
    // body.
    drawDriveRibbon(g, inner.reduced(0.0f, 0.04f * inner.getHeight()), drive,
                    clamp01(0.55f * level + 0.45f * body), motion, focus, accent, rose, moment);

    const auto contact = contactPoint(inner, focus, moment);
    // The halo is a faint disc 2.4 times the contact radius, drawn under the brighter dot.
    const float halo = 2.4f * contact.radius;
    g.setColour(cyan.withAlpha(0.045f + 0.05f * focus));
    g.fillEllipse(juce::Rectangle<float>(2.0f * halo, 2.0f * halo).withCentre(contact.centre));
    g.setColour(cyan.interpolatedWith(juce::Colours::white, 0.2f)
                    .withAlpha(0.22f + 0.17f * focus + 0.12f * moment.activity));
    g.fillEllipse(
        juce::Rectangle<float>(2.0f * contact.radius, 2.0f * contact.radius).withCentre(contact.centre));
}

void paintVeskOsc(juce::Graphics& g, juce::Rectangle<float> inner, const KnobValues& v, Moment moment)
{
    const float growl = v[veskGrowl], harm = v[veskHarm], edge = v[veskEdge];
    const float grain = v[texture], damp = v[damping];
    const float act = moment.activity;

    // Seven spiking traces; more damping lifts their centre from 45% to 40% of the height.
    drawWaveTraces(g, inner,
                   {0.22f + 0.6f * harm + 0.22f * growl, 0.18f + 0.6f * growl, 0.45f - 0.05f * damp, 7,
                    0.2f * edge, true},
                   violet, cyan, moment);
    // The ribbon is confined to the middle 76% of the height; less damping adds weight.
    drawDriveRibbon(g, inner.reduced(0.0f, 0.12f * inner.getHeight()), clamp01(0.55f * edge + 0.45f * growl),
                    clamp01(0.72f * harm + 0.2f * (1.0f - damp)), growl, edge, violet, magenta, moment);

    // The harmonic line is drawn last so it sits over the traces and ribbon. Less damping
    // brightens its glow, and texture widens both strokes.
    strokeGlowAndCore(
        g, linePath(inner, 128, HarmonicLine(inner, growl, harm, grain, damp, moment)),
        cyan.withAlpha(0.055f + 0.07f * (1.0f - damp) + 0.035f * act), 5.0f + 4.5f * grain,
        cyan.interpolatedWith(juce::Colours::white, 0.14f).withAlpha(0.15f + 0.18f * grain + 0.1f * act),
        0.9f + 1.1f * grain);
}

void paintForceOsc(juce::Graphics& g, juce::Rectangle<float> inner, const KnobValues& v, Moment moment)
{
    const float grit = v[lowGrit], noise = v[edgeNoise];
    // Grit dominates the rough blend. Grit 1 with noise 0 gives 0.72.
    const float rough = clamp01(0.72f * grit + 0.28f * noise);
    const float punch = clamp01(v[punchHit]), shape = clamp01(v[pulseShape]), vel = clamp01(v[velPunch]);
    const float act = moment.activity;

    // Index 1 and 2 lean further to violet, and roughness shifts every trace by up to 0.2 more.
    for (int j = 0; j < 3; ++j)
    {
        const float k = 0.5f * static_cast<float>(j);
        const auto colour = rose.interpolatedWith(violet, 0.55f * k + 0.2f * rough);
        strokeGlowAndCore(g, linePath(inner, 144, ImpactTrace(inner, punch, shape, vel, rough, j, moment)),
                          colour.withAlpha(0.05f + 0.09f * punch + 0.04f * act), 8.0f + 5.0f * punch,
                          colour.interpolatedWith(juce::Colours::white, 0.12f)
                              .withAlpha(0.24f + 0.3f * punch + 0.16f * act),
                          1.2f + 1.3f * punch);
    }

    // The top 12% of the inner area is dropped, so the ribbon sits lower than the impact spikes.
    const juce::Rectangle<float> lower(inner.getX(), inner.getY() + 0.12f * inner.getHeight(),
                                       inner.getWidth(), 0.88f * inner.getHeight());
    // The weight and speed use the raw pulse shape and the offset the raw velocity punch;
    // RibbonTrace clamps them.
    drawDriveRibbon(g, lower, clamp01(0.6f * grit + 0.4f * noise), 0.35f + 0.35f * v[pulseShape],
                    v[pulseShape], v[velPunch], rose, cyan, moment);
}

void paintPunchMono(juce::Graphics& g, juce::Rectangle<float> inner, const KnobValues& v, juce::Colour accent,
                    Moment moment)
{
    const float glideTime = v[glide], swell = v[lowSwell], rate = v[pulseRate];
    const float depth = v[pulseDepth], retrig = v[retrigger];
    const float act = moment.activity;

    // Example: retrigger 1 with glide 0 gives lift 0.35 + 0.45 + 0.12 = 0.92, a glow ellipse about
    // half the inner width and 60% of its height.
    const float lift = clamp01(0.35f + 0.45f * retrig + 0.12f * (1.0f - glideTime));
    const auto glow = juce::Rectangle<float>((0.3f + 0.22f * lift) * inner.getWidth(),
                                             (0.42f + 0.2f * lift) * inner.getHeight())
                          .withCentre(inner.getCentre());
    // A radial gradient from the centre fades to transparent at the glow's bottom-right corner, so
    // the ellipse edge is already near clear.
    g.setGradientFill(juce::ColourGradient(cyan.withAlpha(0.08f + 0.08f * retrig), glow.getCentre(),
                                           juce::Colours::transparentBlack, glow.getBottomRight(), true));
    g.fillEllipse(glow);

    // The glide curve has a fixed width and the strongest core alpha on the page, 0.78 to 0.9.
    strokeGlowAndCore(g, linePath(inner, 132, GlideCurve(inner, glideTime, swell, rate, depth, moment)),
                      accent.withAlpha(0.12f + 0.06f * act), 6.0f,
                      accent.brighter(0.2f).withAlpha(0.78f + 0.12f * act), 1.5f);

    // Four traces run in the middle 64% of the height, below the curve's upper reach; swell sets
    // their strength and pulse depth their speed.
    drawWaveTraces(g, inner.reduced(0.0f, 0.18f * inner.getHeight()),
                   {0.14f + 0.48f * swell, 0.1f + 0.58f * depth, 0.62f, 4, 0.34f + 0.18f * retrig, false},
                   cyan, accent, moment);
}

void paintMixDrive(juce::Graphics& g, juce::Rectangle<float> inner, const KnobValues& v, juce::Colour accent,
                   Moment moment)
{
    const float mass = v[bassMass], upper = v[upperWidth], move = v[bassMove], life = v[phaseLife];
    const float act = moment.activity;

    // A wide bundle of seven traces over nearly the whole area, then a tighter spiking bundle of
    // five inset on all sides.
    drawWaveTraces(
        g, inner.reduced(0.0f, 0.04f * inner.getHeight()),
        {0.26f + 0.48f * mass, 0.08f + 0.32f * move + 0.18f * life, 0.51f, 7, 0.12f + 0.22f * life, false},
        pale, accent, moment);
    drawWaveTraces(g, inner.reduced(0.03f * inner.getWidth(), 0.17f * inner.getHeight()),
                   {0.14f + 0.42f * upper + 0.16f * mass, 0.12f + 0.48f * move, 0.34f, 5, 0.46f, true}, rose,
                   cyan, moment);

    for (const int side : {-1, 1})
    {
        // Side -1 sits nearer rose and side +1 nearer cyan; upper width brightens and thickens
        // both.
        const auto colour = rose.interpolatedWith(cyan, side < 0 ? 0.32f : 0.72f);
        strokeGlowAndCore(g, linePath(inner, 144, WidthLine(inner, upper, move, life, side, moment)),
                          colour.withAlpha(0.06f + 0.085f * upper + 0.035f * act), 7.5f + 5.0f * upper,
                          colour.interpolatedWith(juce::Colours::white, 0.1f)
                              .withAlpha(0.17f + 0.22f * upper + 0.12f * act),
                          1.1f + 1.1f * upper);
    }

    // The ribbon goes on top; its drive blends bass mass and move, capped at 0.7 before clamping.
    drawDriveRibbon(g, inner.reduced(0.0f, 0.09f * inner.getHeight()), clamp01(0.48f * mass + 0.22f * move),
                    mass, move, life, accent, rose, moment);
}

juce::Colour accentOf(Panel panel)
{
    // Casts the Panel to index panelSpecs, so panelCount must not be passed.
    const auto& spec = panelSpecs[static_cast<std::size_t>(panel)];
    return {spec.red, spec.green, spec.blue};
}
} // namespace

float displayEnergy(Panel panel, const KnobValues& values)
{
    // Clamped to 0..1 for callers, unlike the raw energyOf used inside paintDisplayMotion.
    return clamp01(energyOf(panel, values));
}

void paintDisplayFrame(juce::Graphics& g, Panel panel, juce::Rectangle<float> display, float energy,
                       float activity)
{
    // An empty display, from a panel too small for one, draws nothing.
    if (display.isEmpty())
        return;
    const auto accent = accentOf(panel);
    const float e = clamp01(energy);

    // A diagonal gradient from near-black at the top left to a darkened accent at the bottom
    // right. The middle stops rise in alpha with activity and energy.
    juce::ColourGradient body(juce::Colour(2, 2, 9), display.getTopLeft(),
                              accent.darker(1.15f).withAlpha(0.62f), display.getBottomRight(), false);
    body.addColour(0.2, juce::Colour(5, 6, 17));
    body.addColour(0.55, accent.darker(0.95f).withAlpha(0.16f + 0.09f * activity + 0.05f * e));
    body.addColour(0.88, juce::Colour(18, 5, 36).withAlpha(0.30f + 0.08f * activity));
    g.setGradientFill(body);
    g.fillRoundedRectangle(display, 11.0f);

    // A radial vignette, clear at the centre and reaching 62% black at the top-left corner's
    // distance, darkens the edges over the body fill.
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, display.getCentre(),
                                           juce::Colours::black.withAlpha(0.62f), display.getTopLeft(),
                                           true));
    g.fillRoundedRectangle(display, 11.0f);
}

void paintDisplayOutline(juce::Graphics& g, Panel panel, juce::Rectangle<float> display, float energy,
                         float activity)
{
    if (display.isEmpty())
        return;
    // The border brightens slightly with activity and energy and is drawn 1.1 px wide on the same
    // 11 px corner radius as the frame.
    g.setColour(accentOf(panel).withAlpha(0.14f + 0.07f * activity + 0.03f * clamp01(energy)));
    g.drawRoundedRectangle(display, 11.0f, 1.1f);
}

void paintDisplayMotion(juce::Graphics& g, Panel panel, juce::Rectangle<float> display,
                        const KnobValues& values, Moment moment)
{
    if (display.isEmpty())
        return;
    const auto accent = accentOf(panel);
    // The background waves are drawn before the clip is set below.
    drawBackgroundWaves(g, display, accent, energyOf(panel, values), moment);

    const auto inner = innerBounds(display);
    // The saved state restores the clip when the function returns, so the strip and caption are
    // clipped to the display too.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(display.toNearestInt());
    switch (panel)
    {
    case subCore:
        paintSubCore(g, inner, values, accent, moment);
        break;
    case veskOsc:
        paintVeskOsc(g, inner, values, moment);
        break;
    case forceOsc:
        paintForceOsc(g, inner, values, moment);
        break;
    case punchMono:
        paintPunchMono(g, inner, values, accent, moment);
        break;
    case mixDrive:
        paintMixDrive(g, inner, values, accent, moment);
        break;
    // panelCount paints no content but still gets the strip and the caption lookup below.
    case panelCount:
        break;
    }
    drawActivityStrip(g, display, accent, moment);
    drawDisplayCaption(g, display, panelSpecs[static_cast<std::size_t>(panel)].caption);
}
} // namespace enginedisplay
