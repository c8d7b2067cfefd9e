/*
 * Checks the shared button and popup look-and-feels by painting into off-screen images and then
 * comparing whole pictures or sampling single pixels. ButtonState describes one button, with()
 * derives a one-field variant of it, and paintButton turns a state into a TextButton and runs the
 * look-and-feel's background and text drawing on a cleared image. The comparison tests pair two
 * states that must paint alike or must differ. The pixel tests classify sampled colours with the
 * isGreenish, isBluish and isReddish margins. Further tests pin buttonstyle::textLook per style
 * and width, check popup menu items, and check that separate editors share each look-and-feel
 * object.
 */
#include "editor/LookAndFeelStyles.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include <functional>

namespace
{
using editortest::expectDifferentPicture;
using editortest::expectSamePicture;

// Tests brace-initialise this in field order (componentID, width, height, on, hovered, pressed,
// text), so {"performance-segment", 78, 23} leaves every flag false and the text "Fx".
struct ButtonState
{
    // Selects the style; the cases expect an empty ID, an upper-case ID and an unknown ID to paint
    // the same way.
    juce::String componentID;
    int width = 98;
    int height = 30;
    bool on = false;
    // Hovered and pressed are passed straight to the draw calls rather than set on the button, so
    // they reach the painting without any mouse state.
    bool hovered = false;
    bool pressed = false;
    juce::String text = "Fx";
};

// Paints a button the way its TextButton would, with the given flags.
juce::Image paintButton(const ButtonState& state, std::function<void(juce::TextButton&)> adjust = {})
{
    juce::TextButton button(state.text);
    button.setComponentID(state.componentID);
    button.setSize(state.width, state.height);
    // No notification, so building the button fires no listeners.
    button.setToggleState(state.on, juce::dontSendNotification);
    // Runs after the state is applied, so it can override colours or the enabled flag on a
    // finished button.
    if (adjust)
        adjust(button);

    auto& lookAndFeel = talvaneButtonLookAndFeel();
    // Cleared to transparent, so pixels the look-and-feel never touches keep alpha 0 and
    // whole-image comparisons see only what was drawn.
    juce::Image image(juce::Image::ARGB, state.width, state.height, true);
    juce::Graphics g(image);
    // The background colour argument is hotpink in every picture, so two pictures can differ only
    // through the state and the button's own settings.
    lookAndFeel.drawButtonBackground(g, button, juce::Colours::hotpink, state.hovered, state.pressed);
    lookAndFeel.drawButtonText(g, button, state.hovered, state.pressed);
    return image;
}

// Takes the state by value, so the original stays unchanged; with(tab, on = true) returns a lit
// tab of the same ID and size.
ButtonState with(ButtonState state, std::function<void(ButtonState&)> change)
{
    change(state);
    return state;
}

// Green must beat red by more than 40 and blue by more than 20: (40, 200, 90) passes, because 200
// > 80 and 200 > 110.
bool isGreenish(juce::Colour c)
{
    return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 20;
}

// Blue must beat red by more than 20 and at least match green: (30, 60, 60) passes, because 60 >
// 50 and 60 >= 60.
bool isBluish(juce::Colour c)
{
    return c.getBlue() > c.getRed() + 20 && c.getBlue() >= c.getGreen();
}

// Red must beat green by more than 15 and beat blue: (200, 100, 100) passes.
bool isReddish(juce::Colour c)
{
    return c.getRed() > c.getGreen() + 15 && c.getRed() > c.getBlue();
}
} // namespace

