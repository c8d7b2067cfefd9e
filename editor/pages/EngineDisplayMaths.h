#pragma once

#include <array>
#include <juce_graphics/juce_graphics.h>

// The Engine page's knobs and the maths of its five animated engine displays. The displays show no
// signal: each picture is a function of the panel's parameter values, the output activity and the
// clock alone, so every frame can be computed afresh and the page keeps no animation state.
//
// Lines are given as value types built once per frame (the clock terms reduced there) whose y(u)
// gives the line's height at u = 0..1 across its rectangle. Clock terms are reduced to one cycle in
// double before they meet single-precision maths, so the pictures move as smoothly after weeks of
// uptime as after a second.
namespace enginedisplay
{
// The page's knobs, in the order it builds and binds them.
enum Knob
{
    subLevel,
    subMotion,
    phaseFocus,
    lowGrit,
    subDrive,
    edgeNoise,
    punchHit,
    glide,
    lowSwell,
    pulseRate,
    pulseDepth,
    pulseShape,
    veskGrowl,
    veskHarm,
    veskEdge,
    texture,
    lowBody,
    damping,
    retrigger,
    phaseLife,
    bassMass,
    upperWidth,
    bassMove,
    velPunch,
    knobCount
};

// What the displays use for a parameter the tree does not have, indexed by Knob. Four differ from
// the layout defaults: a display without its parameter sits mid-way.
extern const std::array<float, knobCount> displayFallbacks;

// The raw values of the 24 parameters, indexed by Knob.
using KnobValues = std::array<float, knobCount>;

// read(knob, fallback) gives the raw value of the knob's parameter, or the fallback when the tree
// has no such parameter.
template <typename ReadParameter> KnobValues readKnobValues(ReadParameter&& read)
{
    KnobValues values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = read(static_cast<Knob>(i), displayFallbacks[i]);
    return values;
}

enum Panel
{
    subCore,
    veskOsc,
    forceOsc,
    punchMono,
    mixDrive,
    panelCount
};

struct PanelSpec
{
    const char* title;
    const char* subtitle;
    juce::uint8 red, green, blue;
    const char* caption;
    int knobCount;
    std::array<Knob, 5> knobs; // left to right; knobCount past the last of a shorter row
};

// In painting order.
extern const std::array<PanelSpec, panelCount> panelSpecs;

// The knob row of a panel: the bounds of knob index (0 = leftmost) of a row of knobCount knobs.
juce::Rectangle<int> knobBounds(juce::Rectangle<int> panel, int knobCount, int index);

// The time and output level a frame is drawn at.
struct Moment
{
    double seconds = 0.0;
    float activity = 0.0f; // 0..1
};

constexpr float twoPi = 6.2831855f;

inline float clamp01(float value)
{
    return juce::jlimit(0.0f, 1.0f, value);
}

// sin(2 pi x): x counts cycles.
inline float wave(float cycles)
{
    return std::sin(twoPi * cycles);
}

// The fractional cycles that a term of cyclesPerSecond * seconds adds, reduced in double.
inline float clockCycles(double seconds, double cyclesPerSecond)
{
    return static_cast<float>(std::fmod(seconds * cyclesPerSecond, 1.0));
}

// The display rectangle D of a panel, empty when the panel is too small for one.
juce::Rectangle<float> displayBounds(juce::Rectangle<int> panel);
// The inner area I of a display, where its content goes.
juce::Rectangle<float> innerBounds(juce::Rectangle<float> display);
// The area Q of a display's faint background waves.
juce::Rectangle<float> backgroundWaveBounds(juce::Rectangle<float> display);
// The band of the activity strip along a display's bottom.
juce::Rectangle<float> activityStripBounds(juce::Rectangle<float> display);
// The caption's box in a display's lower right corner.
juce::Rectangle<int> captionBounds(juce::Rectangle<float> display);

// One of the display frame's three background waves (layer 0, 1 or 2) in Q.
struct BackgroundWave
{
    BackgroundWave(juce::Rectangle<float> area, int layer, float energy, Moment moment);
    float y(float u) const;

