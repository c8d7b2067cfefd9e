/*
 * Checks the editor's engine page: that its five panels and every knob sit at fixed design
 * coordinates, that each knob and its host parameter follow each other both ways, and that the
 * pure display maths (display rectangles, activity strip, contact point, value reading with
 * fallbacks) gives known numbers. It also checks that the page's timer feeds clamped modulation
 * indicators and repaints only the moving areas while shown, and that painting through the
 * still-part caches matches painting directly. paintPageAt renders the page at a chosen Moment
 * into a cleared image, and changesBetween sorts the pixels that differ between two such images
 * into per-display counts and an outside count. Most tests build an EditorOnProcessor fixture and
 * reach private state through the editor and processor test-access classes.
 */
#include "editor/pages/EngineDisplayMaths.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"
#include "tests/processor/ProcessorTestAccess.h"

using Editor = TalvaneVeskAudioProcessorEditor;
using namespace enginedisplay;

namespace
{
// One row of the expected layout. The tests index knobPlacements by Knob value as well as by knob
// number, so row i must describe knob i and the rows must keep the knob order.
struct KnobPlacement
{
    // Compared with the name the knob reports, and used as the trace label when a row fails.
    const char* label;
    // Used to set and read the host parameter, and to find the knob's modulation-matrix target.
    const char* parameterID;
    // The panel whose bounds must wholly contain the knob's bounds.
    Panel panel;
    // Page-local bounds, compared exactly with the knob's getBounds().
    juce::Rectangle<int> bounds;
};

// Page coordinates at the size the editor gives every page.
const KnobPlacement knobPlacements[] = {
    {"Sub Level", "subWeight", subCore, {30, 152, 104, 192}},
    {"Sub Motion", "subMotion", subCore, {139, 152, 104, 192}},
    {"Phase Focus", "gestureContactPosition", subCore, {248, 152, 104, 192}},
    {"Low Grit", "gestureRosin", forceOsc, {100, 500, 65, 192}},
    {"Sub Drive", "gestureFriction", subCore, {357, 152, 104, 192}},
    {"Edge Noise", "edgeNoise", forceOsc, {170, 500, 65, 192}},
    {"Punch Hit", "gestureAttackTransient", forceOsc, {30, 500, 65, 192}},
    {"Glide", "gestureBloomTime", punchMono, {415, 500, 65, 192}},
    {"Low Swell", "gestureSwellDepth", punchMono, {485, 500, 65, 192}},
    {"Pulse Rate", "gestureTremoloRate", punchMono, {555, 500, 65, 192}},
    {"Pulse Depth", "gestureTremoloDepth", punchMono, {625, 500, 65, 192}},
    {"Pulse Shape", "gesturePulseShape", forceOsc, {240, 500, 65, 192}},
    {"Vesk Growl", "gestureScrape", veskOsc, {608, 152, 104, 192}},
    {"Vesk Harm", "gestureHarmonicExcitation", veskOsc, {717, 152, 104, 192}},
    {"Vesk Edge", "gestureEdge", veskOsc, {826, 152, 104, 192}},
    {"Texture", "gestureGrain", veskOsc, {935, 152, 104, 192}},
    {"Low Body", "gestureBodySend", subCore, {466, 152, 104, 192}},
    {"Damping", "gestureDamping", veskOsc, {1044, 152, 104, 192}},
    {"Retrigger", "gestureRetrigger", punchMono, {695, 500, 65, 192}},
    {"Phase Life", "gestureHumanize", mixDrive, {1064, 500, 83, 192}},
    {"Bass Mass", "gestureWeight", mixDrive, {800, 500, 83, 192}},
    {"Upper Width", "gestureWidth", mixDrive, {888, 500, 83, 192}},
    {"Bass Move", "gestureMotion", mixDrive, {976, 500, 83, 192}},
    {"Vel Punch", "gestureVelocity", forceOsc, {310, 500, 65, 192}},
};

// Expected panel bounds, indexed by panel number: two 566 px panels across the top and three of
// 373, 373 and 374 px below, each 336 px tall with 12 px gaps. For example, 18 + 566 + 12 = 596
// for the second panel's x, and 18 + 336 + 12 = 366 for the lower row's y.
const juce::Rectangle<int> designPanels[] = {
    {18, 18, 566, 336}, {596, 18, 566, 336}, {18, 366, 373, 336}, {403, 366, 373, 336}, {788, 366, 374, 336}};

juce::Image paintPageAt(TalvaneVeskEditorTestAccess& access, Moment moment)
{
    // The true argument clears the image, so every pixel the page leaves alone stays transparent
    // and two paints can be compared pixel by pixel.
    juce::Image image(juce::Image::ARGB, Editor::designWidth, Editor::mainAreaHeight, true);
    juce::Graphics g(image);
    access.paintGesturePageAt(g, moment);
    return image;
}

// Counts the pixels that differ between two pictures: inside the given rectangles and elsewhere.
struct PixelChanges
{
    // Changed-pixel counts, one per rectangle, in the same order as the areas passed in.
    std::array<int, panelCount> inside{};
    int outside = 0;
};

// Walks every pixel of a at the same position in b, so b must be at least as large as a. A
// differing pixel is counted once only: in the first area that contains it, or as outside if no
// area does. Overlapping areas therefore never count a pixel twice.
PixelChanges changesBetween(const juce::Image& a, const juce::Image& b,
                            const std::array<juce::Rectangle<int>, panelCount>& areas)
{
    PixelChanges changes;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (da.getPixelColour(x, y) == db.getPixelColour(x, y))
                continue;
            bool counted = false;
            // The !counted condition stops the search at the first containing area.
            for (std::size_t i = 0; i < areas.size() && !counted; ++i)
                if (areas[i].contains(x, y))
                {
                    ++changes.inside[i];
                    counted = true;
                }
            if (!counted)
                ++changes.outside;
        }
    return changes;
}
} // namespace

