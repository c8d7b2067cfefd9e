#pragma once

#include <juce_graphics/juce_graphics.h>

// The framed panel every page paints its sections on: a flat shadow, a dark rounded body with a
// diagonal gradient tinted by the accent, an accent outline, a faint inner line, a title and a
// subtitle in a header strip, and on some pages a thin accent rule. All pages share one routine;
// each page passes its own set of values.
namespace panelframe
{
// A colour written as the literals of the design: RGB with an alpha.
struct Rgba
{
    juce::uint8 red = 0, green = 0, blue = 0;
    float alpha = 1.0f;

    juce::Colour toColour() const { return juce::Colour(red, green, blue).withAlpha(alpha); }
};

struct GradientStop
{
    float position = 0.0f;
    Rgba colour;
};

enum class HeaderLayout
{
    Halves,    // title in the left half of the strip, subtitle in the right half
    TwoFifths, // title in the left two fifths
    Measured,  // title as wide as its text; the subtitle starts a gap after it (room for a switch)
    Stacked,   // title above, the subtitle overlapping its last 3 px
    Overlaid,  // title across the strip, the subtitle over its right end
    Block      // a two-line text block: title on top, subtitle below
};

enum class AccentRule
{
    None,
    Filled, // a 1-unit filled bar across the panel, ruleOffset below its top
    Line    // a one-pixel line at row 27 of the bounds
};

struct PanelStyle
{
    // Inset mode skips empty bounds and pulls the panel in by half a unit; exact mode uses the
    // bounds as they are.
    bool insetMode = true;
    float shadowAlpha = 0.30f;
    float shadowOffset = 3.0f;
    float cornerRadius = 12.0f;

    float gradientStartAlpha = 0.10f; // of the accent, at the top-left corner
    Rgba gradientEnd{10, 13, 19, 0.94f};
    GradientStop stop1{0.42f, {14, 17, 25, 0.90f}};
    GradientStop stop2{0.78f, {11, 14, 21, 0.94f}};

    float outlineAlpha = 0.28f;
    float outlineInset = 0.5f;
    float outlineThickness = 1.2f;

    float innerAlpha = 0.06f;
    float innerInset = 2.0f;
    float innerCornerRadius = 10.0f;

    HeaderLayout header = HeaderLayout::Halves;
    int stripHeight = 24;
    // Measured layout: the titles it applies to (empty: every title); other titles use Halves.
    juce::StringArray measuredTitles;
    int measuredGap = 92;

    float titleFontHeight = 11.6f;
    bool titleInWhite = false; // otherwise the accent, brightened
    float titleBrightening = 0.18f;
    float titleAlpha = 0.86f;

    float subtitleFontHeight = 9.4f;
    bool subtitleInAccent = false; // otherwise white
    float subtitleAlpha = 0.38f;
    bool subtitleRightAligned = true;

    AccentRule rule = AccentRule::None;
    float ruleOffset = 25.0f;
    float ruleAlpha = 0.18f;
};

// The values of each page.
const PanelStyle& enginePanelStyle();
const PanelStyle& hiddenMorphPanelStyle();
const PanelStyle& hiddenLegacyPanelStyle();
const PanelStyle& envPanelStyle();
const PanelStyle& filterPanelStyle();
const PanelStyle& motionPanelStyle();
const PanelStyle& motionEnvPanelStyle();
const PanelStyle& fxPanelStyle();
const PanelStyle& matrixPanelStyle();
const PanelStyle& presetsPanelStyle();

// Where the title and the subtitle go inside the bounds, by the style's header layout.
struct HeaderRectangles
{
    juce::Rectangle<int> title;
    juce::Rectangle<int> subtitle;
};
HeaderRectangles layoutHeader(const PanelStyle& style, juce::Rectangle<int> bounds,
                              const juce::String& title);

// Paints one panel. It leaves the colour, fill and font it set last in force.
void drawPanel(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
               const juce::String& subtitle, juce::Colour accent, const PanelStyle& style);
} // namespace panelframe
