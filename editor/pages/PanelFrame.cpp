/*
 * Builds each page's panel style once and paints one framed panel from a style. Most styles start
 * from baseStyle, which is just the header's member defaults; the env and motion-env styles start
 * from exactBodyStyle, and the motion style starts from the hidden legacy style. drawPanel paints
 * in a fixed order: shadow, gradient body, outline, inner line, then the title and subtitle in the
 * rectangles layoutHeader returns, and last the optional accent rule. Each style getter keeps its
 * value in a function-local static, so it is built on the first call and the returned reference
 * stays valid for the rest of the program.
 */
#include "editor/pages/PanelFrame.h"

#include "editor/EditorFont.h"

namespace panelframe
{
namespace
{
// Engine, both hidden pages and Motion share this body; the others change a few values.
PanelStyle baseStyle()
{
    // The defaults declared in PanelStyle are the base values, so changing one there changes every
    // style built from baseStyle (engine, both hidden, filter, motion, FX, matrix and presets).
    return {};
}

// Turns inset mode off, so the panel fills its bounds exactly and empty bounds are still painted;
// the caller picks the header strip height (25 on both env pages).
PanelStyle exactBodyStyle(int stripHeight)
{
    PanelStyle style;
    style.insetMode = false;
    style.cornerRadius = 13.0f;
    style.gradientEnd = {9, 12, 18, 0.95f};
    style.stop1 = {0.42f, {14, 17, 25, 0.92f}};
    style.stop2 = {0.82f, {10, 13, 20, 0.96f}};
    style.outlineAlpha = 0.30f;
    style.innerCornerRadius = 11.0f;
    style.stripHeight = stripHeight;
    style.titleAlpha = 0.90f;
    style.subtitleFontHeight = 9.2f;
    style.subtitleAlpha = 0.40f;
    return style;
}

// Shrinks by d on every side and clamps the size at zero: a 10-wide rectangle with d = 6 keeps its
// x shift of 6 but gets width 0, not -2.
juce::Rectangle<float> insetBy(juce::Rectangle<float> r, float d)
{
    return {r.getX() + d, r.getY() + d, juce::jmax(0.0f, r.getWidth() - 2.0f * d),
            juce::jmax(0.0f, r.getHeight() - 2.0f * d)};
}

// An empty title list means every title is measured; with a list, only listed titles are measured
// and the rest fall through to the Halves split in layoutHeader.
bool isMeasured(const PanelStyle& style, const juce::String& title)
{
    return style.header == HeaderLayout::Measured &&
           (style.measuredTitles.isEmpty() || style.measuredTitles.contains(title));
}
} // namespace

const PanelStyle& enginePanelStyle()
{
    static const PanelStyle style = baseStyle();
    return style;
}

const PanelStyle& hiddenMorphPanelStyle()
{
    static const PanelStyle style = []
    {
        auto s = baseStyle();
        s.header = HeaderLayout::Stacked;
        s.titleAlpha = 0.88f;
        s.subtitleRightAligned = false;
        s.rule = AccentRule::Filled;
        s.ruleOffset = 32.0f;
        return s;
    }();
    return style;
}

const PanelStyle& hiddenLegacyPanelStyle()
{
    static const PanelStyle style = []
    {
        // The Motion style copies this one, so changes here also reach the Motion page, except for
        // its header and measured titles.
        auto s = baseStyle();
        s.subtitleFontHeight = 10.2f;
        s.subtitleAlpha = 0.66f;
        s.rule = AccentRule::Filled;
        return s;
    }();
    return style;
}

const PanelStyle& envPanelStyle()
{
    static const PanelStyle style = []
    {
        // TwoFifths leaves the subtitle three fifths of the 25-high strip.
        auto s = exactBodyStyle(25);
        s.header = HeaderLayout::TwoFifths;
        return s;
    }();
    return style;
}

const PanelStyle& filterPanelStyle()
{
    static const PanelStyle style = []
    {
        auto s = baseStyle();
        s.shadowAlpha = 0.32f;
        s.gradientStartAlpha = 0.11f;
        s.gradientEnd = {9, 12, 18, 0.96f};
        s.stop1 = {0.44f, {14, 17, 25, 0.92f}};
        s.stop2 = {0.80f, {10, 13, 20, 0.96f}};
        s.outlineAlpha = 0.30f;
        s.innerAlpha = 0.055f;
        s.header = HeaderLayout::Measured;
        s.stripHeight = 26;
        // Only these two titles get the measured layout with a 90 gap; any other title on this
        // page is split in halves.
        s.measuredTitles = {"FILTER ONE", "FILTER TWO"};
        s.measuredGap = 90;
        s.titleAlpha = 0.88f;
        s.subtitleFontHeight = 10.0f;
        s.subtitleAlpha = 0.62f;
        s.rule = AccentRule::Line;
        return s;
    }();
    return style;
}

const PanelStyle& motionPanelStyle()
{
    static const PanelStyle style = []
    {
        // Keeps the legacy Filled rule at the default offset of 25 and the legacy subtitle font
        // and alpha.
        auto s = hiddenLegacyPanelStyle();
        s.header = HeaderLayout::Measured;
        s.measuredTitles = {"LFO 1", "LFO 2", "LFO 3"};
        return s;
    }();
    return style;
}

const PanelStyle& motionEnvPanelStyle()
{
    static const PanelStyle style = []
    {
        auto s = exactBodyStyle(25);
        // The title list stays empty, so every title on this page is measured, using the default
        // gap of 92.
        s.header = HeaderLayout::Measured;
        return s;
    }();
    return style;
}

const PanelStyle& fxPanelStyle()
{
    static const PanelStyle style = []
    {
        auto s = baseStyle();
        s.outlineAlpha = 0.26f;
        s.outlineThickness = 1.0f;
        s.innerAlpha = 0.08f;
        s.innerCornerRadius = 10.5f;
        // Overlaid places its own 20-high strip, so stripHeight has no effect here.
        s.header = HeaderLayout::Overlaid;
        s.titleFontHeight = 12.6f;
        s.titleBrightening = 0.12f;
        s.titleAlpha = 0.92f;
        s.subtitleFontHeight = 10.0f;
        s.subtitleAlpha = 0.58f;
        return s;
    }();
    return style;
}

const PanelStyle& matrixPanelStyle()
{
    static const PanelStyle style = []
    {
        auto s = baseStyle();
        s.shadowAlpha = 0.24f;
        s.gradientStartAlpha = 0.16f;
        s.gradientEnd = {18, 22, 31, 0.96f};
        s.stop1 = {0.42f, {24, 29, 40, 0.94f}};
        s.stop2 = {0.78f, {19, 23, 33, 0.96f}};
        s.outlineAlpha = 0.42f;
        s.innerAlpha = 0.10f;
        s.titleBrightening = 0.22f;
        s.titleAlpha = 0.96f;
        s.subtitleFontHeight = 10.2f;
        s.subtitleAlpha = 0.82f;
        s.rule = AccentRule::Filled;
        s.ruleAlpha = 0.28f;
        return s;
    }();
    return style;
}

const PanelStyle& presetsPanelStyle()
{
    static const PanelStyle style = []
    {
        auto s = baseStyle();
        s.insetMode = false;
        s.shadowOffset = 4.0f;
        s.cornerRadius = 15.0f;
        s.gradientStartAlpha = 0.11f;
        s.gradientEnd = {9, 12, 18, 0.98f};
        s.stop1 = {0.38f, {13, 17, 24, 0.94f}};
        s.stop2 = {0.78f, {10, 13, 19, 0.98f}};
        s.outlineAlpha = 0.34f;
        s.outlineInset = 0.7f;
        s.innerAlpha = 0.10f;
        s.innerInset = 3.0f;
        s.innerCornerRadius = 12.0f;
        // Block places the text in its own block, so stripHeight and measuredGap have no effect.
        s.header = HeaderLayout::Block;
        s.titleFontHeight = 14.2f;
        s.titleInWhite = true;
        s.subtitleFontHeight = 10.5f;
        s.subtitleInAccent = true;
        s.subtitleAlpha = 0.64f;
        s.subtitleRightAligned = false;
        return s;
    }();
    return style;
}

HeaderRectangles layoutHeader(const PanelStyle& style, juce::Rectangle<int> bounds, const juce::String& title)
{
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    switch (style.header)
    {
    // The subtitle starts 17 below the top while the title is up to 20 high, so they share 3 px;
    // with h = 12 both the title and the subtitle top are clamped to 12 and the subtitle's height
    // is 0.
    case HeaderLayout::Stacked:
    {
        const int width = juce::jmax(0, w - 24);
        const int titleHeight = juce::jmin(20, h);
        const int subtitleTop = juce::jmin(17, h);
        return {{x + 12, y, width, juce::jmax(0, titleHeight)},
                {x + 12, y + subtitleTop, width, juce::jmax(0, juce::jmin(14, h - subtitleTop))}};
    }
    case HeaderLayout::Overlaid:
    {
        // The strip is inset 14 at the sides and 8 from the top; the subtitle box is the right end
        // of the same strip, so it lies over part of the title box. With w = 600 the strip is 572
        // wide and the subtitle its right 250.
        const juce::Rectangle<int> strip{x + 14, y + 8, juce::jmax(0, w - 28),
                                         juce::jmin(20, juce::jmax(0, h - 16))};
        const int subtitleWidth = juce::jmin(250, strip.getWidth() / 2);
        return {strip, strip.withTrimmedLeft(strip.getWidth() - subtitleWidth)};
    }
    case HeaderLayout::Block:
    {
        // The block is at most 34 high; the title takes up to 18 of it and the subtitle gets what
        // is left, 16 when the block is full height.
        const int blockHeight = juce::jmin(34, juce::jmax(0, h - 16));
        const juce::Rectangle<int> block{x + 16, y + 8, juce::jmax(0, w - 32), blockHeight};
        const int titleHeight = juce::jmin(18, blockHeight);
        return {block.withHeight(titleHeight), block.withTrimmedTop(titleHeight)};
    }
    // These three share the strip computed below.
    case HeaderLayout::Halves:
    case HeaderLayout::TwoFifths:
    case HeaderLayout::Measured:
        break;
    }

    // The strip is inset 12 at each side and clamped to the bounds' height.
    const juce::Rectangle<int> strip{x + 12, y, juce::jmax(0, w - 24),
                                     juce::jmax(0, juce::jmin(style.stripHeight, h))};
    const int stripWidth = strip.getWidth();

    if (isMeasured(style, title))
    {
        // The title box is the measured text width plus 2; the subtitle starts measuredGap after
        // the text. With a 300 strip, a 60-wide title and gap 92, the subtitle starts 152 in and
        // is 148 wide; a title wider than the strip minus the gap leaves the subtitle width 0.
        const int t = juce::roundToInt(editorFont(style.titleFontHeight).getStringWidthFloat(title));
        const int subtitleWidth = juce::jmax(0, stripWidth - t - style.measuredGap);
        return {strip.withWidth(t + 2),
                {strip.getX() + t + style.measuredGap, strip.getY(), subtitleWidth, strip.getHeight()}};
    }

    // Integer division: a 300 strip gives a 120 title and a 180 subtitle in TwoFifths, 150 and 150
    // in Halves.
    const int titleWidth = style.header == HeaderLayout::TwoFifths ? 2 * stripWidth / 5 : stripWidth / 2;
    return {strip.withWidth(titleWidth), strip.withTrimmedLeft(titleWidth)};
}

void drawPanel(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
               const juce::String& subtitle, juce::Colour accent, const PanelStyle& style)
{
    // Only inset mode skips empty bounds; exact mode goes on and paints them.
    if (style.insetMode && (bounds.getWidth() <= 0 || bounds.getHeight() <= 0))
        return;

    const auto panel = style.insetMode ? insetBy(bounds.toFloat(), 0.5f) : bounds.toFloat();

    // The shadow is the body shape moved down by shadowOffset and is painted first, so the body
    // covers it except for a strip along the bottom edge.
    g.setColour(juce::Colours::black.withAlpha(style.shadowAlpha));
    g.fillRoundedRectangle(panel.translated(0.0f, style.shadowOffset), style.cornerRadius);

    // A linear gradient from the tinted accent at the top-left to gradientEnd at the bottom-right,
    // with the two stops added between them.
    juce::ColourGradient body(accent.withAlpha(style.gradientStartAlpha), panel.getTopLeft(),
                              style.gradientEnd.toColour(), panel.getBottomRight(), false);
    body.addColour(style.stop1.position, style.stop1.colour.toColour());
    body.addColour(style.stop2.position, style.stop2.colour.toColour());
    g.setGradientFill(body);
    g.fillRoundedRectangle(panel, style.cornerRadius);

    g.setColour(accent.withAlpha(style.outlineAlpha));
    g.drawRoundedRectangle(insetBy(panel, style.outlineInset), style.cornerRadius, style.outlineThickness);

    g.setColour(juce::Colours::white.withAlpha(style.innerAlpha));
    g.drawRoundedRectangle(insetBy(panel, style.innerInset), style.innerCornerRadius, 1.0f);

    // The header is laid out in the original integer bounds, not in the inset panel.
    const auto header = layoutHeader(style, bounds, title);

    const auto titleColour =
        style.titleInWhite ? juce::Colours::white : accent.brighter(style.titleBrightening);
    g.setColour(titleColour.withAlpha(style.titleAlpha));
    g.setFont(editorFont(style.titleFontHeight));
    // One line at most: text that does not fit is squeezed or cut short rather than wrapped.
    g.drawFittedText(title, header.title, juce::Justification::centredLeft, 1);

    const auto subtitleColour = style.subtitleInAccent ? accent : juce::Colours::white;
    g.setColour(subtitleColour.withAlpha(style.subtitleAlpha));
    g.setFont(editorFont(style.subtitleFontHeight));
    g.drawFittedText(
        subtitle, header.subtitle,
        style.subtitleRightAligned ? juce::Justification::centredRight : juce::Justification::centredLeft, 1);

    // The bar is measured from the float panel, 12 in from each side and ruleOffset below its top.
    if (style.rule == AccentRule::Filled)
    {
        g.setColour(accent.withAlpha(style.ruleAlpha));
        g.fillRect(juce::Rectangle<float>(panel.getX() + 12.0f, panel.getY() + style.ruleOffset,
                                          juce::jmax(0.0f, panel.getWidth() - 24.0f), 1.0f));
    }
    else if (style.rule == AccentRule::Line)
    {
        g.setColour(accent.withAlpha(style.ruleAlpha));
        // This line is measured from the integer bounds, at a fixed 27 below their top.
        g.drawHorizontalLine(bounds.getY() + 27, static_cast<float>(bounds.getX() + 12),
                             static_cast<float>(bounds.getRight() - 12));
    }
}
} // namespace panelframe