    juce::Rectangle<float> area;
    float energy, activity;
    float slowFrequency, fastFrequency, centre;
    float drift, counterDrift;
};

// A bundle of traces: a sets amplitude and stroke strength, b drift speed and frequencies, centre the
// centre line as a fraction of the height, phase the phase; spikes adds sharp upward pulses.
struct TraceBundle
{
    float a, b, centre;
    int count;
    float phase;
    bool spikes;
};

// Trace index of a bundle in its rectangle.
struct WaveTrace
{
    WaveTrace(juce::Rectangle<float> area, const TraceBundle& bundle, int index, Moment moment);
    float y(float u) const;

    juce::Rectangle<float> area;
    float a, b, centre, position; // position: 0 for the first trace, 1 for the last
    float amplitude, phase, spikePhase;
    bool spikes;
    float drift, counterDrift, fastDrift;
};

// Trace index (0..3) of a drive ribbon: a the drive, b the weight, c the drift speed, d a phase.
struct RibbonTrace
{
    RibbonTrace(juce::Rectangle<float> area, float a, float b, float c, float d, int index, Moment moment);
    float y(float u) const;

    juce::Rectangle<float> area;
    float a, b, d, position;
    float amplitude;
    float backDrift, drift, fastBackDrift, fastDrift;
};

// The thin wave of the activity strip in its band.
struct ActivityWave
{
    ActivityWave(juce::Rectangle<float> band, Moment moment);
    float y(float u) const;

    float centreLine, amplitude, cycles, drift;
};

// Display 1's contact point: where the phase focus sits on the sub.
struct ContactPoint
{
    juce::Point<float> centre;
    float radius;
};
ContactPoint contactPoint(juce::Rectangle<float> inner, float focus, Moment moment);

// Display 2's harmonic line.
struct HarmonicLine
{
    HarmonicLine(juce::Rectangle<float> inner, float growl, float harm, float texture, float damping,
                 Moment moment);
    float y(float u) const;

    juce::Rectangle<float> inner;
    float level, amplitude, cycles, drift;
};

// Display 3's impact trace index (0..2): punch, shape and vel in 0..1, rough the grit and noise blend.
struct ImpactTrace
{
    ImpactTrace(juce::Rectangle<float> inner, float punch, float shape, float vel, float rough, int index,
                Moment moment);
    float y(float u) const;

    juce::Rectangle<float> inner;
    float punch, shape, rough;
    float hitHeight, shapeCycles, roughCycles, shapeDrift, roughDrift;
};

// Display 4's glide curve.
struct GlideCurve
{
    GlideCurve(juce::Rectangle<float> inner, float glide, float swell, float rate, float depth,
               Moment moment);
    float y(float u) const;

    juce::Rectangle<float> inner;
    float rise, exponent, depth, cycles, drift;
};

// Display 5's width line of side -1 or +1: the two part towards the right with the upper width.
struct WidthLine
{
    WidthLine(juce::Rectangle<float> inner, float upper, float move, float life, int side, Moment moment);
    float y(float u) const;

    juce::Rectangle<float> inner;
    float upper, side, level, amplitude, cycles, phase;
};

// The line of segments + 1 points across area, point i at u = i / segments, joined by straight
// segments.
template <typename Line> juce::Path linePath(juce::Rectangle<float> area, int segments, const Line& line)
{
    juce::Path path;
    path.preallocateSpace(3 * (segments + 1) + 1);
    for (int i = 0; i <= segments; ++i)
    {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float x = area.getX() + u * area.getWidth();
        if (i == 0)
            path.startNewSubPath(x, line.y(u));
        else
            path.lineTo(x, line.y(u));
    }
    return path;
}
} // namespace enginedisplay
