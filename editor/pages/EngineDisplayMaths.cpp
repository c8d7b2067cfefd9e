/*
 * Turns panel rectangles into the nested boxes of each engine display, and turns knob values plus
 * a Moment into line shapes for the painting code to sample. Layout runs from a panel to
 * displayBounds, then to innerBounds or the background, strip and caption boxes, clamping every
 * size at zero so a tiny panel gives empty boxes. Each line type does its clock and parameter work
 * once in its constructor and keeps y(u) to a few sine sums, so linePath can call it once per
 * point. Nothing here keeps state between frames.
 */
#include "editor/pages/EngineDisplayMaths.h"

namespace enginedisplay
{
// Entry i is the fallback for Knob i in readKnobValues, so the entries must stay in Knob enum
// order and number exactly knobCount.
const std::array<float, knobCount> displayFallbacks{
    0.34f, // subWeight
    0.0f,  // subMotion
    0.5f,  // gestureContactPosition
    0.35f, // gestureRosin
    0.2f,  // gestureFriction
    0.0f,  // edgeNoise
    0.35f, // gestureAttackTransient
    0.45f, // gestureBloomTime
    0.0f,  // gestureSwellDepth
    0.5f,  // gestureTremoloRate
    0.0f,  // gestureTremoloDepth
    0.5f,  // gesturePulseShape
    0.0f,  // gestureScrape
    0.5f,  // gestureHarmonicExcitation
    0.5f,  // gestureEdge
    0.0f,  // gestureGrain
    0.5f,  // gestureBodySend (layout default 0.58)
    0.5f,  // gestureDamping (0.52)
    0.5f,  // gestureRetrigger
    0.0f,  // gestureHumanize
    0.5f,  // gestureWeight
    0.5f,  // gestureWidth (0.18)
    0.0f,  // gestureMotion
    0.5f,  // gestureVelocity (0.58)
};

// Entries follow the Panel enum, which accentOf and paintDisplayMotion index directly; the three
// numbers after the subtitle are the accent's red, green and blue. The last row has four knobs and
// fills its fifth slot with knobCount.
const std::array<PanelSpec, panelCount> panelSpecs{{
    {"SUB CORE",
     "mono fundamental, phase focus, sub drive and low body",
     218,
     224,
     238,
     "MONO SUB PRESSURE",
     5,
     {subLevel, subMotion, phaseFocus, subDrive, lowBody}},
    {"VESK OSC",
     "core wave, harmonics, growl, edge and damping",
     178,
     190,
     218,
     "GROWL HARMONIC FIELD",
     5,
     {veskGrowl, veskHarm, veskEdge, texture, damping}},
    {"FORCE OSC",
     "punch oscillator, grit, edge noise, pulse shape and velocity",
     164,
     82,
     104,
     "PUNCH EDGE OSCILLATOR",
     5,
     {punchHit, lowGrit, edgeNoise, pulseShape, velPunch}},
    {"PUNCH & MONO",
     "glide, low swell, pulse movement and retrigger behaviour",
     204,
     212,
     232,
     "GLIDE / MONO RESPONSE",
     5,
     {glide, lowSwell, pulseRate, pulseDepth, retrigger}},
    {"MIX & DRIVE",
     "bass mass, upper width, phase life and controlled motion",
     132,
     58,
     82,
     "LOW CORE / UPPER WIDTH",
     4,
     {bassMass, upperWidth, bassMove, phaseLife, knobCount}},
}};

// Takes 20 px of padding off the height, reserves up to 124 px above the knobs, and splits the
// width minus 24 px among the knobs with 5 px gaps. Example: a 300x200 panel with 5 knobs gives
// knobWidth (276 - 20) / 5 = 51, and index 2 sits 12 + 2 * 56 = 124 px in, 134 px down and 56 px
// tall. Integer division leaves any remainder as slack on the right.
juce::Rectangle<int> knobBounds(juce::Rectangle<int> panel, int knobCount, int index)
{
    const int usableHeight = juce::jmax(0, panel.getHeight() - 20);
    const int reservedTop = juce::jmin(124, usableHeight);
    const int innerWidth = juce::jmax(0, juce::jmax(0, panel.getWidth() - 20) - 4);
    const int knobWidth = juce::jmax(0, (innerWidth - 5 * (knobCount - 1)) / knobCount);
    return {panel.getX() + 12 + index * (knobWidth + 5), panel.getY() + 10 + reservedTop, knobWidth,
            juce::jmax(0, usableHeight - reservedTop)};
}

// Example: a 300x200 panel gives height 178 and header 35, so the display starts 16 px in and 48
// px down, is 268 px wide and min(88, 143) - 4 = 84 px tall.
juce::Rectangle<float> displayBounds(juce::Rectangle<int> panel)
{
    const int height = juce::jmax(0, panel.getHeight() - 22);
    const int header = juce::jmin(35, height);
    const juce::Rectangle<int> display{panel.getX() + 16, panel.getY() + 13 + header,
                                       juce::jmax(0, panel.getWidth() - 32),
                                       juce::jmax(0, juce::jmin(88, height - header) - 4)};
    // A panel 22 px tall or less, or under 32 px wide, collapses a side to zero; a default
    // rectangle is returned so the paint functions can test isEmpty and return.
    return display.isEmpty() ? juce::Rectangle<float>() : display.toFloat();
}

// Insets 13 px on each side, 10 px at the top and 20 px at the bottom, leaving room for the
// activity strip and caption.
juce::Rectangle<float> innerBounds(juce::Rectangle<float> display)
{
    return {display.getX() + 13.0f, display.getY() + 10.0f, juce::jmax(0.0f, display.getWidth() - 26.0f),
            juce::jmax(0.0f, display.getHeight() - 30.0f)};
}

// Same as innerBounds except one pixel taller, a 19 px bottom inset.
juce::Rectangle<float> backgroundWaveBounds(juce::Rectangle<float> display)
{
    return {display.getX() + 13.0f, display.getY() + 10.0f, juce::jmax(0.0f, display.getWidth() - 26.0f),
            juce::jmax(0.0f, display.getHeight() - 29.0f)};
}

// The strip sits inside a 7 px margin top and bottom and keeps to its lowest 7 px. Example: an 84
// px display gives usableHeight 70, so the strip spans 70 to 77 px down.
juce::Rectangle<float> activityStripBounds(juce::Rectangle<float> display)
{
    const float usableHeight = juce::jmax(0.0f, display.getHeight() - 14.0f);
    const float height = juce::jmin(7.0f, usableHeight);
    return {display.getX() + 14.0f, display.getY() + 7.0f + usableHeight - height,
            juce::jmax(0.0f, display.getWidth() - 28.0f), height};
}

// Bottom-aligned with the activity strip but up to 14 px tall and only 10 px in from each side.
// For an 84 px display it spans 63 to 77 px down, in whole pixels.
juce::Rectangle<int> captionBounds(juce::Rectangle<float> display)
{
    const float usableHeight = juce::jmax(0.0f, display.getHeight() - 14.0f);
    const float height = juce::jmin(14.0f, usableHeight);
    return {juce::roundToInt(display.getX() + 10.0f),
            juce::roundToInt(display.getY() + 7.0f + usableHeight - height),
            juce::roundToInt(juce::jmax(0.0f, display.getWidth() - 20.0f)), juce::roundToInt(height)};
}

BackgroundWave::BackgroundWave(juce::Rectangle<float> waveArea, int layer, float frameEnergy, Moment moment)
    : area(waveArea)
    , energy(frameEnergy)
    , activity(moment.activity)
{
    // Layers 0, 1 and 2 map to l = 0, 0.5 and 1, so layer 2 has rate 0.01 cycles per second,
    // frequencies 0.97 and 2.7, and a centre 53% down Q, against 30% for layer 0.
    const float l = 0.5f * static_cast<float>(layer);
    const double rate = 0.006 + 0.004 * l;
    slowFrequency = 0.55f + 0.42f * l;
    fastFrequency = 1.8f + 0.9f * l;
    centre = 0.3f + 0.23f * l;
    // Energy shifts the slow wave's phase by up to 0.13 cycles; the fast wave runs backwards at
    // 1.7 times the rate, so the two never lock together.
    drift = clockCycles(moment.seconds, rate) + 0.13f * energy;
    counterDrift = clockCycles(moment.seconds, -1.7 * rate);
}

// Swing tops out at 0.043 of the height at full energy and activity, and the two sines add to at
// most 1.35, so a line strays no more than about 6% of Q from its centre.
float BackgroundWave::y(float u) const
{
    const float s1 = wave(slowFrequency * u + drift);
    const float s2 = wave(fastFrequency * u + counterDrift);
    const float swing = 0.015f + 0.018f * energy + 0.01f * activity;
    return area.getY() + centre * area.getHeight() + swing * (s1 + 0.35f * s2) * area.getHeight();
}

WaveTrace::WaveTrace(juce::Rectangle<float> traceArea, const TraceBundle& bundle, int index, Moment moment)
    : area(traceArea)
    , a(clamp01(bundle.a))
    , b(clamp01(bundle.b))
    , centre(bundle.centre)
    , position(bundle.count > 1 ? static_cast<float>(index) / static_cast<float>(bundle.count - 1) : 0.0f)
    , spikes(bundle.spikes)
{
    // The height fraction runs from 0.035 with a and activity at zero to 0.295 with both at one.
    amplitude = ((0.03f + 0.075f * a) * moment.activity + 0.035f + 0.155f * a) * area.getHeight();
    // Traces in a bundle are offset by up to 0.102 cycles from first to last, so a 5-trace bundle
    // fans out in steps of about 0.026 cycles.
    phase = bundle.phase + 0.102f * position;
    spikePhase = 1.7f * phase;
    // Drift speed runs from 0.011 to 0.095 cycles per second as b goes from 0 to 1; the counter
    // and fast drifts run at -0.72 and 1.22 times that.
    const double rate = 0.011 + 0.084 * b;
    drift = clockCycles(moment.seconds, rate) + phase;
    counterDrift = clockCycles(moment.seconds, -0.72 * rate) + 0.33f * bundle.phase;
    fastDrift = clockCycles(moment.seconds, 1.22 * rate);
}

// The overall scale grows from 0.7 for the first trace to 1.14 for the last, so later traces swing
// wider.
float WaveTrace::y(float u) const
{
    const float s1 = wave((1.0f + 2.5f * b) * u + drift);
    const float s2 = wave((2.4f + 1.7f * position + 1.6f * b) * u + counterDrift);
    const float s3 = wave((5.0f + 3.2f * position) * u + fastDrift);
    float result = area.getY() + centre * area.getHeight() +
                   amplitude * (0.7f + 0.44f * position) * (s1 + 0.48f * s2 + 0.19f * s3);
    if (spikes)
    {
        // Only the positive half of the sine is kept, and raising it to the seventh power leaves
        // narrow peaks: 0.9 becomes about 0.48, 0.5 about 0.008. Subtracting moves the line up,
        // since y grows downward.
        const float pulse = juce::jmax(0.0f, wave((4.0f + 5.0f * b) * u + spikePhase));
        const float pulse2 = pulse * pulse;
        result -= 1.8f * amplitude * (0.35f + a) * pulse2 * pulse2 * pulse2 * pulse;
    }
    return result;
}

RibbonTrace::RibbonTrace(juce::Rectangle<float> ribbonArea, float drive, float weight, float speed,
                         float offset, int index, Moment moment)
    : area(ribbonArea)
    , a(clamp01(drive))
    , b(clamp01(weight))
    , d(clamp01(offset))
    , position(static_cast<float>(index) / 3.0f)
{
    // Speed is clamped here but not stored; it only sets the drift rates, from 0.01 to 0.065
    // cycles per second.
    const float c = clamp01(speed);
    // Index 0..3 gives position 0, 1/3, 2/3 and 1, which widens later traces by up to 34%.
    amplitude = (0.03f + 0.06f * b + 0.105f * a + 0.04f * moment.activity) * area.getHeight();
    const double rate = 0.01 + 0.055 * c;
    backDrift = clockCycles(moment.seconds, -rate) + 0.07f * position;
    drift = clockCycles(moment.seconds, 1.65 * rate) + 0.24f * d;
    fastBackDrift = clockCycles(moment.seconds, -4.3 * rate);
    fastDrift = clockCycles(moment.seconds, 6.1 * rate);
}

float RibbonTrace::y(float u) const
{
    const float s1 = wave((1.05f + 0.22f * b) * u + backDrift);
    const float s2 = wave((2.2f + 0.75f * a) * u + drift);
    const float s3 = wave((7.0f + 8.0f * a) * u + fastBackDrift);
    const float s4 = wave((15.0f + 12.0f * a) * u + fastDrift);
    // m is the slow shape shared by the detail and clipping terms. The two high-frequency sines
    // are scaled by a squared, so drive 0.5 keeps only a quarter of them.
    const float m = s1 + 0.42f * s2;
    // The tanh term soft-clips m and lifts the line by up to 5.5% of the height at full drive; it
    // vanishes at drive zero and grows squarer as the gain 1.8 + 4a rises.
    return area.getY() + 0.5f * area.getHeight() +
           amplitude * (0.66f + 0.34f * position) * (m + a * a * (0.3f * s3 + 0.18f * s4)) -
           0.055f * a * area.getHeight() * std::tanh((1.8f + 4.0f * a) * m);
}

// Amplitude is in pixels, 0.35 to 1.55, not a fraction, so the wave stays inside the 7 px strip;
// it drifts backwards at 0.05 to 0.17 cycles per second.
ActivityWave::ActivityWave(juce::Rectangle<float> band, Moment moment)
    : centreLine(band.getY() + band.getHeight() / 2.0f)
    , amplitude(0.35f + 1.2f * moment.activity)
    , cycles(1.8f + 1.3f * moment.activity)
    , drift(clockCycles(moment.seconds, -(0.05 + 0.12 * moment.activity)))
{
}

float ActivityWave::y(float u) const
{
    return centreLine + amplitude * wave(cycles * u + drift);
}

ContactPoint contactPoint(juce::Rectangle<float> inner, float focus, Moment moment)
{
    // The sway is reduced modulo 2 pi in double so the float sine keeps its precision over long
    // uptime.
    const auto sway =
        static_cast<float>(std::fmod(0.12 * moment.seconds, juce::MathConstants<double>::twoPi));
    // Focus 0..1 moves the point from 8% to 92% across the width; it sways by up to 4.5% of the
    // height, and its radius runs from 2 px to 6.1 px with the activity's extra 0.9 px. Focus 0.5
    // sits mid-width with radius 3.6 px plus activity.
    return {{inner.getX() + (0.08f + 0.84f * focus) * inner.getWidth(),
             inner.getY() + 0.5f * inner.getHeight() +
                 0.045f * std::sin(sway + 2.1f * focus) * inner.getHeight()},
            2.0f + 3.2f * focus + 0.9f * moment.activity};
}

// More damping moves the line down, from 23% to 77% of the height; texture and activity set the
// swing, harm the cycles across the width and growl the drift speed.
HarmonicLine::HarmonicLine(juce::Rectangle<float> innerArea, float growl, float harm, float texture,
                           float damping, Moment moment)
    : inner(innerArea)
    , level(0.23f + 0.54f * damping)
    , amplitude(0.02f + 0.045f * texture + 0.018f * moment.activity)
    , cycles(1.3f + 2.2f * harm)
    , drift(clockCycles(moment.seconds, 0.018 + 0.035 * growl))
{
}

float HarmonicLine::y(float u) const
{
    return inner.getY() + level * inner.getHeight() +
           amplitude * wave(drift + cycles * u) * inner.getHeight();
}

ImpactTrace::ImpactTrace(juce::Rectangle<float> innerArea, float punchAmount, float shapeAmount, float vel,
                         float roughness, int index, Moment moment)
    : inner(innerArea)
    , punch(punchAmount)
    , shape(shapeAmount)
    , rough(roughness)
{
    // Index 0, 1 and 2 scale hitHeight by 1, 0.91 and 0.82 and stagger the shape phase by 0.06
    // cycles per step.
    const float k = 0.5f * static_cast<float>(index);
    // Example: punch and vel at one give a spike 0.78 of the height for the first trace.
    hitHeight = (0.36f + 0.3f * punch + 0.12f * vel) * (1.0f - 0.18f * k);
    shapeCycles = 2.4f + 5.6f * shape;
    roughCycles = 12.0f + 12.0f * rough;
    shapeDrift = clockCycles(moment.seconds, -(0.018 + 0.055 * shape)) + 0.12f * k;
    roughDrift = clockCycles(moment.seconds, 0.2);
}

float ImpactTrace::y(float u) const
{
    // The hit decays across the width; punch zero halves it by u = 0.1, and full punch by about u
    // = 0.04.
    const float envelope = std::exp(-(7.0f + 10.0f * punch) * u);
    const float s1 = wave(shapeCycles * u + shapeDrift);
    const float s2 = wave(roughCycles * u + roughDrift);
    const float h = inner.getHeight();
    // The rough ripple is scaled by rough twice and decays as exp(-4.2u), so it shows only near
    // the left edge and vanishes at rough zero.
    return inner.getY() + 0.5f * h - hitHeight * envelope * h + (0.02f + 0.045f * shape) * s1 * h +
           (0.025f + 0.04f * rough) * rough * s2 * std::exp(-4.2f * u) * h;
}

// Swell sets how high the curve climbs, 0.44 to 0.74 of the height; glide sets the exponent from
// 0.85 to 2.35, so a longer glide starts flatter.
GlideCurve::GlideCurve(juce::Rectangle<float> innerArea, float glide, float swell, float rate,
                       float pulseDepth, Moment moment)
    : inner(innerArea)
    , rise(0.44f + 0.3f * swell)
    , exponent(0.85f + 1.5f * glide)
    , depth(pulseDepth)
    , cycles(1.0f + 5.0f * rate)
    , drift(clockCycles(moment.seconds, 0.02 + 0.14 * rate))
{
}

float GlideCurve::y(float u) const
{
    const float h = inner.getHeight();
    // The curve starts at the bottom edge. Example: glide 1 at u = 0.5 gives 0.5 to the 2.35,
    // about 0.2, of the final rise.
    return inner.getY() + h - rise * std::pow(u, exponent) * h - 0.11f * depth * wave(cycles * u + drift) * h;
}

// The base level sits 32% down at upper width zero and 22% at one; side -1 and +1 start a quarter
// cycle apart, on either side of the clock phase.
WidthLine::WidthLine(juce::Rectangle<float> innerArea, float upperWidth, float move, float life, int sideSign,
                     Moment moment)
    : inner(innerArea)
    , upper(upperWidth)
    , side(static_cast<float>(sideSign))
    , level(0.5f - (0.18f + 0.1f * upperWidth))
    , amplitude(0.025f + 0.055f * move + 0.035f * life)
    , cycles(1.4f + 2.4f * move)
    , phase(clockCycles(moment.seconds, 0.018 + 0.08 * move) + 0.25f * side)
{
}

float WidthLine::y(float u) const
{
    // The spread term is scaled by the inner width and grows from 0.08 to 0.28 along u, pushing
    // side -1 up and side +1 down. Example: a width of 200 with upper 1 separates each line by 6.7
    // px from its base at the right edge.
    return inner.getY() + level * inner.getHeight() +
           0.12f * (0.08f + 0.2f * u) * upper * side * inner.getWidth() +
           amplitude * wave(phase + cycles * u) * inner.getHeight();
}
} // namespace enginedisplay
