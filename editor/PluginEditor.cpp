/*
 * Builds and draws the synth's editor window: a header row of page tabs above either the main
 * page's controls or one of the page components. The constructor creates every page and control,
 * configures them and installs their click handlers, adds them as children, and only then attaches
 * parameters, so the reactions the attachments run on their first value are already in place.
 * Layout works in fixed design coordinates: resized() places controls there and lets two
 * transforms scale and centre them. The button and combo look-and-feels choose each drawing style
 * from the component ID. A timer follows host presets and the performance mode and feeds the
 * knobs' modulation indicators, and a watcher on the editor's showing state starts and stops every
 * animation timer.
 */
#include "editor/PluginEditor.h"

#include "editor/CachedLayer.h"
#include "editor/EditorFont.h"
#include "editor/LookAndFeelStyles.h"
#include "editor/controls/AboutOverlay.h"
#include "editor/controls/MacroOrb.h"
#include "editor/controls/SmallMacroKnob.h"
#include "editor/controls/VisionCore.h"
#include "editor/pages/EnvPage.h"
#include "editor/pages/EnvelopePage.h"
#include "editor/pages/FilterPage.h"
#include "editor/pages/FxPage.h"
#include "editor/pages/GesturePage.h"
#include "editor/pages/LfoPage.h"
#include "editor/pages/MatrixPage.h"
#include "editor/pages/MorphPage.h"
#include "editor/pages/MotionEnvelopePage.h"
#include "editor/pages/PresetsPage.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <optional>

namespace
{
// Moves each edge in by d and clamps the size at zero. A 10-wide rectangle with d = 6 keeps width
// 0 rather than -2, while its x still moves by 6.
juce::Rectangle<float> shrunk(juce::Rectangle<float> r, float d)
{
    return {r.getX() + d, r.getY() + d, juce::jmax(0.0f, r.getWidth() - 2.0f * d),
            juce::jmax(0.0f, r.getHeight() - 2.0f * d)};
}

// A linear gradient across r, from its top-left to its bottom-right corner, filling it rounded.
void fillBody(juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, juce::Colour from,
              juce::Colour to, std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    // The gradient runs from `from` at position 0 to `to` at position 1. Each stop adds a colour
    // at its fraction of the way along the diagonal.
    juce::ColourGradient gradient(from, r.getTopLeft(), to, r.getBottomRight(), false);
    for (const auto& [position, colour] : stops)
        gradient.addColour(position, colour);
    g.setGradientFill(gradient);
    g.fillRoundedRectangle(r, cornerRadius);
}

// Leaves the colour set on g, so any later plain fill or stroke uses it unless it sets its own.
void strokeRounded(juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, float width,
                   juce::Colour colour)
{
    g.setColour(colour);
    g.drawRoundedRectangle(r, cornerRadius, width);
}

// Measurements for the chip buttons: the corner radius; whether a toggled-on button lights; the
// accent colour; the widths of the two lit rings; the outline width; and the lit underline bar,
// given as its inset from each side, its top's distance above the bottom, and its height.
struct ChipStyle
{
    float cornerRadius;
    bool canLight;
    juce::Colour accent;
    float ringWidth, innerRingWidth, outlineWidth;
    float barInset, barFromBottom, barHeight;
};

// Only these three IDs are chips. The compact button cannot light, so its ring and bar
// measurements are never read. Any other ID yields nothing and falls through to the action or
// plain style.
std::optional<ChipStyle> chipStyleFor(const juce::String& id)
{
    if (id == "tab-button")
        return ChipStyle{9.0f, true, juce::Colour(92, 188, 255), 2.4f, 1.4f, 1.0f, 10.0f, 3.0f, 2.0f};
    if (id == "performance-segment")
        return ChipStyle{7.0f, true, juce::Colour(156, 176, 210), 1.8f, 1.0f, 0.85f, 8.0f, 2.5f, 1.6f};
    if (id == "compact-top-button")
        return ChipStyle{7.0f, false, {}, 0.0f, 0.0f, 0.85f, 0.0f, 0.0f, 0.0f};
    return std::nullopt;
}

// The accent alphas for the action buttons: alpha, or pressedAlpha while held, scales the outer
// ring, the second ring and the glow together. The gradient, stop and outline alphas are used as
// they stand.
struct ActionStyle
{
    juce::Colour accent;
    float alpha, pressedAlpha;
    float outerRingWidth, secondRingWidth, glowInset;
    float gradientStartAlpha, pressedGradientStartAlpha, accentStopAlpha;
    float outlineAlpha, hoveredOutlineAlpha;
};

// Primary and panic actions share every measurement and differ only in accent colour.
std::optional<ActionStyle> actionStyleFor(const juce::String& id)
{
    if (id == "primary-action")
        return ActionStyle{
            juce::Colour(152, 72, 96), 0.3f, 0.24f, 3.0f, 2.0f, 4.0f, 0.34f, 0.24f, 0.18f, 0.54f, 0.78f};
    if (id == "secondary-action")
        return ActionStyle{
            juce::Colour(198, 206, 228), 0.2f, 0.16f, 2.2f, 1.5f, 4.8f, 0.22f, 0.16f, 0.1f, 0.34f, 0.48f};
    if (id == "panic-action")
        return ActionStyle{
            juce::Colour(212, 66, 72), 0.3f, 0.24f, 3.0f, 2.0f, 4.0f, 0.34f, 0.24f, 0.18f, 0.54f, 0.78f};
    return std::nullopt;
}

// The LED's box is `diameter` square. Its left edge sits `fromRight` in from the button's right
// edge, and its top sits `halfHeight` above the vertical centre. Both styles set halfHeight to
// half the diameter, so the LED is centred vertically. Socket and halo grow the box by their
// growth on every side.
struct LedStyle
{
    float diameter, fromRight, halfHeight;
    float socketAlpha, socketGrowth;
    float onHaloAlpha, onHaloGrowth, offHaloAlpha, offHaloGrowth;
    float onCoreAlpha, offCoreAlpha;
    float onRimAlpha, offRimAlpha, rimInset;
};

// Only these two IDs carry an LED, and only drawPlain draws it.
std::optional<LedStyle> ledStyleFor(const juce::String& id)
{
    if (id == "effect-toggle")
        return LedStyle{8.0f,  20.0f, 4.0f,  0.48f, 3.0f,  0.42f, 5.0f,
                        0.16f, 2.0f,  0.96f, 0.5f,  0.55f, 0.16f, 0.7f};
    if (id == "filter-header-toggle")
        return LedStyle{6.0f, 14.0f, 3.0f,  0.38f, 2.0f,  0.22f, 2.6f,
                        0.1f, 1.2f,  0.84f, 0.42f, 0.34f, 0.1f,  0.5f};
    return std::nullopt;
}

// Layers are painted in order, each over the last. A lit chip gets outer ring, inner ring,
// gradient body, outline and then the accent bar. An unlit chip gets only the body and an outline,
// both brighter while hovered.
void drawChip(juce::Graphics& g, juce::Rectangle<float> r, const ChipStyle& style, bool lit, bool hovered,
              bool pressed)
{
    const float radius = style.cornerRadius;
    if (lit)
    {
        const auto accent = style.accent;
        // The outer ring's alpha is 0.3, or 0.2 while pressed. The inner ring sits 2.2 in with a
        // radius 1.5 smaller, so its corners follow the outer ones.
        strokeRounded(g, shrunk(r, 0.4f), radius, style.ringWidth, accent.withAlpha(pressed ? 0.2f : 0.3f));
        strokeRounded(g, shrunk(r, 2.2f), radius - 1.5f, style.innerRingWidth, accent.withAlpha(0.12f));
        fillBody(g, r, radius, accent.withAlpha(pressed ? 0.18f : 0.26f),
                 juce::Colours::black.withAlpha(0.62f),
                 {{0.42, juce::Colour(14, 18, 26).withAlpha(0.96f)},
                  {0.78, juce::Colour(10, 14, 20).withAlpha(0.96f)}});
        strokeRounded(g, shrunk(r, 0.5f), radius, style.outlineWidth, accent.withAlpha(0.58f));
        g.setColour(accent.withAlpha(0.92f));
        // For a tab of 98 by 30 the chip rectangle is 96.4 by 28.4. The bar is then 10 in from
        // each side, 76.4 wide, 2 high, and its top is 3 above the bottom.
        g.fillRoundedRectangle({r.getX() + style.barInset, r.getBottom() - style.barFromBottom,
                                juce::jmax(0.0f, r.getWidth() - 2.0f * style.barInset), style.barHeight},
                               1.0f);
        return;
    }

    fillBody(g, r, radius, juce::Colours::white.withAlpha(hovered ? 0.08f : 0.04f),
             juce::Colours::black.withAlpha(0.62f),
             {{0.42, juce::Colour(14, 18, 26).withAlpha(0.88f)},
              {0.78, juce::Colour(10, 14, 20).withAlpha(0.96f)}});
    strokeRounded(g, shrunk(r, 0.5f), radius, style.outlineWidth,
                  juce::Colours::white.withAlpha(hovered ? 0.24f : 0.12f));
}

// Every ring and glow alpha derives from a. For the primary style unpressed, a = 0.3, the second
// ring gets 0.165 and the glow fill 0.084.
void drawAction(juce::Graphics& g, juce::Rectangle<float> r, const ActionStyle& style, bool hovered,
                bool pressed)
{
    const auto accent = style.accent;
    const float a = pressed ? style.pressedAlpha : style.alpha;
    strokeRounded(g, shrunk(r, 1.0f), 9.0f, style.outerRingWidth, accent.withAlpha(a));
    strokeRounded(g, shrunk(r, 2.6f), 8.0f, style.secondRingWidth, accent.withAlpha(0.55f * a));
    g.setColour(accent.withAlpha(0.28f * a));
    g.fillRoundedRectangle(shrunk(r, style.glowInset), 6.6f);
    fillBody(
        g, r, 9.0f, accent.withAlpha(pressed ? style.pressedGradientStartAlpha : style.gradientStartAlpha),
        juce::Colours::black.withAlpha(0.58f),
        {{0.18, accent.withAlpha(style.accentStopAlpha)}, {0.42, juce::Colour(13, 16, 24).withAlpha(0.92f)}});
    strokeRounded(g, shrunk(r, 0.5f), 9.0f, 1.1f,
                  accent.withAlpha(hovered ? style.hoveredOutlineAlpha : style.outlineAlpha));
    strokeRounded(g, shrunk(r, 2.0f), 7.0f, 1.0f, juce::Colours::black.withAlpha(0.34f));
}

// Drawn in order: dark socket, halo, core, then a thin rim inset from the core. Only the halo
// growth and the alphas change between on and off.
void drawLed(juce::Graphics& g, juce::Rectangle<float> r, const LedStyle& style, bool on)
{
    const float d = style.diameter;
    const juce::Rectangle<float> led{r.getRight() - style.fromRight,
                                     r.getY() + r.getHeight() / 2.0f - style.halfHeight, d, d};
    // For an effect switch 184 wide and 25 high, the chip rectangle's right edge is at 183.2, so
    // the LED spans x 163.2 to 171.2 and y 8.5 to 16.5.
    const auto colour = on ? juce::Colour(82, 224, 126) : juce::Colour(70, 92, 128);

    g.setColour(juce::Colours::black.withAlpha(style.socketAlpha));
    g.fillEllipse(led.expanded(style.socketGrowth));
    g.setColour(colour.withAlpha(on ? style.onHaloAlpha : style.offHaloAlpha));
    g.fillEllipse(led.expanded(on ? style.onHaloGrowth : style.offHaloGrowth));
    g.setColour(colour.withAlpha(on ? style.onCoreAlpha : style.offCoreAlpha));
    g.fillEllipse(led);
    g.setColour(juce::Colours::white.withAlpha(on ? style.onRimAlpha : style.offRimAlpha));
    g.drawEllipse(shrunk(led, style.rimInset), 1.0f);
}

// The style for any button whose ID matches no chip or action style. An LED is added when the ID
// has an LED style, lit from the button's toggle state.
void drawPlain(juce::Graphics& g, juce::Rectangle<float> r, const juce::Button& button, bool hovered,
               bool pressed)
{
    fillBody(g, r, 9.0f, juce::Colours::white.withAlpha(pressed ? 0.055f : 0.085f),
             juce::Colours::black.withAlpha(0.58f), {{0.42, juce::Colour(13, 16, 24).withAlpha(0.92f)}});
    strokeRounded(g, shrunk(r, 0.5f), 9.0f, 1.1f, juce::Colours::white.withAlpha(hovered ? 0.3f : 0.18f));
    strokeRounded(g, shrunk(r, 2.0f), 7.0f, 1.0f, juce::Colours::black.withAlpha(0.34f));

    if (const auto led = ledStyleFor(button.getComponentID()))
        drawLed(g, r, *led, button.getToggleState());
}

// Paints every styled button's body and text. The body comes from the chip, action or plain
// painter chosen by component ID, over a shared drop shadow. Being a function-local static, one
// instance serves all buttons.
class TalvaneButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~TalvaneButtonLookAndFeel() override = default;

