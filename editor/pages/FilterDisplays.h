#pragma once

#include <array>
#include <juce_graphics/juce_graphics.h>

// The Filter page's two pictures: the stylised response graph of a filter section, and the
// animated character display of the spectral character controls. Both are drawn from plain values
// (the page reads the parameters); the maths behind them are small functions tests can call.
namespace filterdisplay
{
// One filter section as the graph reads it: cutoff in 20..20000 Hz, resonance in 0..1, the choice
// indices rounded (the model not yet clamped, so the caption can name any value).
struct Section
{
    float cutoff = 10000.0f;
    float resonance = 0.12f;
    int mode = 0;  // 0 low pass, 1 band pass, 2 high pass, 3 notch
    int slope = 0; // 0 12 dB, 1 24 dB
    int model = 0; // 0 Silk, 1 Ladder, 2 Ripple
    bool on = false;

    bool operator==(const Section& other) const
    {
        return cutoff == other.cutoff && resonance == other.resonance && mode == other.mode &&
               slope == other.slope && model == other.model && on == other.on;
    }
    bool operator!=(const Section& other) const { return !(*this == other); }
};

// Raw parameter values to a section: clamped and rounded as the graph needs them.
Section sectionFromRaw(float cutoff, float resonance, float mode, float slope, float model, float enabled);

// Where the curve is drawn inside a graph's rectangle; the page maps the pointer through the same area.
juce::Rectangle<float> responsePlotArea(juce::Rectangle<int> area);

constexpr int responsePointCount = 120;
// The frequency of curve point k: 20 Hz to 20 kHz, logarithmically.
float responseFrequency(int pointIndex);
// The stylised magnitude at a frequency, resonance peak included (1 is the pass band).
float responseMagnitude(const Section& section, float frequency);
// A magnitude as a height above the plot's bottom: 1.35 fills the plot.
float responseHeight(float magnitude, float plotHeight);
// The handle: cutoff across, resonance up; where the page's drag puts the pointer for these values.
juce::Point<float> responseHandle(juce::Rectangle<float> plot, const Section& section);
// Model, mode and slope, as "SILK  /  LP  /  12 dB".
juce::String responseCaption(const Section& section);

// Paints the graph of one section into the area; the accent is the section's. Nothing for an empty area.
void paintResponse(juce::Graphics& g, juce::Rectangle<int> area, const Section& section, juce::Colour accent);

// The spectral character controls, the output activity and the animation clock, as the display reads them.
struct Character
{
    float formant = 0.0f;    // shift / 24 semitones, -1..1
    float airDamping = 0.0f; // 0..1
    float lowFocus = 0.0f;   // -1..1
    float harmonic = 0.0f;   // -1..1
    float stereo = 0.0f;     // 0..1
    float motion = 0.0f;     // 0..1
    float activity = 0.0f;   // 0..1
    double seconds = 0.0;    // the editor's animation clock
};

Character characterFromRaw(float formantSemitones, float airDamping, float lowFocus, float harmonic,
                           float stereo, float motion, float activity, double seconds);

// Where the bands and blobs live inside the display's rectangle.
juce::Rectangle<float> characterPictureArea(juce::Rectangle<int> area);

// The values every layer derives from the controls.
struct CharacterShape
{
    float lowFocus01 = 0.5f; // the low focus moved to 0..1
    float dry = 1.0f;        // 1 - air damping
    float formantX = 0.0f;   // centre of the formant bump
    float energy = 0.0f;
    float waveScale = 0.0f; // how fast the third wave runs across the band
};
CharacterShape characterShape(juce::Rectangle<float> picture, const Character& character);

// A band across the picture (its wandering centre line and thickness) and the glow that fills it.
struct Band
{
    float a = 0.0f, b = 0.0f,
          c = 0.0f;           // base line (of the height), thickness (of the height), wave size (px)
    double d = 0.0;           // wave phase, which runs with the clock
    float e = 0.0f, f = 0.0f; // wave speed, base line offset (px)
    juce::Colour from, to;
    float alpha = 0.0f;
    juce::Point<float> glowCentre;
};

// The layers in painting order: low body, formant ridge, four harmonic bands, and the stereo pair
// while the stereo control is above 0.01.
struct BandLayers
{
    std::array<Band, 8> bands;
    int count = 0;
};
BandLayers characterBands(juce::Rectangle<float> picture, const Character& character);

constexpr int bandEdgePoints = 87;
// The closed band: the upper edge left to right, then the lower edge back.
juce::Path bandPath(juce::Rectangle<float> picture, const Character& character, const Band& band);

struct Blob
{
    float cx = 0.0f, cy = 0.0f; // centre, in fractions of the picture
    float radius = 0.0f;
    juce::Colour colour;
    float alpha = 0.0f;
    double phase = 0.0;
};
std::array<Blob, 3> characterBlobs(const Character& character);

constexpr int blobPoints = 22;
juce::Path blobPath(juce::Rectangle<float> picture, const Character& character, const Blob& blob);

// The dark veil of the air damping: none at 0.01 or less. It reaches past the picture's right edge,
// so the display clips it to its own rectangle.
bool hasAirVeil(const Character& character);
juce::Path airVeilPath(juce::Rectangle<float> picture, const Character& character);

// Paints the display into the area, nothing outside it (besides its shadow's 2-px drop below). Nothing
// for an empty area.
void paintCharacter(juce::Graphics& g, juce::Rectangle<int> area, const Character& character);
} // namespace filterdisplay
