/*
 * Tests the editor's knob components, PageKnob and SmallMacroKnob, and how the main page wires its
 * small knobs to parameters and modulation. Cases cover value text for every style, label and dial
 * layout at many sizes, and two-way parameter binding with gesture counting. They also cover when
 * modulation amounts are stored, clamped and repainted, which modulation arcs get drawn, how
 * disabling changes painting, pointer and arc angles, the ring gradient and the cached dial
 * picture. Pictures come from editortest::render or the knob's own paint, and private parts are
 * reached through TalvaneVeskEditorTestAccess.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"
#include "tests/processor/ProcessorTestAccess.h"

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using PageKnob = Editor::PageKnob;
using SmallMacroKnob = Editor::SmallMacroKnob;

// Renders the whole knob, child labels and dial included, through the shared test helper.
juce::Image paintKnob(juce::Component& knob)
{
    return editortest::render(knob);
}

// The knob's own painting, without its labels.
juce::Image paintDial(juce::Component& knob)
{
    // Uses a transparent image of the knob's size. Calling paint directly draws only the knob's
    // own drawing and skips its child components, so the name and value labels do not enter the
    // comparison.
    juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::Graphics g(image);
    knob.paint(g);
    return image;
}
} // namespace

TEST(PageKnob, FormatsEveryValueStyle)
{
    struct Case
    {
        PageKnob::ValueStyle style;
        double value;
        const char* text;
    };
    // Numeric styles, worked: Percent rounds value * 100 to a whole with ties to even, so 0.125
    // gives 12.5 and then 12, but 0.135 gives 14. Semitones and Integer round the same way (1.5 to
    // +2, 2.5 to 2, 3.5 to 4), with a plus sign only above zero. Frequency switches to kHz at 1000
    // on the unrounded value, using two decimals below 10 kHz and one from there on; Time switches
    // likewise at one second. CentredPercent maps 0 to 1 onto -100% to +100%.
    const Case cases[] = {
        {PageKnob::Percent, 0.5, "50%"},
        {PageKnob::Percent, 0.125, "12%"}, // halves to even
        {PageKnob::Percent, 0.135, "14%"},
        {PageKnob::Percent, 1.5, "150%"},
        {PageKnob::Percent, -0.004, "0%"},
        {PageKnob::Semitones, 3.0, "+3 st"},
        {PageKnob::Semitones, 0.5, "0 st"},
        {PageKnob::Semitones, 1.5, "+2 st"},
        {PageKnob::Semitones, -2.5, "-2 st"},
        {PageKnob::Semitones, -0.4, "0 st"},
        {PageKnob::Semitones, -24.0, "-24 st"},
        {PageKnob::Cents, 12.34, "+12.3 ct"},
        {PageKnob::Cents, -7.06, "-7.1 ct"},
        {PageKnob::Cents, 0.0, "0.0 ct"},
        {PageKnob::Cents, -0.04, "0.0 ct"}, // rounds to zero from below: no sign
        {PageKnob::Frequency, 440.4, "440 Hz"},
        {PageKnob::Frequency, 20.0, "20 Hz"},
        {PageKnob::Frequency, 999.4, "999 Hz"},
        {PageKnob::Frequency, 999.6, "1000 Hz"}, // the unit follows the unrounded value
        {PageKnob::Frequency, 1000.0, "1.00 kHz"},
        {PageKnob::Frequency, 1500.0, "1.50 kHz"},
        {PageKnob::Frequency, 9999.9, "10.00 kHz"},
        {PageKnob::Frequency, 10000.0, "10.0 kHz"},
        {PageKnob::Frequency, 12000.0, "12.0 kHz"},
        {PageKnob::Frequency, 20000.0, "20.0 kHz"},
        {PageKnob::Time, 0.25, "250 ms"},
        {PageKnob::Time, 0.001, "1 ms"},
        {PageKnob::Time, 0.0125, "12 ms"},
        {PageKnob::Time, 0.99996, "1000 ms"},
        {PageKnob::Time, 1.0, "1.00 s"},
        {PageKnob::Time, 1.5, "1.50 s"},
        {PageKnob::Time, 45.0, "45.00 s"},
        {PageKnob::Integer, 2.5, "2"},
        {PageKnob::Integer, 3.5, "4"},
        {PageKnob::Integer, -0.2, "0"},
        {PageKnob::RateHz, 2.0, "2.000 Hz"},
        {PageKnob::RateHz, 0.001, "0.001 Hz"},
        {PageKnob::RateHz, 0.16, "0.160 Hz"},
        {PageKnob::RateHz, -0.0001, "0.000 Hz"},
        {PageKnob::ReverbType, 0.0, "ROOM"},
        {PageKnob::ReverbType, 2.0, "HALL"},
        {PageKnob::ReverbType, 5.0, "CLOUD"},
        {PageKnob::ReverbType, 7.0, "CLOUD"},
        {PageKnob::ReverbType, -1.0, "ROOM"},
        {PageKnob::DelayType, 2.0, "PING PONG"},
        {PageKnob::DelayType, 4.5, "DUB"},
        {PageKnob::DelayType, 9.0, "CLOUD"},
        {PageKnob::SyncDivision, 0.0, "FREE"},
        {PageKnob::SyncDivision, 5.0, "1/2T"},
        {PageKnob::SyncDivision, 11.0, "1/16T"},
        {PageKnob::SyncDivision, 12.0, "1/16T"},
        {PageKnob::ExciterType, 0.0, "SUB"},
        {PageKnob::ExciterType, 0.5, "GROWL"},
        {PageKnob::ExciterType, 1.0, "HYBRID"},
        {PageKnob::ExciterType, 1.4, "HYBRID"},
        {PageKnob::VariationIndex, 0.0, "VAR 1"},
        {PageKnob::VariationIndex, 1.0 / 12.0, "VAR 1"}, // 6v = 0.5
        {PageKnob::VariationIndex, 1.0, "VAR 7"},
        {PageKnob::ShapeIndex, 0.25, "SHAPE 3"}, // 6v = 1.5
        {PageKnob::ShapeIndex, -1.0, "SHAPE 1"},
        {PageKnob::StringMode, 0.5, "WIDE"},
        {PageKnob::StringMode, 1.0, "VESK"},
        {PageKnob::SignedPercent, -0.25, "-25%"},
        {PageKnob::SignedPercent, 0.25, "+25%"},
        {PageKnob::SignedPercent, 0.004, "0%"},
        {PageKnob::SignedPercent, -0.004, "0%"},
        {PageKnob::SignedPercent, 0.005, "0%"}, // 0.5 rounds to the even 0
        {PageKnob::SignedPercent, 1.0, "+100%"},
        {PageKnob::SignedPercent, -1.0, "-100%"},
        {PageKnob::CentredPercent, 0.75, "+50%"},
        {PageKnob::CentredPercent, 0.5, "0%"},
        {PageKnob::CentredPercent, 0.0, "-100%"},
        {PageKnob::CentredPercent, 1.0, "+100%"},
        {PageKnob::CentredPercent, 0.498, "0%"},
        {static_cast<PageKnob::ValueStyle>(16), 1.234, "1.23"},
        {static_cast<PageKnob::ValueStyle>(-1), -0.001, "0.00"},
    };
    // The enumerated styles clamp to their first or last name: ReverbType 7 shows CLOUD and -1
    // shows ROOM. The index styles show the tie-to-even rounding of 6 v plus one, so 0.25 gives
    // 1.5, which rounds to 2, shown as SHAPE 3. Any style outside the list falls back to two
    // decimals.
    for (const auto& c : cases)
    {
        // A freshly built knob per case, so no value or range from an earlier case can affect the
        // text.
        const PageKnob knob("Knob", juce::Colours::white, c.style);
        EXPECT_EQ(knob.formatValue(c.value), c.text)
            << "style " << static_cast<int>(c.style) << ", value " << c.value;
    }
}

TEST(PageKnob, LaysOutItsLabelsAndDialInBothLayouts)
{
    struct Case
    {
        const char* name;
        bool compact;
        int width, height;
        juce::Rectangle<int> nameArea, valueArea, sliderArea;
    };
    // The name label takes the top 16 rows and the value label the bottom 15, both full width, and
    // the slider sits 2 in from each side between them. Without compact layout the dial fills that
    // gap, giving 83 x 116 from y 18 at 87 x 151. Compact layout makes it square and centres it
    // across the width. The exact names Fine and Coarse get a shifted dial, while lower-case
    // coarse matches Attack. Tiny sizes clip the labels and collapse the slider to zero size.
    const Case cases[] = {
        {"Attack", false, 87, 151, {0, 0, 87, 16}, {0, 136, 87, 15}, {2, 18, 83, 116}},
        {"Attack", true, 87, 151, {0, 0, 87, 16}, {0, 136, 87, 15}, {2, 35, 83, 83}},
        {"Attack", true, 104, 192, {0, 0, 104, 16}, {0, 177, 104, 15}, {2, 46, 100, 100}},
        {"Attack", true, 120, 60, {0, 0, 120, 16}, {0, 45, 120, 15}, {47, 17, 27, 27}},
        {"Coarse", true, 87, 151, {0, 0, 87, 16}, {0, 136, 87, 15}, {2, 37, 83, 83}},
        {"Fine", false, 87, 151, {0, 0, 87, 16}, {0, 136, 87, 15}, {2, 23, 83, 111}},
        {"coarse", false, 87, 151, {0, 0, 87, 16}, {0, 136, 87, 15}, {2, 18, 83, 116}},
        {"Coarse", true, 40, 30, {0, 0, 40, 16}, {0, 21, 40, 9}, {20, 21, 0, 0}},
        {"Attack", false, 3, 10, {0, 0, 3, 10}, {0, 10, 3, 0}, {2, 12, 0, 0}},
        {"Attack", true, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " " + juce::String(c.width) + "x" + juce::String(c.height) +
                     (c.compact ? " compact" : ""));
        PageKnob knob(c.name, juce::Colours::white, PageKnob::Percent);
        knob.setCompactLayout(c.compact);
        knob.setSize(c.width, c.height);
        TalvaneVeskEditorTestAccess::Knob access(knob);
        EXPECT_EQ(access.nameLabel().getBounds(), c.nameArea);
        EXPECT_EQ(access.valueLabel().getBounds(), c.valueArea);
        EXPECT_EQ(knob.getSlider().getBounds(), c.sliderArea);
        editortest::render(knob); // any size paints without an assertion
    }
}

TEST(PageKnob, ValueLabelFollowsTheParameterBothWays)
{
    editortest::EditorOnProcessor fixture;
    PageKnob knob("Cutoff", juce::Colour(224, 228, 240), PageKnob::Frequency);
    knob.setSize(87, 151);
    TalvaneVeskEditorTestAccess::Knob access(knob);
    // The attachment links the slider to filter1Cutoff. It is declared after the knob, so it is
    // destroyed first, while the slider it refers to still exists.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment(fixture.processor->apvts, "filter1Cutoff",
                                                                    knob.getSlider());
    EXPECT_EQ(access.valueLabel().getText(), knob.formatValue(fixture.parameterValue("filter1Cutoff")));

    fixture.setParameter("filter1Cutoff", 1500.0f);
    // 1500 Hz must reach the label through the slider as 1.50 kHz.
    EXPECT_EQ(access.valueLabel().getText(), "1.50 kHz");

    auto* parameter = fixture.processor->apvts.getParameter("filter1Cutoff");
    editortest::GestureCounter gestures(*parameter);
    // Dragging down from y 60 to y 120 lowers the cutoff. One begin and one end show the drag
    // reaches the host as a single gesture.
    editortest::drag(knob.getSlider(), {40.0f, 60.0f}, {40.0f, 120.0f});
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    EXPECT_LT(fixture.parameterValue("filter1Cutoff"), 1500.0f);
    EXPECT_EQ(access.valueLabel().getText(), knob.formatValue(fixture.parameterValue("filter1Cutoff")));
}

TEST(KnobModulation, StoresAndRepaintsOnlyWhenTheAmountMovesEnough)
{
    PageKnob pageKnob("Amount", juce::Colours::white, PageKnob::Percent);
    SmallMacroKnob smallKnob("GLIDE", juce::Colours::white);
    pageKnob.setBounds(0, 0, 87, 151);
    smallKnob.setBounds(0, 0, 80, 100);

    struct Step
    {
        float pushed, stored;
        bool repaints;
    };
    // Worked steps: an amount is kept only when it moves far enough from the stored one. From 0, a
    // push of 0.0004 is dropped twice and 0.0005 is stored. Then 0.0009, only 0.0004 away, is
    // dropped, and 0.0011 is stored. Pushes are clamped to the range -1 to 1 first, so 1.2 after
    // 3.0 equals the stored 1 and neither stores nor repaints. A repaint happens exactly when the
    // stored value changes.
    const Step steps[] = {
        {0.0004f, 0.0f, false},   {0.0004f, 0.0f, false}, {0.0005f, 0.0005f, true}, {0.0009f, 0.0005f, false},
        {0.0011f, 0.0011f, true}, {3.0f, 1.0f, true},     {1.2f, 1.0f, false},      {-2.0f, -1.0f, true},
    };
    // A generic lambda runs the same steps on both knob types, each shown in its own desktop
    // window so that repaint requests get recorded.
    const auto run = [&steps](auto& knob)
    {
        editortest::ShowingOnDesktop window(knob);
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.pushed);
            window.peer().repainted.clear();
            knob.setModulationAmount(step.pushed);
            EXPECT_FLOAT_EQ(knob.getModulationAmount(), step.stored);
            EXPECT_EQ(!window.peer().repainted.isEmpty(), step.repaints);
        }
    };
    run(pageKnob);
    run(smallKnob);
}

TEST(KnobModulation, ArcsThatAreTooSmallAreNotDrawn)
{
    struct Case
    {
        float value, amount;
    };
    // Amounts of 0.003 either way, and amounts that the ends of the range cut to nothing.
    const Case invisible[] = {{0.5f, 0.003f}, {0.5f, -0.003f}, {1.0f, 0.4f}, {0.0f, -0.4f}, {0.999f, 0.2f}};
    PageKnob pageKnob("Amount", juce::Colour(164, 82, 104), PageKnob::Percent);
    SmallMacroKnob smallKnob("GLIDE", juce::Colour(180, 190, 216));
    pageKnob.setBounds(0, 0, 87, 151);
    pageKnob.setCompactLayout(true);
    smallKnob.setBounds(0, 0, 80, 100);

    for (juce::Component* knob :
         {static_cast<juce::Component*>(&pageKnob), static_cast<juce::Component*>(&smallKnob)})
    {
        // The Component pointer loses the knob's type, so the slider and the setter are chosen by
        // comparing addresses.
        auto& slider = knob == &pageKnob ? pageKnob.getSlider() : smallKnob.getSlider();
        const auto setAmount = [&](float amount)
        {
            if (knob == &pageKnob)
                pageKnob.setModulationAmount(amount);
            else
                smallKnob.setModulationAmount(amount);
        };
        for (const auto& c : invisible)
        {
            SCOPED_TRACE(juce::String(c.value) + " " + juce::String(c.amount));
            slider.setValue(c.value, juce::dontSendNotification);
            setAmount(0.0f);
            // Each case is compared with the same value left unmodulated, so only a drawn arc
            // could make the pictures differ.
            const auto plain = paintKnob(*knob);
            setAmount(c.amount);
            editortest::expectSamePicture(paintKnob(*knob), plain, "no-modulation-arc");
        }
        // A control case: at 0.5 an amount of 0.2 has room in the range and must change the
        // picture, which shows the checks above do not pass merely because arcs never draw.
        slider.setValue(0.5, juce::dontSendNotification);
        setAmount(0.0f);
        const auto plain = paintKnob(*knob);
        setAmount(0.2f);
        editortest::expectDifferentPicture(paintKnob(*knob), plain, "modulation-arc");
    }
}

TEST(KnobPainting, DisablingDimsAPageKnobAndLeavesASmallKnobAlone)
{
    // A stepped 0 to 5 slider at 2, with modulation and compact layout, so the disabled drawing
    // has a value, pointer and arc to dim.
    PageKnob reverbType("Type", juce::Colour(154, 72, 96), PageKnob::ReverbType);
    reverbType.getSlider().setRange(0.0, 5.0, 1.0);
    reverbType.getSlider().setValue(2.0, juce::dontSendNotification);
    reverbType.setModulationAmount(0.3f);
    reverbType.setBounds(0, 0, 114, 117);
    reverbType.setCompactLayout(true);
    const auto enabled = paintDial(reverbType);
    reverbType.setEnabled(false);
    editortest::expectDifferentPicture(paintDial(reverbType), enabled, "page-knob-disabled");

    SmallMacroKnob small("REVERB", juce::Colour(218, 224, 236));
    small.setBounds(0, 0, 72, 82);
    small.getSlider().setValue(0.68, juce::dontSendNotification);
    small.setModulationAmount(-0.2f);
    const auto smallEnabled = paintDial(small);
    // Disabling must leave the small knob's own drawing unchanged.
    small.setEnabled(false);
    editortest::expectSamePicture(paintDial(small), smallEnabled, "small-knob-disabled");
}

TEST(KnobPainting, PointerAndValueArcFollowTheValue)
{
    // A large compact knob: slider 200 x 200 at (2, 17), so s = 192 and the centre is (102, 117);
    // the value arc runs at radius 0.37 s = 71.04.
    PageKnob knob("Drive", juce::Colour(230, 60, 60), PageKnob::Percent);
    knob.setBounds(0, 0, 204, 233);
    knob.setCompactLayout(true);
    const juce::Point<float> centre{102.0f, 117.0f};
    // Degrees count clockwise from pointing right; adding 90 converts them to
    // getPointOnCircumference, whose zero points up. So 270 points straight up, 132 lower left and
    // 408 lower right.
    const auto at = [&](float degrees, float radius)
    { return centre.getPointOnCircumference(radius, juce::degreesToRadians(degrees + 90.0f)).roundToInt(); };
    const auto isArcRed = [](juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 110; };
    const auto isPointerWhite = [](juce::Colour c) { return c.getRed() > 150 && c.getGreen() > 150; };

    struct Case
    {
        double value;
        float pointerDegrees;
    };
    // Values 0, 0.5 and 1 point the dial at 132, 270 and 408 degrees, a sweep of 276 degrees with
    // the middle straight up.
    const Case cases[] = {{0.0, 132.0f}, {0.5, 270.0f}, {1.0, 408.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        knob.getSlider().setValue(c.value, juce::dontSendNotification);
        const auto image = paintKnob(knob);
        // The pointer is sampled at 0.15 s = 28.8 from the centre, where it must be white for
        // every value.
        const auto pointerTip = at(c.pointerDegrees, 0.15f * 192.0f);
        EXPECT_TRUE(isPointerWhite(image.getPixelAt(pointerTip.x, pointerTip.y)));
        // The arc starts at 132 degrees only when there is a value to show.
        const auto arcStart = at(140.0f, 71.04f);
        EXPECT_EQ(isArcRed(image.getPixelAt(arcStart.x, arcStart.y)), c.value > 0.0);
        // 400 degrees lies just short of the 408 end, so the arc reaches it only at full value.
        const auto arcEnd = at(400.0f, 71.04f);
        EXPECT_EQ(isArcRed(image.getPixelAt(arcEnd.x, arcEnd.y)), c.value == 1.0);
    }
}

TEST(SmallMacroKnob, LaysOutItsNameAndDial)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> sliderArea;
    };
    // The dial is a square below y 24 whose side is the smaller of width - 8 and height - 28,
    // centred across the width. So 80 x 100 gives 72 at x 4, 72 x 82 gives 54 at x 9, and 120 x 60
    // gives 32 at x 44. When either limit is not positive, the slider collapses to zero size.
    const Case cases[] = {
        {80, 100, {4, 24, 72, 72}}, {72, 82, {9, 24, 54, 54}}, {120, 60, {44, 24, 32, 32}},
        {40, 27, {20, 23, 0, 0}},   {7, 100, {3, 60, 0, 0}},   {0, 0, {0, 10, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        SmallMacroKnob knob("GLIDE", juce::Colours::white);
        // A component starts at 0 x 0, so sizing to 1 x 1 first makes the case's size a real
        // change and triggers the layout even for 0 x 0.
        knob.setSize(1, 1);
        knob.setSize(c.width, c.height);
        TalvaneVeskEditorTestAccess::Knob access(knob);
        EXPECT_EQ(access.nameLabel().getBounds(), juce::Rectangle<int>(0, 6, c.width, 16));
        EXPECT_EQ(knob.getSlider().getBounds(), c.sliderArea);
        editortest::render(knob);
    }
}

TEST(SmallMacroKnob, RingShadesFromTheLightenedColourThroughBrighterToCooler)
{
    const juce::Colour colour(92, 42, 62);
    SmallMacroKnob knob("WEIGHT", colour);
    TalvaneVeskEditorTestAccess::Knob access(knob);
    // The ring blends the colour 34% toward one fixed light colour at the start, uses the colour
    // brightened by 0.22 at half-way, and blends 40% toward another at the end. Each half
    // interpolates linearly. In the first half the blend is 2 t, so 47/96 gives 94/96.
    const auto start = colour.interpolatedWith(juce::Colour(198, 206, 228), 0.34f);
    const auto middle = colour.brighter(0.22f);
    const auto end = colour.interpolatedWith(juce::Colour(172, 188, 220), 0.4f);

    EXPECT_EQ(access.ringColourAt(0.0f), start);
    EXPECT_EQ(access.ringColourAt(0.5f), middle);
    EXPECT_EQ(access.ringColourAt(0.25f), start.interpolatedWith(middle, 0.5f));
    EXPECT_EQ(access.ringColourAt(0.75f), middle.interpolatedWith(end, 0.5f));
    // Piece 47 of 96 starts just before half-way: almost the brighter colour, still on its way there.
    EXPECT_EQ(access.ringColourAt(47.0f / 96.0f), start.interpolatedWith(middle, 94.0f / 96.0f));
}

// The dial beneath the modulation arc is drawn from a cached picture: after whatever changes a
// knob that has been shown, it looks exactly as a knob that never showed anything else, also when
// the value changes without a notification and under the window's scaling between whole pixels.
TEST(SmallMacroKnob, PictureFollowsValueModulationAndSize)
{
    struct Step
    {
        const char* name;
        double value;
        float amount;
        int width, height;
        float scale, x, y;
    };
    // Each step changes one thing from the one before: modulation, value, modulation sign, size, a
    // 0.75 scale with an offset that puts it between whole pixels, the value under that scale, and
    // finally a sub-pixel move.
    const Step steps[] = {
        {"first", 0.3, 0.0f, 80, 100, 1.0f, 0.0f, 0.0f},
        {"modulated", 0.3, 0.25f, 80, 100, 1.0f, 0.0f, 0.0f},
        {"value", 0.55, 0.25f, 80, 100, 1.0f, 0.0f, 0.0f},
        {"modulation back", 0.55, -0.4f, 80, 100, 1.0f, 0.0f, 0.0f},
        {"resized", 0.55, -0.4f, 72, 82, 1.0f, 0.0f, 0.0f},
        {"scaled", 0.55, -0.4f, 72, 82, 0.75f, 231.75f, 424.5f},
        {"value scaled", 0.9, -0.4f, 72, 82, 0.75f, 231.75f, 424.5f},
        {"moved", 0.9, -0.4f, 72, 82, 0.75f, 232.1f, 424.3f},
    };
    const juce::Colour colour(136, 58, 82);
    // The same call applies a step to the reused knob and to a fresh one and renders each window,
    // so a stale cached picture in the reused knob shows up as a difference.
    const auto show = [](juce::Component& window, SmallMacroKnob& knob, const Step& step)
    {
        window.setSize(300, 520);
        knob.setSize(step.width, step.height);
        knob.setTransform(juce::AffineTransform::scale(step.scale).translated(step.x, step.y));
        knob.getSlider().setValue(step.value, juce::dontSendNotification);
        knob.setModulationAmount(step.amount);
        // The knob is added only once, so the reused knob keeps its parent and whatever it cached
        // across all steps.
        if (knob.getParentComponent() == nullptr)
            window.addAndMakeVisible(knob);
        return editortest::render(window);
    };

    juce::Component window;
    SmallMacroKnob knob("SUSTAIN", colour);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        // A new window and knob per step serve as the reference, since they have only ever seen
        // this step's state.
        juce::Component freshWindow;
        SmallMacroKnob fresh("SUSTAIN", colour);
        editortest::expectSamePicture(show(window, knob, step), show(freshWindow, fresh, step),
                                      juce::String("small-knob-") + step.name);
    }
}

TEST(MainPageKnobs, EachKnobMovesItsOwnParameter)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    struct Case
    {
        const char* label;
        const char* parameterID;
        juce::uint8 red, green, blue;
    };
    // Labels, parameters and colours in the order smallKnob indexes them. The loop reads this
    // array smallKnobCount times, so both must agree in length.
    const Case cases[] = {
        {"GLIDE", "gestureBloomTime", 180, 190, 216},
        {"PUNCH", "mainDynamics", 170, 182, 210},
        {"WEIGHT", "mainDensity", 92, 42, 62},
        {"DEPTH", "mainSpread", 82, 104, 140},
        {"VESK", "mainTension", 116, 52, 76},
        {"BITE", "mainBrightness", 218, 224, 236},
        {"GROWL", "gestureHarmonicExcitation", 180, 190, 216},
        {"DECAY", "envAmpDecay", 172, 188, 220},
        {"SUSTAIN", "envAmpSustain", 136, 58, 82},
        {"RELEASE", "mainRelease", 172, 188, 220},
        {"WIDTH", "gestureWidth", 154, 72, 96},
        {"REVERB", "reverbAmount", 218, 224, 236},
        {"ATTACK", "mainAttack", 170, 182, 210},
    };
    for (int i = 0; i < Editor::smallKnobCount; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.label);
        auto& knob = access.smallKnob(i);
        TalvaneVeskEditorTestAccess::Knob knobAccess(knob);
        EXPECT_EQ(knobAccess.nameLabel().getText(), c.label);
        EXPECT_EQ(knobAccess.colour(), juce::Colour(c.red, c.green, c.blue));

        // The knob shows the parameter, and turning it moves that parameter alone.
        auto* parameter = fixture.processor->apvts.getParameter(c.parameterID);
        ASSERT_NE(parameter, nullptr);
        parameter->setValueNotifyingHost(0.2f);
        // A normalised host write of 0.2 must put the slider at 0.2 of its length, whatever the
        // parameter's range.
        EXPECT_NEAR(knob.getSlider().valueToProportionOfLength(knob.getSlider().getValue()), 0.2, 0.001);

        // Snapshot of every parameter's normalised value, so the check afterwards can show the
        // drag changed only this one.
        juce::Array<float> before;
        for (auto* p : fixture.processor->getParameters())
            before.add(p->getValue());
        editortest::GestureCounter gestures(*parameter);
        const auto middle = knob.getSlider().getLocalBounds().getCentre().toFloat();
        // Dragging 40 upward from the centre must raise the value above 0.25 within a single
        // gesture.
        editortest::drag(knob.getSlider(), middle, middle.translated(0.0f, -40.0f));
        EXPECT_GT(parameter->getValue(), 0.25f);
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_EQ(gestures.ends, 1);

        const auto parameters = fixture.processor->getParameters();
        for (int p = 0; p < parameters.size(); ++p)
        {
            if (parameters[p] != parameter)
            {
                ASSERT_EQ(parameters[p]->getValue(), before[p]) << parameters[p]->getName(64);
            }
        }
    }
}

TEST(MainPageKnobs, TheTimerFeedsModulationOnlyWhileTheMainPageShows)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    TalvaneVeskProcessorTestAccess processorAccess(*fixture.processor);
    const int glideTarget = fixture.processor->findMatrixTargetIndex("gestureBloomTime");
    const int reverbTarget = fixture.processor->findMatrixTargetIndex("reverbAmount");
    ASSERT_GT(glideTarget, 0);
    ASSERT_GT(reverbTarget, 0);

    // The editor's timer copies these processor amounts into the GLIDE knob (index 0) and the
    // REVERB knob (index 11). PUNCH, at index 1, has no amount set and must stay at 0.
    processorAccess.setModulationLedAmount(glideTarget, 0.4f);
    processorAccess.setModulationLedAmount(reverbTarget, -0.25f);
    access.timerTick();
    EXPECT_FLOAT_EQ(access.smallKnob(0).getModulationAmount(), 0.4f);
    EXPECT_FLOAT_EQ(access.smallKnob(11).getModulationAmount(), -0.25f);
    EXPECT_FLOAT_EQ(access.smallKnob(1).getModulationAmount(), 0.0f);

    // With the Fx page active, a tick must leave the knob at its old amount even though the
    // processor's amount has changed.
    access.tab(Editor::Fx).onClick();
    processorAccess.setModulationLedAmount(glideTarget, -0.6f);
    access.timerTick();
    EXPECT_FLOAT_EQ(access.smallKnob(0).getModulationAmount(), 0.4f);

    // Back on Main, the next tick picks up the amount set while the page was away.
    access.tab(Editor::Main).onClick();
    access.timerTick();
    EXPECT_FLOAT_EQ(access.smallKnob(0).getModulationAmount(), -0.6f);
}