// Checks the layout against the design tables, then takes each knob in turn and checks its name,
// bounds, containing panel and its link to the host parameter in both directions.
TEST(EnginePage, PanelsAndKnobsSitWhereTheLayoutPutsThemAndKnobsDriveTheirParameters)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    for (int panel = 0; panel < panelCount; ++panel)
        EXPECT_EQ(access.gesturePanelBounds(panel), designPanels[panel]) << panelSpecs[panel].title;

    // ASSERT rather than EXPECT, so the loop below never reads past the end of knobPlacements when
    // the editor has more knobs than the table.
    ASSERT_EQ(std::size(knobPlacements), static_cast<std::size_t>(knobCount));
    for (int i = 0; i < knobCount; ++i)
    {
        const auto& expected = knobPlacements[i];
        SCOPED_TRACE(expected.label);
        auto& knob = access.gestureKnob(i);
        EXPECT_EQ(TalvaneVeskEditorTestAccess::knobName(knob), expected.label);
        EXPECT_EQ(knob.getBounds(), expected.bounds);
        EXPECT_TRUE(access.gesturePanelBounds(expected.panel).contains(knob.getBounds()));

        // Each knob gets its own value: 0.10 for knob 0, rising by 0.03 to 0.79 for knob 23. None
        // equals the 0.777 written just before, so a slider that kept a stale value fails.
        const float fromHost = 0.1f + 0.03f * static_cast<float>(i);
        fixture.setParameter(expected.parameterID, fromHost);
        EXPECT_NEAR(knob.getSlider().getValue(), fromHost, 1.0e-6);

        // A synchronous notification makes the slider's listener write the parameter before the
        // next line reads it back.
        knob.getSlider().setValue(0.777, juce::sendNotificationSync);
        EXPECT_NEAR(fixture.parameterValue(expected.parameterID), 0.777f, 1.0e-6f);
    }
}

// readKnobValues asks a reader for each knob's value and passes it that knob's fallback. A reader
// that always returns the fallback stands for a processor with no parameters, so the result holds
// exactly the fallbacks.
TEST(EnginePage, DisplaysReadRawValuesAndFallBackWhereAParameterIsMissing)
{
    const auto missing = readKnobValues([](Knob, float fallback) { return fallback; });
    // Where the fallback and the layout default part, the display sits mid-way.
    const std::pair<Knob, float> fallbacks[] = {{lowBody, 0.5f},   {damping, 0.5f},   {upperWidth, 0.5f},
                                                {velPunch, 0.5f},  {subLevel, 0.34f}, {glide, 0.45f},
                                                {subMotion, 0.0f}, {veskHarm, 0.5f}};
    // The structured binding gives a Knob, which indexes both the result array and knobPlacements.
    for (const auto& [knob, fallback] : fallbacks)
        EXPECT_EQ(missing[static_cast<std::size_t>(knob)], fallback) << knobPlacements[knob].label;

    editortest::EditorOnProcessor fixture;
    // Two parameters are moved away from their defaults so the present-parameter read can be told
    // apart from a fallback.
    fixture.setParameter("gestureBodySend", 0.9f);
    fixture.setParameter("gestureWidth", 0.25f);
    // The reader looks the knob's parameter up by id on the processor and returns the fallback
    // only when the lookup fails.
    const auto present = readKnobValues(
        [&fixture](Knob knob, float fallback)
        { return fixture.processor->readParameter(knobPlacements[knob].parameterID, fallback); });
    EXPECT_FLOAT_EQ(present[lowBody], 0.9f);
    EXPECT_FLOAT_EQ(present[upperWidth], 0.25f);
}