    // All colours come from the style of the button's component ID; the button's own colour IDs,
    // its enabled state and the background colour argument play no part.
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool hovered,
                              bool pressed) override
    {
        const auto bounds = button.getLocalBounds().toFloat();
        // Insets the bounds by 0.8 on each side, clamped at zero; a 184 by 25 button gives 182.4
        // by 23.4. The drop shadow below is this rectangle moved 2 down.
        const juce::Rectangle<float> r{bounds.getX() + 0.8f, bounds.getY() + 0.8f,
                                       juce::jmax(0.0f, bounds.getWidth() - 1.6f),
                                       juce::jmax(0.0f, bounds.getHeight() - 1.6f)};
        const auto id = button.getComponentID();
        const auto chip = chipStyleFor(id);
        const auto action = actionStyleFor(id);
        // The shadow takes the chip's corner radius so it matches the body's corners. Actions and
        // plain buttons are drawn with radius 9, which this default matches.
        const float radius = chip ? chip->cornerRadius : 9.0f;

        g.setColour(juce::Colours::black.withAlpha(0.34f));
        g.fillRoundedRectangle(r.translated(0.0f, 2.0f), radius);

        // A chip lights only when its style allows it and the button is toggled on, so a toggled
        // compact-top-button still draws unlit.
        if (chip)
            drawChip(g, r, *chip, chip->canLight && button.getToggleState(), hovered, pressed);
        else if (action)
            drawAction(g, r, *action, hovered, pressed);
        else
            drawPlain(g, r, button, hovered, pressed);
    }

    // Text placement, size and colour come from buttonstyle::textLook. The pressed flag is
    // ignored; only the body reacts to it.
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool hovered, bool) override
    {
        const auto look = buttonstyle::textLook(button.getComponentID(), button.getWidth(),
                                                button.getHeight(), button.getToggleState(), hovered);
        const auto text = button.getButtonText();
        g.setFont(editorFont(look.fontHeight));

        if (look.litTab)
        {
            // The glow is the text drawn six more times, each offset by one pixel: four times
            // straight across or up and down in one colour, then twice diagonally in another. The
            // main text is then drawn on top, unshifted.
            const auto drawShifted = [&](int dx, int dy)
            { g.drawFittedText(text, look.area.translated(dx, dy), juce::Justification::centred, 1); };
            g.setColour(juce::Colour(58, 154, 255).withAlpha(0.24f));
            drawShifted(-1, 0);
            drawShifted(1, 0);
            drawShifted(0, -1);
            drawShifted(0, 1);
            g.setColour(juce::Colour(128, 220, 255).withAlpha(0.34f));
            drawShifted(-1, -1);
            drawShifted(1, 1);
        }

        g.setColour(look.colour);
        g.drawFittedText(text, look.area, juce::Justification::centred, 1);
    }
};