TEST(LookAndFeel, ButtonsThatMustLookAlike)
{
    const ButtonState tab{"tab-button"};
    const ButtonState litTab = with(tab, [](auto& s) { s.on = true; });
    const ButtonState segment{"performance-segment", 78, 23};
    const ButtonState about{"compact-top-button", 76, 23, false, false, false, "ABOUT"};
    const ButtonState plain{"", 184, 25, true, false, false, "CHORUS"};

    struct Case
    {
        const char* name;
        ButtonState a, b;
    };
    // Each case pairs a base state with a variant that changes one field, and both must paint
    // pixel for pixel the same. Pressing an unlit tab or segment, hovering a lit tab and lighting
    // the ABOUT chip change nothing.
    const Case cases[] = {
        {"an ABOUT chip lit or not", about, with(about, [](auto& s) { s.on = true; })},
        {"an unlit tab pressed or not", tab, with(tab, [](auto& s) { s.pressed = true; })},
        {"an unlit segment pressed or not", segment, with(segment, [](auto& s) { s.pressed = true; })},
        {"a lit tab hovered or not", litTab, with(litTab, [](auto& s) { s.hovered = true; })},
        {"no ID and a key in upper case", plain,
         with(plain, [](auto& s) { s.componentID = "EFFECT-TOGGLE"; })},
        {"no ID and an unknown key", plain, with(plain, [](auto& s) { s.componentID = "Tab-Button"; })},
    };
    for (const auto& c : cases)
        expectSamePicture(paintButton(c.a), paintButton(c.b), juce::String("same-") + c.name);

    // Colour IDs and the enabled state play no part.
    const ButtonState effectSwitch{"effect-toggle", 184, 25, true, false, false, "REVERB"};
    // The adjusted button sets all four TextButton colour IDs and is disabled, yet it must match
    // the default picture.
    expectSamePicture(paintButton(effectSwitch,
                                  [](juce::TextButton& b)
                                  {
                                      b.setColour(juce::TextButton::buttonColourId, juce::Colours::red);
                                      b.setColour(juce::TextButton::buttonOnColourId, juce::Colours::yellow);
                                      b.setColour(juce::TextButton::textColourOnId, juce::Colours::green);
                                      b.setColour(juce::TextButton::textColourOffId, juce::Colours::green);
                                      b.setEnabled(false);
                                  }),
                      paintButton(effectSwitch), "colour-ids-ignored");
}

TEST(LookAndFeel, ButtonsThatMustLookDifferent)
{
    const ButtonState tab{"tab-button"};
    const ButtonState segment{"performance-segment", 78, 23};
    // The effect switch and the plain button share size and text, so the pairing below differs
    // only in the ID.
    const ButtonState effectSwitch{"effect-toggle", 184, 25, false, false, false, "CHORUS"};
    const ButtonState plain{"", 184, 25, false, false, false, "CHORUS"};

    struct Case
    {
        const char* name;
        ButtonState a, b;
    };
    // The last two cases brace-initialise only ID and size, so both buttons keep the text "Fx" and
    // all flags false.
    const Case cases[] = {
        {"a tab lit or not", tab, with(tab, [](auto& s) { s.on = true; })},
        {"a segment lit or not", segment, with(segment, [](auto& s) { s.on = true; })},
        {"an unlit tab hovered or not", tab, with(tab, [](auto& s) { s.hovered = true; })},
        {"a lit tab pressed or not", with(tab, [](auto& s) { s.on = true; }),
         with(tab, [](auto& s) { s.on = s.pressed = true; })},
        {"an effect switch on or off", effectSwitch, with(effectSwitch, [](auto& s) { s.on = true; })},
        {"an effect switch and a plain button", effectSwitch, plain},
        {"a plain button hovered or not", plain, with(plain, [](auto& s) { s.hovered = true; })},
        {"primary and secondary actions", {"primary-action", 184, 25}, {"secondary-action", 184, 25}},
        {"primary and panic actions", {"primary-action", 184, 25}, {"panic-action", 184, 25}},
    };
    for (const auto& c : cases)
        expectDifferentPicture(paintButton(c.a), paintButton(c.b), juce::String("different-") + c.name);
}