// Paints the page twice with only the clock or only the activity changed. Every display must
// change somewhere, and no pixel outside the displays may change.
TEST(EnginePage, DisplaysMoveWithTheClockAloneAndPaintNothingOutsideThemselves)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    // One comparison area per panel: the display rectangle rounded to whole pixels and grown by 1
    // px on each side.
    std::array<juce::Rectangle<int>, panelCount> displays;
    for (int panel = 0; panel < panelCount; ++panel)
        // The frame's outline straddles the display's edge by half its 1.1 px width.
        displays[static_cast<std::size_t>(panel)] =
            displayBounds(access.gesturePanelBounds(panel)).toNearestInt().expanded(1);

    // Silence at the output: only the clock moves the pictures. The second pair is a month after
    // start-up, where a clock kept in float seconds could no longer tell the two moments apart.
    const std::pair<Moment, Moment> frames[] = {
        {{12.0, 0.0f}, {12.1, 0.0f}},
        {{30.0 * 86400.0, 0.0f}, {30.0 * 86400.0 + 0.1, 0.0f}},
        {{12.0, 0.0f}, {12.0, 1.0f}},
    };
    for (const auto& [first, second] : frames)
    {
        // The trace names both moments, so a failure shows which pair of frames broke.
        SCOPED_TRACE("at " + juce::String(first.seconds) + " s, activity " + juce::String(first.activity) +
                     " against " + juce::String(second.seconds) + " s, activity " +
                     juce::String(second.activity));
        const auto before = paintPageAt(access, first);
        const auto after = paintPageAt(access, second);
        const auto changes = changesBetween(before, after, displays);
        for (int panel = 0; panel < panelCount; ++panel)
            EXPECT_GT(changes.inside[static_cast<std::size_t>(panel)], 0) << panelSpecs[panel].title;
        EXPECT_EQ(changes.outside, 0);
        // HasFailure reports any failure so far in the test, so once one pair has failed, each
        // later pair also writes its pictures under the same two names.
        if (::testing::Test::HasFailure())
        {
            editortest::writePng(before, "engine-page-before");
            editortest::writePng(after, "engine-page-after");
        }
    }
}