// Styles the popup menus of the category and preset boxes: a dark gradient background with a faint
// frame, and rounded item highlights, with favourites tinted.
class TalvaneComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~TalvaneComboLookAndFeel() override = default;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override
    {
        // A vertical gradient from the top row to the bottom row, with a middle stop at 45
        // percent.
        juce::ColourGradient gradient(juce::Colour(13, 17, 24).withAlpha(0.98f), 0.0f, 0.0f,
                                      juce::Colour(10, 13, 19).withAlpha(0.98f), 0.0f,
                                      static_cast<float>(height), false);
        gradient.addColour(0.45, juce::Colour(12, 15, 22).withAlpha(0.98f));
        g.setGradientFill(gradient);
        g.fillRect(0, 0, width, height);
        g.setColour(juce::Colours::white.withAlpha(0.1f));
        g.drawRect(0, 0, width, height, 1);
    }

    // Favourites (a name starting with the filled star) are tinted; no tick, arrow, shortcut or
    // icon is drawn.
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                           const juce::String&, const juce::Drawable*,
                           const juce::Colour* textColour) override
    {
        // A separator is a single 1-pixel line across the item's vertical middle, inset 10 on each
        // side.
        if (isSeparator)
        {
            g.setColour(juce::Colours::white.withAlpha(0.1f));
            const float y = static_cast<float>(area.getY()) + static_cast<float>(area.getHeight()) / 2.0f;
            g.drawLine(static_cast<float>(area.getX() + 10), y, static_cast<float>(area.getRight() - 10), y,
                       1.0f);
            return;
        }

        // Favourites are recognised only by the first character of the item text.
        const bool favourite = text.startsWithChar(static_cast<juce::juce_wchar>(0x2605));
        // The highlight rectangle is inset 4 on each side horizontally and 1 vertically, clamped
        // at zero size.
        const juce::Rectangle<float> ri{static_cast<float>(area.getX() + 4),
                                        static_cast<float>(area.getY() + 1),
                                        static_cast<float>(juce::jmax(0, area.getWidth() - 8)),
                                        static_cast<float>(juce::jmax(0, area.getHeight() - 2))};
        const juce::Colour favouriteColour(200, 208, 230);

        // A highlighted row gets a gradient body whose middle stop takes the favourite colour for
        // favourites. An unhighlighted favourite gets a faint flat fill, and every other row gets
        // no fill.
        if (isHighlighted)
            fillBody(g, ri, 7.0f, juce::Colours::white.withAlpha(favourite ? 0.16f : 0.1f),
                     juce::Colours::black.withAlpha(0.08f),
                     {{0.45, (favourite ? favouriteColour : juce::Colour(164, 82, 104)).withAlpha(0.14f)}});
        else if (favourite)
        {
            g.setColour(favouriteColour.withAlpha(0.08f));
            g.fillRoundedRectangle(ri, 7.0f);
        }

        // A text colour passed in by the menu takes precedence over both default colours.
        const auto base =
            textColour != nullptr ? *textColour : (favourite ? favouriteColour : juce::Colour(178, 188, 214));
        // An inactive item is always dimmed to alpha 0.35, even while highlighted. A highlighted
        // active item is brightened and keeps its base alpha.
        if (!isActive)
            g.setColour(base.withAlpha(0.35f));
        else if (isHighlighted)
            g.setColour(base.brighter(0.18f));
        else
            g.setColour(base.withAlpha(favourite ? 0.96f : 0.82f));

        g.setFont(editorFont(13.0f));
        // The text is inset 12 on each side, inside the 4-pixel inset of the highlight.
        g.drawFittedText(text,
                         {area.getX() + 12, area.getY(), juce::jmax(0, area.getWidth() - 24),
                          juce::jmax(0, area.getHeight())},
                         juce::Justification::centredLeft, 1);
    }

    // Returns the same font the items are drawn with, presumably so measuring and drawing agree.
    juce::Font getPopupMenuFont() override { return editorFont(13.0f); }
};

using Editor = TalvaneVeskAudioProcessorEditor;

// Indexed by Page: configureTabs gives tab i the i-th text, and its click selects Page i. The two
// hidden entries have text but their tabs are never shown.
constexpr std::array<const char*, Editor::pageCount> tabTexts{
    "Main",   "Engine",     "Hidden Morph", "Hidden Legacy", "Env",    "Filter",
    "Motion", "Motion Env", "Fx",           "Matrix",        "Presets"};

// Hidden pages get no visible tab, take no slot in the tab row and are never shown as lit.
constexpr bool isHiddenPage(int page)
{
    return page == Editor::HiddenMorph || page == Editor::HiddenLegacy;
}

// Each knob's label, its colour as red, green and blue, the parameter it is bound to, and its
// bounds in main-page design coordinates. PerformanceMode.cpp addresses the REVERB knob as index
// 11, so the order of the table below must keep it there.
struct SmallKnobSpec
{
    const char* label;
    juce::uint8 red, green, blue;
    const char* parameterID;
    int x, y, width, height;
};

// In the order the knobs are built, placed and bound.
constexpr std::array<SmallKnobSpec, Editor::smallKnobCount> smallKnobSpecs{{
    {"GLIDE", 180, 190, 216, "gestureBloomTime", 256, 430, 80, 100},
    {"PUNCH", 170, 182, 210, "mainDynamics", 354, 420, 80, 100},
    {"WEIGHT", 92, 42, 62, "mainDensity", 452, 410, 80, 100},
    {"DEPTH", 82, 104, 140, "mainSpread", 550, 402, 80, 100},
    {"VESK", 116, 52, 76, "mainTension", 648, 410, 80, 100},
    {"BITE", 218, 224, 236, "mainBrightness", 746, 420, 80, 100},
    {"GROWL", 180, 190, 216, "gestureHarmonicExcitation", 844, 430, 80, 100},
    {"DECAY", 172, 188, 220, "envAmpDecay", 407, 508, 72, 82},
    {"SUSTAIN", 136, 58, 82, "envAmpSustain", 505, 500, 72, 82},
    {"RELEASE", 172, 188, 220, "mainRelease", 603, 500, 72, 82},
    {"WIDTH", 154, 72, 96, "gestureWidth", 701, 508, 72, 82},
    {"REVERB", 218, 224, 236, "reverbAmount", 799, 514, 72, 82},
    {"ATTACK", 170, 182, 210, "mainAttack", 309, 514, 72, 82},
}};

// The timer feeds the indicators in this order of the knobs above.
constexpr std::array<int, Editor::smallKnobCount> modulationFeedOrder{0,  1, 2, 3, 4,  5, 6,
                                                                      12, 7, 8, 9, 10, 11};

// Only the y position varies between effect switches; resized() gives every one x 954 and a size
// of 184 by 25.
struct SwitchSpec
{
    const char* text;
    const char* parameterID;
    int y;
};

// PerformanceMode.cpp indexes these switches as chorus 0, width 1, dimension 2 and reverb 3, so
// this order must stay in step with it.
constexpr std::array<SwitchSpec, Editor::effectSwitchCount> effectSwitchSpecs{{
    {"CHORUS", "chorus", 568},
    {"WIDTH", "upperWidthFx", 601},
    {"DIMENSION", "dimension", 634},
    {"REVERB", "reverb", 667},
}};

// A segment's index is the performanceMode value it selects, 0 to 3. Every segment sits at y 40
// and is 23 high.
struct SegmentSpec
{
    const char* text;
    int x, width;
};

// Each segment starts 4 pixels after the last one ends: 820 + 54 = 874, then 878. The last one
// ends at 1058 + 92 = 1150, the same right edge as the about button and the performance label.
constexpr std::array<SegmentSpec, Editor::performanceSegmentCount> performanceSegmentSpecs{{
    {"FULL", 820, 54},
    {"OPTIMAL", 878, 78},
    {"CPU SAVER", 960, 94},
    {"ULTRA SAVER", 1058, 92},
}};

// Visible tab k sits at 129 + 103k and is 98 wide, leaving 5-pixel gaps. The ninth visible tab
// ends at 129 + 103 * 8 + 98 = 1051, the right edge of the header panel that paintHeader draws.
constexpr int firstTabX = 129;
constexpr int tabSpacing = 103;

juce::Colour whiteAt(float alpha)
{
    return juce::Colours::white.withAlpha(alpha);
}