TEST(LookAndFeel, StylesShowTheirColoursWhereTheyShouldBe)
{
    // The big LED's centre: (r.right - 16, r.y + r.height / 2) of the frame r inset 0.8.
    const auto switchOn = paintButton({"effect-toggle", 184, 25, true, false, false, "REVERB"});
    const auto switchOff = paintButton({"effect-toggle", 184, 25, false, false, false, "REVERB"});
    // For 184 x 25, the frame inset by 0.8 has right 183.2 and centre y 0.8 + 23.4 / 2 = 12.5. So
    // the LED centre falls at (167.2, 12.5), and pixel (167, 12) is read.
    EXPECT_TRUE(isGreenish(switchOn.getPixelAt(167, 12)));
    EXPECT_TRUE(isBluish(switchOff.getPixelAt(167, 12)));

    const auto smallOn = paintButton({"filter-header-toggle", 80, 19, true, false, false, "ON / OFF"});
    EXPECT_TRUE(isGreenish(smallOn.getPixelAt(68, 9)));

    // A lit tab has its underline bar; an unlit one is dark there.
    const auto litTab = paintButton({"tab-button", 98, 30, true});
    const auto unlitTab = paintButton({"tab-button", 98, 30, false});
    // Row 27 of a 30-high tab lies in the bottom strip where the underline bar sits; its blue
    // channel must be above 160 when lit and below 60 when unlit.
    EXPECT_GT(litTab.getPixelAt(20, 27).getBlue(), 160);
    EXPECT_LT(unlitTab.getPixelAt(20, 27).getBlue(), 60);

    // The actions' rings carry their accents: red for PANIC, grey-blue for the secondary ones.
    const auto panic = paintButton({"panic-action", 89, 25, false, false, false, "PANIC"});
    const auto secondary = paintButton({"secondary-action", 89, 25, false, false, false, "RESET"});
    // (2, 12) sits at the left edge at mid-height, on the ring.
    EXPECT_TRUE(isReddish(panic.getPixelAt(2, 12)));
    EXPECT_FALSE(isReddish(secondary.getPixelAt(2, 12)));
}

TEST(LookAndFeel, TextAreasFontsAndColoursByStyle)
{
    using buttonstyle::textLook;
    struct Case
    {
        const char* id;
        int width;
        bool on, hovered;
        juce::Rectangle<int> area;
        float fontHeight;
        juce::Colour colour;
    };
    const auto white = [](float alpha) { return juce::Colours::white.withAlpha(alpha); };
    // Areas keep height 30 and trim the sides: 10 + 78 + 10 = 98 for a tab, 5 + 68 + 5 = 78 for a
    // segment, and 18 + 148 + 18 = 184 for an action. When the remainder would be negative (a
    // 15-wide tab), the width is 0. Plain buttons keep 18-pixel margins at width 61 but 4 at width
    // 60. The narrowest entries expect font height 16.
    const Case cases[] = {
        {"tab-button", 98, true, false, {10, 0, 78, 30}, 13.6f, juce::Colour(194, 238, 255).withAlpha(0.98f)},
        {"tab-button", 98, false, true, {10, 0, 78, 30}, 12.8f, white(0.78f)},
        {"tab-button", 15, false, false, {10, 0, 0, 30}, 12.8f, white(0.52f)},
        {"performance-segment",
         78,
         true,
         false,
         {5, 0, 68, 30},
         11.2f,
         juce::Colour(184, 194, 218).withAlpha(0.96f)},
        {"performance-segment", 78, false, false, {5, 0, 68, 30}, 10.6f, white(0.52f)},
        {"compact-top-button", 76, true, true, {5, 0, 66, 30}, 10.6f, white(0.78f)},
        {"panic-action", 89, false, true, {18, 0, 53, 30}, 13.0f, juce::Colour(255, 218, 220)},
        {"primary-action",
         184,
         false,
         false,
         {18, 0, 148, 30},
         13.0f,
         juce::Colour(194, 202, 224).withAlpha(0.9f)},
        {"secondary-action",
         184,
         false,
         true,
         {18, 0, 148, 30},
         13.0f,
         juce::Colour(230, 234, 244).withAlpha(0.92f)},
        {"effect-toggle", 184, true, false, {18, 0, 130, 30}, 13.0f, white(0.76f)},
        {"effect-toggle", 40, true, false, {4, 0, 14, 30}, 13.0f, white(0.76f)},
        {"filter-header-toggle", 72, false, false, {7, 0, 45, 30}, 13.0f, white(0.76f)},
        {"filter-header-toggle", 20, false, false, {7, 0, 0, 30}, 16.0f, white(0.76f)},
        {"", 61, false, false, {18, 0, 25, 30}, 13.0f, white(0.76f)},
        {"", 60, false, false, {4, 0, 52, 30}, 13.0f, white(0.76f)},
        {"", 37, false, false, {4, 0, 29, 30}, 13.0f, white(0.76f)},
        {"", 36, false, true, {4, 0, 28, 30}, 16.0f, white(0.92f)},
        {"", 3, false, false, {4, 0, 0, 30}, 16.0f, white(0.76f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.width));
        const auto look = textLook(c.id, c.width, 30, c.on, c.hovered);
        EXPECT_EQ(look.area, c.area);
        EXPECT_FLOAT_EQ(look.fontHeight, c.fontHeight);
        // Compared as text, so a mismatch in any of the four channels, alpha included, fails.
        EXPECT_EQ(look.colour.toString(), c.colour.toString());
    }
}