// Worked numbers for displayBounds: at the design sizes the display is inset 16 px at each side
// and starts 48 px below the panel top, with a height of 84 px. For example, 18 + 16 = 34, 566 -
// 32 = 534 and 18 + 48 = 66. A panel 33 by 62 px leaves a 1 by 1 px display; one pixel less in
// either direction leaves an empty rectangle, and so does an empty panel.
TEST(EnginePage, DisplayRectanglesFollowThePanelsAndVanishWhenThereIsNoRoom)
{
    struct Case
    {
        juce::Rectangle<int> panel;
        juce::Rectangle<float> display;
    };
    const Case cases[] = {
        {{18, 18, 566, 336}, {34, 66, 534, 84}},
        {{788, 366, 374, 336}, {804, 414, 342, 84}},
        // Just room for a display, too narrow, too low, and the rectangles before the first layout.
        {{0, 0, 33, 62}, {16, 48, 1, 1}},
        {{0, 0, 32, 200}, {}},
        {{0, 0, 200, 61}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayBounds(c.panel), c.display) << c.panel.toString();

    // At the design size every display ends 2 px above its knob row.
    for (const auto& panel : designPanels)
        EXPECT_EQ(displayBounds(panel).getBottom() + 2.0f,
                  static_cast<float>(knobBounds(panel, 5, 0).getY()));
}

// Checks the activity strip and the contact point at one moment. Activity 0 and 1 should swing the
// strip by 0.35 and 1.55 px. Phase focus 0 and 1 should place the point 8% and 92% across the
// inner area: 50 + 32 = 82 and 50 + 368 = 418. The radius should be 2 px at rest, 2.9 with full
// activity and 5.2 with full focus.
TEST(EnginePage, ActivityAndPhaseFocusShapeTheStripAndTheContactPoint)
{
    // The band's centre line is at y 100 + 7 / 2 = 103.5, and the swing is measured from it.
    const juce::Rectangle<float> band(0.0f, 100.0f, 500.0f, 7.0f);
    const juce::Rectangle<float> inner(50.0f, 20.0f, 400.0f, 54.0f);
    struct Case
    {
        float activity, focus;
        float stripSwing, contactX, contactRadius;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.35f, 50.0f + 0.08f * 400.0f, 2.0f},
        {1.0f, 0.0f, 1.55f, 50.0f + 0.08f * 400.0f, 2.9f},
        {0.0f, 1.0f, 0.35f, 50.0f + 0.92f * 400.0f, 5.2f},
    };
    for (const auto& c : cases)
    {
        const Moment moment{3.0, c.activity};
        const ActivityWave strip(band, moment);
        float swing = 0.0f;
        // Samples the strip at 1001 evenly spaced fractions from 0 to 1 inclusive and keeps the
        // largest distance from the centre line. The 0.01 tolerance covers peaks that fall between
        // samples.
        for (int i = 0; i <= 1000; ++i)
            swing = juce::jmax(swing, std::abs(strip.y(static_cast<float>(i) / 1000.0f) - band.getCentreY()));
        EXPECT_NEAR(swing, c.stripSwing, 0.01f);

        const auto contact = contactPoint(inner, c.focus, moment);
        EXPECT_FLOAT_EQ(contact.centre.x, c.contactX);
        EXPECT_FLOAT_EQ(contact.radius, c.contactRadius);
    }
}

TEST(EnginePage, TimerFeedsClampedIndicatorsAndRepaintsTheDisplaysOnlyWhileThePageShows)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    TalvaneVeskProcessorTestAccess processorAccess(*fixture.processor);
    auto& page = access.gesturePage();
    // The page is a juce::Timer. Calling timerCallback directly runs one tick at once, without a
    // message loop.
    auto& pageTimer = static_cast<juce::Timer&>(page);

    // The amounts lie above, inside and below -1..1; shown holds what each knob should display
    // after clamping: 1.7 becomes 1, -0.4 stays, -3 becomes -1.
    const std::pair<Knob, float> indicators[] = {{subLevel, 1.7f}, {veskHarm, -0.4f}, {velPunch, -3.0f}};
    const float shown[] = {1.0f, -0.4f, -1.0f};
    // Writes each indicator's LED amount at the matrix target of its knob's parameter. A nonzero
    // override writes that one value to all three in place of their own amounts. The test requires
    // each target index to be above 0.
    auto publish = [&](float override)
    {
        for (const auto& [knob, amount] : indicators)
        {
            const int target = fixture.processor->findMatrixTargetIndex(knobPlacements[knob].parameterID);
            ASSERT_GT(target, 0) << knobPlacements[knob].parameterID;
            processorAccess.setModulationLedAmount(target, override != 0.0f ? override : amount);
        }
    };
    publish(0.0f);

    // Built, but not on a window yet.
    fixture.editor->setActivePage(Editor::Engine);
    // The page is active but not on a window, so the tick must leave every indicator at 0.
    pageTimer.timerCallback();
    for (const auto& [knob, amount] : indicators)
        EXPECT_EQ(access.gestureKnob(knob).getModulationAmount(), 0.0f);

    // The page is put on a desktop window whose peer records the areas it is asked to repaint. The
    // record is cleared so that only this tick's requests are checked.
    editortest::ShowingOnDesktop window(*fixture.editor);
    ASSERT_TRUE(page.isShowing());
    window.peer().repainted.clear();
    pageTimer.timerCallback();
    for (std::size_t i = 0; i < std::size(indicators); ++i)
        EXPECT_EQ(access.gestureKnob(indicators[i].first).getModulationAmount(), shown[i]);

    // What moves is repainted: the five displays (the frame's outline straddles each edge), and the
    // knobs whose indicators moved. Nothing else of the page.
    juce::RectangleList<int> expected;
    // Display areas are converted from page-local to screen coordinates, to match the screen
    // bounds of the knobs and the rectangles the peer records.
    for (int panel = 0; panel < panelCount; ++panel)
        expected.add(page.localAreaToGlobal(
            displayBounds(access.gesturePanelBounds(panel)).toNearestInt().expanded(1)));
    for (const auto& [knob, amount] : indicators)
        expected.add(access.gestureKnob(knob).getScreenBounds());
    const auto repainted = window.peer().repainted;
    // Containment is checked both ways: nothing outside the expected areas was repainted, and
    // every expected area was.
    for (const auto& area : repainted)
        EXPECT_TRUE(expected.containsRectangle(area)) << area.toString();
    for (const auto& area : expected)
        EXPECT_TRUE(repainted.containsRectangle(area)) << area.toString();

    // Another tab: the knobs keep what they last showed and nothing is repainted.
    fixture.editor->setActivePage(Editor::Main);
    publish(0.2f);
    window.peer().repainted.clear();
    pageTimer.timerCallback();
    for (std::size_t i = 0; i < std::size(indicators); ++i)
        EXPECT_EQ(access.gestureKnob(indicators[i].first).getModulationAmount(), shown[i]);
    EXPECT_TRUE(window.peer().repainted.isEmpty());
}