// The main page's panel: four arcs of radius 180 about the two orbs and the core, joined by four
// cubic curves. Each arc is straight segments at equal angle steps from where the path stands.
juce::Path makeMainPanelShape()
{
    // Angles are in degrees and measured clockwise on screen, because y grows downward.
    constexpr float radius = 180.0f;
    const auto pointAt = [](float cx, float cy, float degrees)
    {
        const float radians = juce::degreesToRadians(degrees);
        return juce::Point<float>{cx + radius * std::cos(radians), cy + radius * std::sin(radians)};
    };

    juce::Path path;
    // Adds only the arc's points after its first, so the path must already stand at the arc's
    // starting point. The first arc starts at `start`; each later arc starts where the curve
    // before it ended. For example, the first cubic ends at (474.298, 327.888), which is 130
    // degrees on the radius-180 circle about (590, 190).
    const auto addArc = [&](float cx, float cy, float from, float to, int steps)
    {
        for (int i = 1; i <= steps; ++i)
            path.lineTo(
                pointAt(cx, cy, from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)));
    };

    const auto start = pointAt(243.0f, 250.0f, -42.0f);
    path.startNewSubPath(start);
    // 260 degrees in 96 steps, about 2.7 degrees per segment.
    addArc(243.0f, 250.0f, -42.0f, -302.0f, 96);
    path.cubicTo({369.612f, 383.950f}, {445.040f, 318.442f}, {474.298f, 327.888f});
    addArc(590.0f, 190.0f, 130.0f, 50.0f, 56);
    path.cubicTo({734.960f, 318.442f}, {810.388f, 383.950f}, {841.615f, 402.649f});
    addArc(937.0f, 250.0f, 122.0f, -138.0f, 96);
    path.cubicTo({783.992f, 142.590f}, {746.550f, 94.467f}, {727.888f, 74.298f});
    addArc(590.0f, 190.0f, -40.0f, -140.0f, 64);
    // The last curve ends exactly at `start`, so closing the sub-path adds no visible segment.
    path.cubicTo({433.450f, 94.467f}, {396.008f, 142.590f}, start);
    path.closeSubPath();
    return path;
}
} // namespace

namespace buttonstyle
{
namespace
{
juce::Rectangle<int> areaFrom(int x, int width, int height)
{
    return {x, 0, juce::jmax(0, width), height};
}
} // namespace

// Decides by component ID. A lit tab gets the glow flag and a larger font; performance segments
// and the compact button use a smaller font. Every other ID gets a colour chosen here and an area
// cleared of its LED.
TextLook textLook(const juce::String& id, int w, int h, bool on, bool hovered)
{
    const auto unlitChipColour = juce::Colours::white.withAlpha(hovered ? 0.78f : 0.52f);

    if (id == "tab-button")
        return on ? TextLook{areaFrom(10, w - 20, h), 13.6f, juce::Colour(194, 238, 255).withAlpha(0.98f),
                             true}
                  : TextLook{areaFrom(10, w - 20, h), 12.8f, unlitChipColour};
    // A lit segment drops the hover brightening and uses its own colour.
    if (id == "performance-segment" && on)
        return {areaFrom(5, w - 10, h), 11.2f, juce::Colour(184, 194, 218).withAlpha(0.96f)};
    if (id == "performance-segment" || id == "compact-top-button")
        return {areaFrom(5, w - 10, h), 10.6f, unlitChipColour};

    auto colour = juce::Colours::white.withAlpha(hovered ? 0.92f : 0.76f);
    if (id == "panic-action")
        colour = juce::Colour(255, 218, 220).withAlpha(hovered ? 1.0f : 0.94f);
    else if (id == "primary-action")
        colour = juce::Colour(194, 202, 224).withAlpha(hovered ? 0.98f : 0.9f);
    else if (id == "secondary-action")
        colour = juce::Colour(230, 234, 244).withAlpha(hovered ? 0.92f : 0.82f);

    // Switches keep their text clear of the LED at their right end.
    juce::Rectangle<int> area;
    if (id == "filter-header-toggle")
    {
        area = areaFrom(7, w - 14, h);
        // The LED's width of 13 is taken off the right of the 7-pixel-inset area, never more than
        // the area holds.
        area.removeFromRight(juce::jmin(13, area.getWidth()));
    }
    else
    {
        // Buttons wider than 60 keep 18 pixels clear on each side, narrower ones 4.
        area = w > 60 ? areaFrom(18, w - 36, h) : areaFrom(4, w - 8, h);
        if (id == "effect-toggle")
            area.removeFromRight(juce::jmin(18, area.getWidth()));
    }
    // Single-glyph buttons ("<", ">", the star) get a larger font.
    return {area, w > 36 ? 13.0f : 16.0f, colour};
}
} // namespace buttonstyle