TEST(LookAndFeel, PopupItemsTintFavouritesAndDrawNoTicks)
{
    auto& lookAndFeel = talvaneComboLookAndFeel();
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 13.0f);

    // Draws one non-separator item with a shortcut text, no icon and no text colour into a cleared
    // 200 x 24 image.
    const auto paintItem = [&](const juce::String& text, bool active, bool highlighted, bool ticked)
    {
        juce::Image image(juce::Image::ARGB, 200, 24, true);
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuItem(g, {0, 0, 200, 24}, false, active, highlighted, ticked, false, text,
                                      "Ctrl+X", nullptr, nullptr);
        return image;
    };
    // star holds the prefix that these cases put before the item text to mark a favourite.
    const auto star = juce::String::fromUTF8("\xe2\x98\x85 ");

    // The tint fills the item inset by 4 and 1: a favourite shows it where a plain item is empty.
    EXPECT_GT(paintItem(star + "Velvet Root", true, false, false).getPixelAt(8, 12).getAlpha(), 0);
    // Pixel (8, 12) lies inside the item inset by 4 and 1 but left of the text. A plain
    // unhighlighted item leaves it transparent, while the favourite and the highlighted item fill
    // it.
    EXPECT_EQ(paintItem("Velvet Root", true, false, false).getPixelAt(8, 12).getAlpha(), 0);
    EXPECT_GT(paintItem("Velvet Root", true, true, false).getPixelAt(8, 12).getAlpha(), 0);

    // A ticked item must paint exactly like an unticked one, so no tick is drawn.
    expectSamePicture(paintItem("Velvet Root", true, false, true),
                      paintItem("Velvet Root", true, false, false), "popup-ticked");
    expectDifferentPicture(paintItem("Velvet Root", false, false, false),
                           paintItem("Velvet Root", true, false, false), "popup-disabled");

    juce::Image separator(juce::Image::ARGB, 200, 10, true);
    {
        // The block ends this Graphics context before the image is read.
        juce::Graphics g(separator);
        lookAndFeel.drawPopupMenuItem(g, {0, 0, 200, 10}, true, true, false, false, false, {}, {}, nullptr,
                                      nullptr);
    }
    // The separator shows at the centre but not at x = 5, so it does not reach the item's edges.
    EXPECT_GT(separator.getPixelAt(100, 5).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(5, 5).getAlpha(), 0);
}

// Two editors on separate processors must be handed the same button and combo objects.
TEST(LookAndFeel, OneObjectOfEachForEveryEditor)
{
    editortest::EditorOnProcessor first;
    editortest::EditorOnProcessor second;
    TalvaneVeskEditorTestAccess a(*first.editor), b(*second.editor);
    EXPECT_EQ(&a.tab(0).getLookAndFeel(), &b.tab(0).getLookAndFeel());
    EXPECT_EQ(&a.tab(0).getLookAndFeel(), &talvaneButtonLookAndFeel());
    EXPECT_EQ(&first.editor->presetBox.getLookAndFeel(), &second.editor->presetBox.getLookAndFeel());
    // Cast to the common base, so pointers of the two look-and-feel types can be compared; the
    // button and combo objects must be distinct.
    EXPECT_NE(static_cast<juce::LookAndFeel*>(&talvaneButtonLookAndFeel()), &talvaneComboLookAndFeel());
}