// Paints the page with the still-part caches off and then on, at several scales, activities and
// energy settings. For each case the two pictures must agree to within a few steps per channel.
TEST(EnginePage, PaintingFromTheCachesMatchesPaintingDirectly)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    fixture.setParameter("gestureFriction", 0.8f);
    // The VESK OSC display's energy, which tints its body, from 0 to 1.
    const auto setVeskEnergy = [&fixture](float value)
    {
        for (const char* id : {"gestureScrape", "gestureHarmonicExcitation", "gestureEdge", "gestureGrain"})
            fixture.setParameter(id, value);
    };

    // Sets the caching flag first, so the flag decides which path the following paint takes. The
    // image is sized by the scale and the graphics context is scaled to match. An opaque
    // background is filled first so both paths composite onto the same colour.
    const auto paintAt = [&access](float scale, Moment moment, bool cached)
    {
        access.gestureCachesStillParts() = cached;
        juce::Image image(juce::Image::ARGB, juce::roundToInt(Editor::designWidth * scale),
                          juce::roundToInt(Editor::mainAreaHeight * scale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.fillAll(juce::Colour(8, 10, 15));
        access.paintGesturePageAt(g, moment);
        return image;
    };

    // Silence, a part and the whole of the activity, and a knob turned between frames (so a display's
    // energy, and with it its body, changes), at the screen's own pixels; a part of the activity and
    // the turned knob at twice and half as many.
    struct Case
    {
        float scale;
        Moment moment;
        float veskEnergy;
    };
    // Energy switches from 0 to 1 and back between consecutive cases, so a cached body must follow
    // a change made between frames.
    const Case cases[] = {{1.0f, {12.0, 0.0f}, 0.0f},   {1.0f, {12.04, 0.37f}, 0.0f},
                          {1.0f, {12.08, 1.0f}, 0.0f},  {1.0f, {12.12, 0.37f}, 1.0f},
                          {2.0f, {12.04, 0.37f}, 0.0f}, {2.0f, {12.12, 0.37f}, 1.0f},
                          {0.5f, {12.04, 0.37f}, 0.0f}, {0.5f, {12.12, 0.37f}, 1.0f}};
    for (const auto& c : cases)
    {
        setVeskEnergy(c.veskEnergy);
        const auto name = "engine-cache-" + juce::String(c.scale) + "-" + juce::String(c.moment.activity) +
                          "-" + juce::String(c.veskEnergy);
        SCOPED_TRACE(name);
        // Direct painting runs first and cached painting second, both at the same moment and
        // energy.
        const auto direct = paintAt(c.scale, c.moment, false);
        const auto cached = paintAt(c.scale, c.moment, true);
        const int difference = editortest::largestChannelDifference(direct, cached);
        // Only the rounding of compositing through the caches: a step or two of 255, and one more
        // between the ends of the activity, where the body is mixed from its pictures at 0 and 1.
        const int tolerance = c.moment.activity == 0.0f || c.moment.activity == 1.0f ? 2 : 3;
        EXPECT_LE(difference, tolerance);
        if (difference > tolerance)
        {
            editortest::writePng(direct, name + "-direct");
            editortest::writePng(cached, name + "-cached");
        }
    }
    // Leaves the page painting through its caches after the test.
    access.gestureCachesStillParts() = true;
}