// One shared instance for every styled button, created on first use.
juce::LookAndFeel_V4& talvaneButtonLookAndFeel()
{
    static TalvaneButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

juce::LookAndFeel_V4& talvaneComboLookAndFeel()
{
    static TalvaneComboLookAndFeel lookAndFeel;
    return lookAndFeel;
}

// Members are created in the initialiser list; all the configuration below runs in a set order.
// Handlers are installed before the children exist, and parameters are attached only after the
// first page is selected.
TalvaneVeskAudioProcessorEditor::TalvaneVeskAudioProcessorEditor(TalvaneVeskAudioProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processor(p)
    , depthOrb(std::make_unique<MacroOrb>("DEPTH", juce::Colour(132, 58, 82)))
    , forceOrb(std::make_unique<MacroOrb>("FORCE", juce::Colour(82, 104, 140)))
    , visionCore(std::make_unique<VisionCore>(p))
    , gesturePage(std::make_unique<GesturePage>(p))
    , morphPage(std::make_unique<MorphPage>(p))
    , envPage(std::make_unique<EnvPage>(p))
    , envelopePage(std::make_unique<EnvelopePage>(p))
    , filterPage(std::make_unique<FilterPage>(p))
    , lfoPage(std::make_unique<LfoPage>(p))
    , motionEnvelopePage(std::make_unique<MotionEnvelopePage>(p))
    , fxPage(std::make_unique<FxPage>(p))
    , matrixPage(std::make_unique<MatrixPage>(p))
    , presetsPage(std::make_unique<PresetsPage>(*this, p))
    , mainPanelShape(makeMainPanelShape())
{
    // The knobs must exist before configureLabelsAndButtons and addChildren reach them through
    // getMainPageControls.
    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
    {
        const auto& spec = smallKnobSpecs[i];
        smallKnobs[i] =
            std::make_unique<SmallMacroKnob>(spec.label, juce::Colour(spec.red, spec.green, spec.blue));
    }

    // The editor starts at the design size. Both resize limits have the same width-to-height ratio
    // of about 1.53 (885/579 and 2360/1544), and the constrainer, when there is one, keeps every
    // size at the design ratio.
    setSize(designWidth, designHeight);
    setResizable(true, true);
    setResizeLimits(885, 579, 2360, 1544);
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);

    configureLabelsAndButtons();
    configureTabs();
    configureOutputSlider();
    configureComboBoxes();
    installHandlers();
    addChildren();

    // Created after addChildren, so it is the last child added and lies above the rest.
    // addChildComponent leaves it hidden until openAboutPanel.
    aboutOverlay = std::make_unique<AboutOverlay>(*this);
    addChildComponent(*aboutOverlay);

    setActivePage(Main);
    attachParameters();

    // Takes the processor's current count of host preset changes before the first timer tick
    // compares against it.
    shownHostPresetChanges = processor.getHostPresetChangeCount();
    refreshPresetControls();
    updatePerformanceRestrictedGui();
    fxPage->updatePerformanceModeRestrictions();

    // The watcher comes last; updateAnimationTimers then starts every timer at once if the editor
    // is already showing.
    showingWatcher = std::make_unique<ShowingWatcher>(*this);
    updateAnimationTimers();
}

TalvaneVeskAudioProcessorEditor::~TalvaneVeskAudioProcessorEditor()
{
    // The watcher and the editor's own timer go first, so no visibility callback or tick reaches
    // an editor that is being torn down.
    showingWatcher.reset();
    stopTimer();
    fileChooser.reset();
    aboutOverlay.reset();

    // Attachments are released explicitly, so they go before the controls they listen to whatever
    // order the members are declared in.
    outputAttachment.reset();
    coreAttachment.reset();
    forceAttachment.reset();
    depthAttachment.reset();
    smallKnobAttachments.clear();
    effectSwitchAttachments.clear();

    // Every styled button and both combo boxes are detached from the shared function-local
    // look-and-feels.
    for (auto* button : getStyledButtons())
        button->setLookAndFeel(nullptr);
    categoryBox.setLookAndFeel(nullptr);
    presetBox.setLookAndFeel(nullptr);
}

void TalvaneVeskAudioProcessorEditor::configureLabelsAndButtons()
{
    titleLabel.setText("Talvane Vesk", juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, whiteAt(0.92f));
    titleLabel.setFont(editorFont(21.0f));

    subtitleLabel.setText("Deep Bass Synthesizer", juce::dontSendNotification);
    subtitleLabel.setJustificationType(juce::Justification::centred);
    subtitleLabel.setColour(juce::Label::textColourId, whiteAt(0.52f));
    subtitleLabel.setFont(editorFont(11.0f));

    resetButton.setButtonText("RESET");
    panicButton.setButtonText("PANIC");
    inspireButton.setButtonText("INSPIRE");
    evolveButton.setButtonText("EVOLVE");

    performanceLabel.setText("Performance mode:", juce::dontSendNotification);
    performanceLabel.setJustificationType(juce::Justification::centredLeft);
    performanceLabel.setFont(editorFont(13.2f));
    performanceLabel.setColour(juce::Label::textColourId, juce::Colour(178, 190, 218).withAlpha(0.92f));
    performanceLabel.setInterceptsMouseClicks(false, false);

    for (std::size_t i = 0; i < performanceSegments.size(); ++i)
        performanceSegments[i].setButtonText(performanceSegmentSpecs[i].text);
    for (std::size_t i = 0; i < effectSwitches.size(); ++i)
        effectSwitches[i].setButtonText(effectSwitchSpecs[i].text);

    aboutButton.setButtonText("ABOUT");
    previousPresetButton.setButtonText("<");
    nextPresetButton.setButtonText(">");
    favouriteButton.setButtonText(juce::String::fromUTF8("\xe2\x98\x86"));
    savePresetButton.setButtonText("SAVE");
    loadPresetButton.setButtonText("LOAD");

    for (auto* button : getStyledButtons())
        button->setLookAndFeel(&talvaneButtonLookAndFeel());

    resetButton.setComponentID("secondary-action");
    panicButton.setComponentID("panic-action");
    inspireButton.setComponentID("primary-action");
    evolveButton.setComponentID("secondary-action");
    aboutButton.setComponentID("compact-top-button");

    for (auto& segment : performanceSegments)
    {
        segment.setComponentID("performance-segment");
        // Segments never toggle themselves. Their lit state is set only by
        // updatePerformanceSegmentButtons from the parameter, so a click lights a segment once the
        // parameter changes.
        segment.setClickingTogglesState(false);
    }
    updatePerformanceSegmentButtons();

    for (auto& effectSwitch : effectSwitches)
    {
        effectSwitch.setComponentID("effect-toggle");
        // Effect switches do toggle on click, and their ButtonAttachment passes the new state to
        // the parameter.
        effectSwitch.setClickingTogglesState(true);
    }
}

void TalvaneVeskAudioProcessorEditor::configureTabs()
{
    for (std::size_t i = 0; i < tabs.size(); ++i)
    {
        auto& tab = tabs[i];
        tab.setButtonText(tabTexts[i]);
        tab.setComponentID("tab-button");
        // A tab's lit state is set only by setActivePage.
        tab.setClickingTogglesState(false);
        tab.onClick = [this, i] { setActivePage(static_cast<Page>(i)); };
    }
    // addChildren and resized hide these tabs again: addAndMakeVisible would otherwise show them.
    tabs[HiddenMorph].setVisible(false);
    tabs[HiddenLegacy].setVisible(false);
}

void TalvaneVeskAudioProcessorEditor::configureOutputSlider()
{
    outputSlider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    // No text box and transparent colours make the slider invisible; paintOutputKnob draws it
    // instead, and the slider is kept for input only.
    outputSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    outputSlider.setRange(0.0, 1.0, 0.001);
    // This starting value reads as 33 * 0.81818 - 24 = 3.0 dB in formatOutputLevel. The attachment
    // replaces it as soon as it is made.
    outputSlider.setValue(0.8181818181818182, juce::dontSendNotification);
    outputSlider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    outputSlider.setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    outputSlider.setColour(juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    // Only the knob's area is repainted, since paint() draws the knob on top of the cached static
    // layer.
    outputSlider.onValueChange = [this] { repaint(getOutputKnobArea()); };
}

void TalvaneVeskAudioProcessorEditor::configureComboBoxes()
{
    for (auto* box : {&categoryBox, &presetBox})
    {
        box->setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        box->setColour(juce::ComboBox::outlineColourId, whiteAt(0.1f));
        box->setColour(juce::ComboBox::textColourId, whiteAt(0.78f));
        box->setColour(juce::ComboBox::arrowColourId, whiteAt(0.62f));
        box->setJustificationType(juce::Justification::centred);
        box->setLookAndFeel(&talvaneComboLookAndFeel());
    }
}

void TalvaneVeskAudioProcessorEditor::installHandlers()
{
    aboutButton.onClick = [this] { openAboutPanel(); };
    previousPresetButton.onClick = [this] { stepVisiblePreset(-1); };
    nextPresetButton.onClick = [this] { stepVisiblePreset(+1); };
    favouriteButton.onClick = [this] { toggleCurrentPresetFavourite(); };
    savePresetButton.onClick = [this] { saveCurrentPreset(); };
    loadPresetButton.onClick = [this] { loadPresetFromDisk(); };
    // A new category first rebuilds the preset list, then loads whichever preset that leaves
    // selected.
    categoryBox.onChange = [this]
    {
        refreshPresetControls();
        loadSelectedPreset();
    };
    presetBox.onChange = [this] { loadSelectedPreset(); };

    panicButton.onClick = [this] { processor.requestPanic(); };
    resetButton.onClick = [this] { resetToInitialPreset(); };
    inspireButton.onClick = [this] { inspirePreset(); };
    evolveButton.onClick = [this] { evolvePreset(); };

    // A segment's index goes straight to selectPerformanceSegment as the mode value.
    for (std::size_t i = 0; i < performanceSegments.size(); ++i)
        performanceSegments[i].onClick = [this, i] { selectPerformanceSegment(static_cast<int>(i)); };
}

void TalvaneVeskAudioProcessorEditor::addChildren()
{
    // Child order is stacking order: tabs, then pages, then the main page's controls above them.
    for (auto& tab : tabs)
        addAndMakeVisible(tab);
    tabs[HiddenMorph].setVisible(false);
    tabs[HiddenLegacy].setVisible(false);

    for (auto* page : getPageComponents())
        addAndMakeVisible(page);

    for (auto* control : getMainPageControls())
        addAndMakeVisible(control);
}

// Each attachment shows its parameter at once and runs the control's own reaction if the value
// moved. For the output slider that repaints only the knob area.
void TalvaneVeskAudioProcessorEditor::attachParameters()
{
    auto& tree = processor.apvts;
    depthAttachment = std::make_unique<SliderAttachment>(tree, "mainGesture", depthOrb->getSlider());
    forceAttachment = std::make_unique<SliderAttachment>(tree, "mainField", forceOrb->getSlider());
    coreAttachment = std::make_unique<SliderAttachment>(tree, "mainVeskCore", visionCore->getSlider());
    outputAttachment = std::make_unique<SliderAttachment>(tree, "output", outputSlider);

    // Attachments are pushed in spec order, so attachment i belongs to knob i.
    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
        smallKnobAttachments.push_back(std::make_unique<SliderAttachment>(tree, smallKnobSpecs[i].parameterID,
                                                                          smallKnobs[i]->getSlider()));

    for (std::size_t i = 0; i < effectSwitches.size(); ++i)
        effectSwitchAttachments.push_back(
            std::make_unique<ButtonAttachment>(tree, effectSwitchSpecs[i].parameterID, effectSwitches[i]));
}

// One fewer than pageCount, because Main has no page component: its content is the separate main
// controls. The order here does not follow Page.
std::array<juce::Component*, TalvaneVeskAudioProcessorEditor::pageCount - 1>
TalvaneVeskAudioProcessorEditor::getPageComponents() const
{
    return {
        gesturePage.get(), morphPage.get(),          envPage.get(), envelopePage.get(), filterPage.get(),
        lfoPage.get(),     motionEnvelopePage.get(), fxPage.get(),  matrixPage.get(),   presetsPage.get()};
}

// Builds a fresh list on every call. Adding the children, setting the transform and setting
// visibility all walk this same list, so a main control must appear here to get all three.
std::vector<juce::Component*> TalvaneVeskAudioProcessorEditor::getMainPageControls()
{
    std::vector<juce::Component*> controls{depthOrb.get(), forceOrb.get(), visionCore.get()};
    for (auto& knob : smallKnobs)
        controls.push_back(knob.get());
    for (juce::Component* control :
         {static_cast<juce::Component*>(&titleLabel), static_cast<juce::Component*>(&subtitleLabel),
          static_cast<juce::Component*>(&outputSlider), static_cast<juce::Component*>(&aboutButton),
          static_cast<juce::Component*>(&previousPresetButton),
          static_cast<juce::Component*>(&nextPresetButton), static_cast<juce::Component*>(&favouriteButton),
          static_cast<juce::Component*>(&savePresetButton), static_cast<juce::Component*>(&loadPresetButton),
          static_cast<juce::Component*>(&categoryBox), static_cast<juce::Component*>(&presetBox),
          static_cast<juce::Component*>(&resetButton), static_cast<juce::Component*>(&panicButton),
          static_cast<juce::Component*>(&inspireButton), static_cast<juce::Component*>(&evolveButton),
          static_cast<juce::Component*>(&performanceLabel)})
        controls.push_back(control);
    for (auto& segment : performanceSegments)
        controls.push_back(&segment);
    for (auto& effectSwitch : effectSwitches)
        controls.push_back(&effectSwitch);
    return controls;
}

// The buttons that take the shared button look-and-feel. The constructor and the destructor both
// walk it, so a button added here is both attached and detached.
std::vector<juce::TextButton*> TalvaneVeskAudioProcessorEditor::getStyledButtons()
{
    std::vector<juce::TextButton*> buttons;
    for (auto& tab : tabs)
        buttons.push_back(&tab);
    for (auto* button : {&resetButton, &panicButton, &inspireButton, &evolveButton})
        buttons.push_back(button);
    for (auto& segment : performanceSegments)
        buttons.push_back(&segment);
    for (auto& effectSwitch : effectSwitches)
        buttons.push_back(&effectSwitch);
    for (auto* button : {&aboutButton, &previousPresetButton, &nextPresetButton, &favouriteButton,
                         &savePresetButton, &loadPresetButton})
        buttons.push_back(button);
    return buttons;
}

float TalvaneVeskAudioProcessorEditor::getGuiScale() const
{
    // The smaller of the two ratios, so the whole design fits. A window twice the design width but
    // 1.5 times its height gives 1.5.
    return juce::jmin(static_cast<float>(getHeight()) / static_cast<float>(designHeight),
                      static_cast<float>(getWidth()) / static_cast<float>(designWidth));
}

juce::Rectangle<float> TalvaneVeskAudioProcessorEditor::getGuiContentBounds() const
{
    const float scale = getGuiScale();
    const float width = static_cast<float>(designWidth) * scale;
    const float height = static_cast<float>(designHeight) * scale;
    // Centres the scaled design, splitting the leftover space evenly. With 100 pixels of spare
    // width, each side gets a 50-pixel margin.
    return {static_cast<float>(getWidth()) / 2.0f - width / 2.0f,
            static_cast<float>(getHeight()) / 2.0f - height / 2.0f, width, height};
}

juce::AffineTransform TalvaneVeskAudioProcessorEditor::getGuiTransform() const
{
    const auto content = getGuiContentBounds();
    // Scales first, then translates: design point (x, y) lands at (content.x + x * s, content.y +
    // y * s).
    return juce::AffineTransform::scale(getGuiScale()).translated(content.getX(), content.getY());
}

juce::AffineTransform TalvaneVeskAudioProcessorEditor::getMainGuiTransform() const
{
    const float scale = getGuiScale();
    const auto content = getGuiContentBounds();
    // The same mapping moved down by the scaled header height, so main-page design y 0 starts just
    // below the header.
    return juce::AffineTransform::scale(scale).translated(
        content.getX(), content.getY() + static_cast<float>(headerHeight) * scale);
}

// Every bound below is in design coordinates; the transforms set at the end map them into the
// window.
void TalvaneVeskAudioProcessorEditor::resized()
{
    // Hidden pages skip a slot, so the visible tabs stay contiguous.
    int visibleTabIndex = 0;
    for (int page = 0; page < pageCount; ++page)
        if (!isHiddenPage(page))
            tabs[static_cast<std::size_t>(page)].setBounds(firstTabX + tabSpacing * visibleTabIndex++, 15, 98,
                                                           30);

    aboutButton.setBounds(1074, 5, 76, 23);
    performanceLabel.setBounds(820, 19, 330, 18);
    for (std::size_t i = 0; i < performanceSegments.size(); ++i)
        performanceSegments[i].setBounds(performanceSegmentSpecs[i].x, 40, performanceSegmentSpecs[i].width,
                                         23);
    visionCore->setBounds(450, 30, 280, 320);
    depthOrb->setBounds(18, 55, 450, 390);
    forceOrb->setBounds(712, 55, 450, 390);
    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
    {
        const auto& spec = smallKnobSpecs[i];
        smallKnobs[i]->setBounds(spec.x, spec.y, spec.width, spec.height);
    }
    resetButton.setBounds(42, 534, 89, 25);
    panicButton.setBounds(137, 534, 89, 25);
    inspireButton.setBounds(42, 568, 184, 25);
    evolveButton.setBounds(42, 601, 184, 25);
    for (std::size_t i = 0; i < effectSwitches.size(); ++i)
        effectSwitches[i].setBounds(954, effectSwitchSpecs[i].y, 184, 25);
    titleLabel.setBounds(244, 572, 692, 44);
    subtitleLabel.setBounds(244, 616, 692, 18);

    // The preset strip hangs from the subtitle's bottom. paintPresetStripPanel measures from the
    // same point, so its frames stay under these controls.
    const int stripTop = subtitleLabel.getBottom();
    previousPresetButton.setBounds(185, stripTop + 19, 30, 30);
    nextPresetButton.setBounds(225, stripTop + 19, 30, 30);
    categoryBox.setBounds(268, stripTop + 29, 108, 20);
    presetBox.setBounds(386, stripTop + 29, 200, 20);
    favouriteButton.setBounds(595, stripTop + 19, 26, 30);
    savePresetButton.setBounds(629, stripTop + 19, 48, 30);
    loadPresetButton.setBounds(685, stripTop + 19, 48, 30);
    outputSlider.setBounds(784, stripTop + 8, 52, 52);

    // Only the tabs take the header transform. The about button, the performance label and the
    // segments are in getMainPageControls, so they take the main transform below.
    const auto headerTransform = getGuiTransform();
    for (int page = 0; page < pageCount; ++page)
    {
        if (isHiddenPage(page))
            tabs[static_cast<std::size_t>(page)].setVisible(false);
        else
            tabs[static_cast<std::size_t>(page)].setTransform(headerTransform);
    }

    const auto mainTransform = getMainGuiTransform();
    for (auto* page : getPageComponents())
    {
        // Every page fills the whole design width and the main-area height at its own origin; the
        // transform puts it under the header.
        page->setBounds(0, 0, designWidth, mainAreaHeight);
        page->setTransform(mainTransform);
    }

    for (auto* control : getMainPageControls())
        control->setTransform(mainTransform);

    // The overlay has no transform and covers the editor's whole area in window pixels.
    if (aboutOverlay != nullptr)
        aboutOverlay->setBounds(getLocalBounds());
}

void TalvaneVeskAudioProcessorEditor::setActivePage(Page page)
{
    // The static layer draws the main panels only on Main, so it is repainted only when switching
    // between Main and any other page.
    if ((page == Main) != (activePage == Main))
        staticLayer.invalidate();
    activePage = page;

    for (int tab = 0; tab < pageCount; ++tab)
        tabs[static_cast<std::size_t>(tab)].setToggleState(!isHiddenPage(tab) && tab == page,
                                                           juce::dontSendNotification);

    setMainPageVisible(page == Main);

    gesturePage->setVisible(page == Engine);
    // The morph and env pages stay hidden whichever page is chosen, including the hidden pages.
    morphPage->setVisible(false);
    envPage->setVisible(false);
    envelopePage->setVisible(page == Env);
    filterPage->setVisible(page == Filter);
    lfoPage->setVisible(page == Motion);
    motionEnvelopePage->setVisible(page == MotionEnv);
    fxPage->setVisible(page == Fx);
    matrixPage->setVisible(page == Matrix);
    presetsPage->setVisible(page == Presets);

    // The presets page rebuilds its categories and list every time it is opened.
    if (page == Presets)
    {
        presetsPage->refreshCategories();
        presetsPage->rebuildPresetList(true);
        presetsPage->repaint();
    }

    // Switching to Main leaves the about overlay as it is. Any other page hides the overlay and
    // brings the about button to the front.
    if (page == Main)
    {
        repaint();
        return;
    }

    if (aboutOverlay != nullptr)
        aboutOverlay->setVisible(false);
    aboutButton.toFront(true);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::setMainPageVisible(bool visible)
{
    for (auto* control : getMainPageControls())
        control->setVisible(visible);
}

void TalvaneVeskAudioProcessorEditor::openAboutPanel()
{
    // The overlay is sized to the editor before being shown and raised above its siblings.
    if (aboutOverlay == nullptr)
        return;
    aboutOverlay->setBounds(getLocalBounds());
    aboutOverlay->setVisible(true);
    aboutOverlay->toFront(true);
}

void TalvaneVeskAudioProcessorEditor::closeAboutPanel()
{
    if (aboutOverlay != nullptr)
        aboutOverlay->setVisible(false);
    aboutButton.toFront(true);
}

// Restarts or stops the animation timers whenever the editor's peer or visibility changes, which
// covers the window opening and closing. Moves and resizes are ignored.
class TalvaneVeskAudioProcessorEditor::ShowingWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit ShowingWatcher(TalvaneVeskAudioProcessorEditor& editorToWatch)
        : juce::ComponentMovementWatcher(&editorToWatch)
        , editor(editorToWatch)
    {
    }

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { editor.updateAnimationTimers(); }
    void componentVisibilityChanged() override { editor.updateAnimationTimers(); }

private:
    TalvaneVeskAudioProcessorEditor& editor;
};

// Acts only when the showing state differs from the last one it acted on. Every timer is then
// started at its own rate or stopped together.
void TalvaneVeskAudioProcessorEditor::updateAnimationTimers()
{
    const bool showing = isShowing();
    if (showing == animationTimersRunning)
        return;
    animationTimersRunning = showing;

    const std::pair<juce::Timer*, int> timers[] = {
        {this, frameRateHz},
        {visionCore.get(), VisionCore::frameRateHz},
        {gesturePage.get(), GesturePage::frameRateHz},
        {morphPage.get(), MorphPage::frameRateHz},
        {envPage.get(), EnvPage::frameRateHz},
        {envelopePage.get(), EnvelopePage::frameRateHz},
        {filterPage.get(), FilterPage::frameRateHz},
        {lfoPage.get(), LfoPage::frameRateHz},
        {motionEnvelopePage.get(), MotionEnvelopePage::frameRateHz},
        {fxPage.get(), FxPage::frameRateHz},
        {matrixPage.get(), MatrixPage::frameRateHz},
        {presetsPage.get(), PresetsPage::frameRateHz}};
    for (const auto& [timer, rate] : timers)
    {
        if (showing)
            timer->startTimerHz(rate);
        else
            timer->stopTimer();
    }
}

// Host presets and the performance lighting are followed on every tick, on any page. The
// modulation indicators are fed only while Main is showing.
void TalvaneVeskAudioProcessorEditor::timerCallback()
{
    followHostPresetChanges();
    updatePerformanceSegmentButtons();
    updatePerformanceRestrictedGui();

    if (activePage != Main)
        return;

    // This order follows the knobs' x positions, the upper row left to right and then the lower
    // row from ATTACK (x 309) to REVERB (x 799).
    for (const int knob : modulationFeedOrder)
    {
        const auto index = static_cast<std::size_t>(knob);
        const float amount = processor.getModulationLedAmountForParameter(smallKnobSpecs[index].parameterID);
        // Amounts outside -1..1 are clamped before reaching the knob.
        smallKnobs[index]->setModulationAmount(juce::jlimit(-1.0f, 1.0f, amount));
    }
}

void TalvaneVeskAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Everything but the OUTPUT knob stands still: it is painted once per size and page kind.
    if (cacheStaticLayer)
        staticLayer.draw(g, getLocalBounds(), [this](juce::Graphics& layer) { paintStaticLayer(layer); });
    else
        paintStaticLayer(g);

    if (activePage == Main)
    {
        const juce::Graphics::ScopedSaveState state(g);
        // The knob is drawn in main design coordinates, matching the slider bounds that
        // paintOutputKnob reads.
        g.addTransform(getMainGuiTransform());
        paintOutputKnob(g);
    }
}

void TalvaneVeskAudioProcessorEditor::paintStaticLayer(juce::Graphics& g) const
{
    // An opaque fill, then a diagonal gradient over the whole editor, under the header and any
    // main panels.
    g.fillAll(juce::Colour(9, 12, 18));
    const auto bounds = getLocalBounds().toFloat();
    juce::ColourGradient background(juce::Colour(11, 14, 21), 0.0f, 0.0f, juce::Colour(12, 15, 22),
                                    bounds.getRight(), bounds.getBottom(), false);
    background.addColour(0.5, juce::Colour(10, 13, 19));
    g.setGradientFill(background);
    g.fillRect(bounds);

    {
        const juce::Graphics::ScopedSaveState state(g);
        g.addTransform(getGuiTransform());
        paintHeader(g);
    }

    if (activePage == Main)
    {
        // The main panels are part of the static layer only on Main, which is why setActivePage
        // invalidates it there.
        const juce::Graphics::ScopedSaveState state(g);
        g.addTransform(getMainGuiTransform());
        paintMainPanels(g);
    }
}

void TalvaneVeskAudioProcessorEditor::paintHeader(juce::Graphics& g) const
{
    // Spans x 129 to 1051 in design coordinates, the same run as the visible tab row.
    const juce::Rectangle<float> panel{129.0f, 8.0f, 922.0f, 44.0f};

    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillRoundedRectangle(panel.translated(0.0f, 2.0f), 12.0f);

    juce::ColourGradient body(juce::Colour(14, 18, 26).withAlpha(0.82f), 129.0f, 8.0f,
                              juce::Colour(9, 12, 18).withAlpha(0.94f), 1051.0f, 52.0f, false);
    body.addColour(0.5, juce::Colour(12, 15, 22).withAlpha(0.92f));
    g.setGradientFill(body);
    g.fillRoundedRectangle(panel, 12.0f);

    g.setColour(juce::Colour(156, 176, 210).withAlpha(0.12f));
    g.drawRoundedRectangle(panel, 12.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.drawRoundedRectangle({132.0f, 11.0f, 916.0f, 38.0f}, 9.0f, 1.0f);
}

void TalvaneVeskAudioProcessorEditor::paintMainPanels(juce::Graphics& g) const
{
    g.setColour(juce::Colours::black.withAlpha(0.34f));
    // The shadow is the panel shape moved 7 down, painted before the fill so the panel covers all
    // but its lower edge.
    g.fillPath(mainPanelShape, juce::AffineTransform::translation(0.0f, 7.0f));

    // A vertical gradient over design y 10 to 430, with a tinted stop at 43 percent.
    juce::ColourGradient fill(juce::Colours::white.withAlpha(0.13f), 0.0f, 10.0f,
                              juce::Colours::black.withAlpha(0.3f), 0.0f, 430.0f, false);
    fill.addColour(0.43, juce::Colour(66, 86, 120).withAlpha(0.52f));
    g.setGradientFill(fill);
    g.fillPath(mainPanelShape);

    // Three strokes in order: a wide dark one, a thin light one on top, then a medium tinted one.
    g.setColour(juce::Colours::black.withAlpha(0.34f));
    g.strokePath(mainPanelShape, juce::PathStrokeType(6.0f));
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.strokePath(mainPanelShape, juce::PathStrokeType(1.3f));
    g.setColour(juce::Colour(156, 176, 210).withAlpha(0.13f));
    g.strokePath(mainPanelShape, juce::PathStrokeType(2.8f));

    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.drawLine(24.0f, 608.0f, 1156.0f, 608.0f, 1.0f);

    paintPresetStripPanel(g);
}

void TalvaneVeskAudioProcessorEditor::paintPresetStripPanel(juce::Graphics& g) const
{
    // The panel is 11 below the subtitle and the frames 19 below, the same offset resized() gives
    // the buttons. The boxes sit 29 below, leaving an 11-pixel caption row at the top of their
    // frames.
    const int stripTop = subtitleLabel.getBottom() + 11;
    const int frameTop = subtitleLabel.getBottom() + 19;
    const auto top = static_cast<float>(stripTop);

    juce::ColourGradient body(juce::Colours::white.withAlpha(0.055f), 177.0f, top,
                              juce::Colours::black.withAlpha(0.58f), 747.0f, top + 46.0f, false);
    body.addColour(0.45, juce::Colour(22, 15, 12).withAlpha(0.94f));
    g.setGradientFill(body);
    g.fillRoundedRectangle({177.0f, top, 570.0f, 46.0f}, 12.0f);

    g.setColour(juce::Colours::black.withAlpha(0.36f));
    g.drawRoundedRectangle({179.0f, top + 2.0f, 566.0f, 42.0f}, 10.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.15f));
    g.drawRoundedRectangle({177.0f, top, 570.0f, 46.0f}, 12.0f, 1.1f);

    g.setColour(juce::Colours::white.withAlpha(0.1f));
    // These frames match the controls' x and width in resized(). The first one, 185 and 70 wide,
    // wraps both arrow buttons (185 to 215 and 225 to 255).
    for (const auto& [x, width] :
         {std::pair{185, 70}, {268, 108}, {386, 200}, {595, 26}, {629, 48}, {685, 48}})
        g.drawRoundedRectangle(juce::Rectangle<int>(x, frameTop, width, 30).toFloat(), 7.0f, 1.0f);

    g.setColour(juce::Colours::white.withAlpha(0.46f));
    g.setFont(editorFont(10.0f));
    g.drawFittedText("CATEGORY", {268, frameTop, 108, 11}, juce::Justification::centredLeft, 1);
    g.drawFittedText("PRESET", {386, frameTop, 200, 11}, juce::Justification::centredLeft, 1);
}

// Maps 0..1 linearly onto -24..+9 dB: 0 reads -24.0 dB and 1 reads 9.0 dB.
juce::String TalvaneVeskAudioProcessorEditor::formatOutputLevel(double outputValue)
{
    // A level that rounds to zero from below reads "0.0", never "-0.0".
    auto text = juce::String(33.0 * outputValue - 24.0, 1);
    // For example, 0.727 gives 33 * 0.727 - 24 = -0.009, which formats as "-0.0" and is shown as
    // "0.0".
    if (text == "-0.0")
        text = "0.0";
    return text + " dB";
}

juce::Rectangle<int> TalvaneVeskAudioProcessorEditor::getOutputKnobArea() const
{
    // The knob with its shadow, and the readout box with its caption row to the right.
    const auto knob = outputSlider.getBounds();
    // The readout's top, 7 above the knob, is the caption row's top in paintOutputKnob (by - 18 =
    // knob.y + 11 - 18). Its 40-pixel height ends at the readout box's bottom.
    const juce::Rectangle<int> readout{knob.getRight() + 10, knob.getY() - 7, 88, 40};
    // The union is grown 4 pixels vertically for the knob's shadow and mapped into editor
    // coordinates. It is then rounded outward and grown by one more pixel for antialiased edges.
    return knob.getUnion(readout)
        .expanded(0, 4)
        .toFloat()
        .transformedBy(getMainGuiTransform())
        .getSmallestIntegerContainer()
        .expanded(1);
}

void TalvaneVeskAudioProcessorEditor::paintOutputKnob(juce::Graphics& g) const
{
    const auto knob = outputSlider.getBounds();
    // An empty slider, such as one before the first layout, draws nothing.
    if (knob.getWidth() <= 0 || knob.getHeight() <= 0)
        return;

    const auto value = outputSlider.getValue();
    const auto v = static_cast<float>(value);
    const auto centre = knob.toFloat().getCentre();
    const float r = 0.42f * static_cast<float>(knob.getWidth());
    const float d = 2.0f * r;
    const juce::Rectangle<float> disc{centre.x - r, centre.y - r, d, d};

    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillEllipse(disc.translated(0.0f, 3.0f));

    juce::ColourGradient body(juce::Colours::white.withAlpha(0.22f), disc.getTopLeft(),
                              juce::Colour(9, 12, 18).withAlpha(0.98f), disc.getBottomRight(), false);
    body.addColour(0.48, juce::Colour(17, 20, 29).withAlpha(0.92f));
    g.setGradientFill(body);
    g.fillEllipse(disc);

    g.setColour(juce::Colours::white.withAlpha(0.13f));
    const float ringSize = juce::jmax(0.0f, d - 6.0f);
    g.drawEllipse({disc.getX() + 3.0f, disc.getY() + 3.0f, ringSize, ringSize}, 1.0f);

    // The pointer sweeps 276 degrees clockwise from 132 degrees at 0 to 408 (48) degrees at 1. At
    // 0.5 it is at 270 degrees, pointing straight up.
    const float angle = juce::degreesToRadians(132.0f + 276.0f * v);
    const juce::Point<float> direction{std::cos(angle), std::sin(angle)};
    g.setColour(juce::Colours::white.withAlpha(0.88f));
    // The pointer line runs from 18 to 78 percent of the disc's radius.
    g.drawLine({centre + direction * (0.18f * r), centre + direction * (0.78f * r)}, 2.0f);

    const int bx = knob.getRight() + 10;
    const int by = knob.getY() + 11;
    const juce::Rectangle<float> box{static_cast<float>(bx), static_cast<float>(by), 88.0f, 22.0f};
    g.setColour(juce::Colours::black.withAlpha(0.34f));
    g.fillRoundedRectangle(box, 6.0f);
    juce::ColourGradient bar(juce::Colour(164, 180, 214), box.getX() + 5.0f, 0.0f,
                             juce::Colour(198, 206, 228), box.getX() + 88.0f, 0.0f, false);
    g.setGradientFill(bar);
    // The level bar grows from the box's left inset to 78 pixels at value 1; at 0.5 it is 39 wide.
    g.fillRoundedRectangle({box.getX() + 5.0f, box.getY() + 7.0f, 78.0f * v, 8.0f}, 2.0f);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawRoundedRectangle(box, 6.0f, 1.0f);

    g.setFont(editorFont(11.0f));
    g.setColour(juce::Colours::white.withAlpha(0.78f));
    g.drawFittedText("OUTPUT", {bx, by - 18, 70, 14}, juce::Justification::centredLeft, 1);
    g.setColour(juce::Colours::white.withAlpha(0.54f));
    // The level text is right-aligned in a rectangle that starts 30 pixels in, sharing the caption
    // row with the left-aligned OUTPUT label.
    g.drawFittedText(formatOutputLevel(value), {bx + 30, by - 18, 58, 14}, juce::Justification::centredRight,
                     1);
}
