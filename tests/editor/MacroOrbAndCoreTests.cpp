/*
 * Tests the editor's three seven-position dials: the DEPTH orb writing "mainGesture", the FORCE
 * orb writing "mainField" and the vision core writing "mainVeskCore". The tests also cover
 * continuous orbs built outside an editor. Pointer tests turn a screen angle and radius into a
 * point with pointerAt and send a single mouseDown or a drag. Dial wraps each control with its
 * parameter and its value per position, so one table of shared cases runs against every dial.
 * Other tests pin the mode name and colour tables with clamped indices, hit areas, wheel stepping,
 * whole-position parameter values, repainting after value changes, and the core's phase and timer.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"

#include <cmath>

using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;

namespace
{
// Where a pointer at a screen angle (degrees clockwise from 3 o'clock) and a radius lies.
juce::Point<float> pointerAt(juce::Point<float> centre, float screenAngle, float radius)
{
    // Screen y grows downward, so angles run clockwise: 90 degrees gives (0, radius), straight
    // below the centre.
    const float angle = juce::degreesToRadians(screenAngle);
    return centre + juce::Point<float>(std::cos(angle), std::sin(angle)) * radius;
}

// The screen angle at which a raw position (0..6 along the scale) lies.
float angleOfRawPosition(float position)
{
    // The scale starts at 124 degrees and spans 292 over six steps of about 48.67. Position 3
    // gives 270 (straight up), and position 6 gives 416, which wraps to 56, leaving the bottom gap
    // between 56 and 124.
    return std::fmod(124.0f + position * 292.0f / 6.0f, 360.0f);
}

juce::MouseWheelDetails wheelDetails(float deltaX, float deltaY)
{
    // Not reversed, smooth or inertial, so only the two deltas vary between cases.
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

// One of the editor's three seven-position dials, with the parameter it writes: the orbs hold
// position / 6, the core the position itself.
struct Dial
{
    // Receives the mouse events; for the orbs this is the orb, not its slider.
    juce::Component& component;
    juce::Slider& slider;
    // Centre of the pointer geometry, in the coordinates of component.
    juce::Point<float> centre;
    const char* parameterID;
    float valuePerPosition;

    static Dial depthOrb(Access& access)
    {
        auto& orb = access.depthOrb();
        // The slider's bounds are in the orb's coordinates, so the centre is too; the core instead
        // uses its own local bounds.
        return {orb, orb.getSlider(), orb.getSlider().getBounds().toFloat().getCentre(), "mainGesture",
                1.0f / 6.0f};
    }
    static Dial forceOrb(Access& access)
    {
        auto& orb = access.forceOrb();
        return {orb, orb.getSlider(), orb.getSlider().getBounds().toFloat().getCentre(), "mainField",
                1.0f / 6.0f};
    }
    static Dial core(Access& access)
    {
        auto& core = access.visionCore();
        return {core, core.getSlider(), core.getLocalBounds().toFloat().getCentre(), "mainVeskCore", 1.0f};
    }

    int position(const editortest::EditorOnProcessor& fixture) const
    {
        // Divides and rounds, so 0.5 / (1 / 6) = 3.0 reads as position 3 despite float error.
        return juce::roundToInt(fixture.parameterValue(parameterID) / valuePerPosition);
    }
    void setPosition(const editortest::EditorOnProcessor& fixture, int position) const
    {
        // Position 4 writes about 0.667 to an orb's parameter and 4 to the core's.
        fixture.setParameter(parameterID, static_cast<float>(position) * valuePerPosition);
    }
};

// A start position, one mouseDown at the given angle and radius, and the position expected
// afterwards.
struct PointerCase
{
    int start;
    float screenAngle;
    float radius;
    int expected;
};

// What the orbs and the core do alike: the dead zone, the ends of the scale and the bottom gap,
// which snaps to the nearer end with 4 degrees of hysteresis for the end already held.
const PointerCase sharedPointerCases[] = {
    {3, angleOfRawPosition(0.0f), 11.5f, 3},
    {3, angleOfRawPosition(0.0f), 12.5f, 0},
    {3, 124.0f, 100.0f, 0},
    {3, 56.0f, 100.0f, 6},
    {3, 100.0f, 100.0f, 0},
    {3, 80.0f, 100.0f, 6},
    {0, 88.0f, 100.0f, 0},
    {0, 85.0f, 100.0f, 6},
    {6, 93.0f, 100.0f, 6},
    {6, 95.0f, 100.0f, 0},
    {1, 89.0f, 100.0f, 6},
    {5, 90.0f, 100.0f, 0},
};

// Runs the shared cases and then the dial's own cases, each from a freshly set start, with a
// single mouseDown and no drag.
void expectPointerCases(const editortest::EditorOnProcessor& fixture, const Dial& dial,
                        std::initializer_list<PointerCase> ownCases)
{
    // In the shared cases, radius 11.5 leaves the position alone while 12.5 moves it, so the dead
    // zone edge lies between them. In the gap, the midpoint 90 splits the ends, and the end
    // already held keeps 4 extra degrees: holding 0, 88 stays but 85 goes to 6; holding 6, 93
    // stays but 95 goes to 0. From 5, exactly 90 gives 0.
    std::vector<PointerCase> cases(std::begin(sharedPointerCases), std::end(sharedPointerCases));
    cases.insert(cases.end(), ownCases);
    for (const auto& c : cases)
    {
        dial.setPosition(fixture, c.start);
        // ASSERT ends the run if the start did not take, so a failure is never blamed on the
        // pointer.
        ASSERT_EQ(dial.position(fixture), c.start);
        const auto position = pointerAt(dial.centre, c.screenAngle, c.radius);
        dial.component.mouseDown(editortest::mouseEvent(dial.component, position, position));
        EXPECT_EQ(dial.position(fixture), c.expected) << dial.parameterID << " from " << c.start << " at "
                                                      << c.screenAngle << " degrees, radius " << c.radius;
    }
}
} // namespace

// Indices below 0 clamp to the first mode and above 6 to the last. Only the exact upper-case names
// are discrete; lowercase "depth" counts as another name and returns an empty name and the colour
// passed in.
TEST(MacroOrb, ModeNamesAndColoursFollowTheOrbsNameAndClampTheIndex)
{
    struct Case
    {
        const char* orbName;
        int index;
        const char* expectedName;
        juce::Colour expectedColour;
    };
    const Case cases[] = {
        {"DEPTH", -4, "Sub", {116, 138, 184}},
        {"DEPTH", 0, "Sub", {116, 138, 184}},
        {"DEPTH", 3, "Abyss", {84, 42, 70}},
        {"DEPTH", 5, "Vesk", {140, 62, 88}},
        {"DEPTH", 6, "Doom", {178, 74, 98}},
        {"DEPTH", 7, "Doom", {178, 74, 98}},
        {"FORCE", -1, "Soft", {132, 152, 194}},
        {"FORCE", 2, "Punch", {214, 164, 106}},
        {"FORCE", 4, "Growl", {132, 58, 86}},
        {"FORCE", 12, "Crush", {236, 82, 72}},
        {"GESTURE", 3, "Tremolo", {120, 52, 76}},
        {"GESTURE", 99, "Hybrid", {214, 220, 238}},
        {"FIELD", -7, "Narrow", {188, 198, 222}},
        {"FIELD", 5, "Void", {70, 38, 52}},
        // Any other name is a continuous orb: no mode names, and its own colour.
        {"depth", 2, "", {10, 20, 30}},
        {"MIX", 0, "", {10, 20, 30}},
    };
    for (const auto& c : cases)
    {
        Editor::MacroOrb orb(c.orbName, juce::Colour(10, 20, 30));
        EXPECT_EQ(orb.getDiscreteModeNameForIndex(c.index), c.expectedName) << c.orbName << " " << c.index;
        EXPECT_EQ(orb.getDiscreteModeColourForIndex(c.index), c.expectedColour)
            << c.orbName << " " << c.index;
    }
}

TEST(MacroOrb, OnlyTheCircleAroundTheBodyTakesTheMouse)
{
    // At 450 x 390 the dial square is 318 wide at (66, 36): centre (225, 195), body radius 145. A
    // discrete orb reaches 1.24 body radii (179.8 px), a continuous one 0.37 e + 56 (167.74 px).
    Editor::MacroOrb discrete("DEPTH", juce::Colour(132, 58, 82));
    Editor::MacroOrb continuous("MIX", juce::Colour(132, 58, 82));
    discrete.setSize(450, 390);
    continuous.setSize(450, 390);

    struct Case
    {
        Editor::MacroOrb* orb;
        int x, y;
        bool hits;
    };
    const Case cases[] = {
        {&discrete, 225, 195, true},  {&discrete, 404, 195, true},   {&discrete, 405, 195, false},
        {&discrete, 225, 16, true},   {&discrete, 225, 15, false},   {&discrete, 0, 0, false},
        {&discrete, 449, 389, false}, {&continuous, 392, 195, true}, {&continuous, 393, 195, false},
        {&continuous, 225, 28, true}, {&continuous, 225, 27, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.orb->hitTest(c.x, c.y), c.hits) << c.x << ", " << c.y;
}

TEST(MacroOrb, PointerSelectsModesWithDeadZoneHysteresisJumpAndGapSnap)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);
    // From 2, raw 2.70 stays and 2.80 moves, so the held mode reaches 0.76 steps each way. Raw
    // 3.40 lies 1.40 steps off, past 1.35, so it jumps to the nearest mode, 3; raw 3.60 jumps to
    // 4.
    expectPointerCases(fixture, Dial::depthOrb(access),
                       {
                           // Hysteresis of 0.76 steps on both sides of the held mode.
                           {2, angleOfRawPosition(2.70f), 100.0f, 2},
                           {2, angleOfRawPosition(2.80f), 100.0f, 3},
                           {2, angleOfRawPosition(1.30f), 100.0f, 2},
                           {2, angleOfRawPosition(1.20f), 100.0f, 1},
                           // Landing 1.35 steps or more away jumps to the nearest mode.
                           {2, angleOfRawPosition(3.40f), 100.0f, 3},
                           {2, angleOfRawPosition(3.60f), 100.0f, 4},
                           {0, angleOfRawPosition(5.90f), 100.0f, 6},
                           {6, angleOfRawPosition(0.40f), 100.0f, 0},
                       });
}

TEST(MacroOrb, PictureFollowsEveryValueChange)
{
    editortest::EditorOnProcessor fixture;
    auto& orb = Access(*fixture.editor).depthOrb();
    editortest::render(orb); // paints once at the old value

    // Whatever moves the value (the host, the pointer, the wheel), the next paint shows the new mode
    // exactly as an orb that never showed another one.
    const auto expectFreshPicture = [&orb](int mode, const juce::String& name)
    {
        // A new orb that has shown only the target mode, given the live orb's current bounds.
        Editor::MacroOrb fresh("DEPTH", juce::Colour(132, 58, 82));
        fresh.setBounds(orb.getBounds());
        // Value mode / 6, set synchronously, so the fresh orb holds it before rendering.
        fresh.getSlider().setValue(mode / 6.0, juce::sendNotificationSync);
        editortest::expectSamePicture(editortest::render(orb), editortest::render(fresh), name);
    };
    fixture.setParameter("mainGesture", 5.0f / 6.0f);
    expectFreshPicture(5, "orb-after-host");
    // From mode 5, three steps down gives 2.
    orb.stepDiscreteMode(-3);
    expectFreshPicture(2, "orb-after-step");
    // After a resize at unchanged mode 2, the live picture must still match a fresh orb at the new
    // bounds.
    orb.setSize(300, 300);
    expectFreshPicture(2, "orb-after-resize");
}

TEST(MacroOrbAndCore, ParameterOnlyEverHoldsTheSevenPositions)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);

    // Whole to within 1e-4 positions.
    const auto isWhole = [](float position) { return std::abs(position - std::round(position)) < 1.0e-4f; };
    for (const auto& dial : {Dial::depthOrb(access), Dial::forceOrb(access), Dial::core(access)})
    {
        // A drag that wanders round the whole dial, through the gap and across the dead zone.
        const auto start = pointerAt(dial.centre, 200.0f, 90.0f);
        dial.component.mouseDown(editortest::mouseEvent(dial.component, start, start));
        for (int step = 0; step < 720; ++step)
        {
            // 720 steps of 1.37 degrees wind about 2.7 turns. The radius cycles from 5 to 135
            // (step 20 gives 5 + 146 mod 130 = 21), so the drag crosses the dead zone and the gap
            // repeatedly.
            const float angle = 200.0f + 1.37f * static_cast<float>(step);
            const float radius = 5.0f + std::fmod(7.3f * static_cast<float>(step), 130.0f);
            const auto position = pointerAt(dial.centre, angle, radius);
            dial.component.mouseDrag(editortest::mouseEvent(dial.component, position, start, true));
            // ASSERT stops at the first fractional value, naming the dial and step.
            ASSERT_TRUE(isWhole(fixture.parameterValue(dial.parameterID) / dial.valuePerPosition))
                << dial.parameterID << " step " << step;
        }

        // A host value between positions lands on one, in the parameter and in the control.
        dial.setPosition(fixture, 0);
        // 2.3 positions (about 0.383 for an orb) must land on 2 in both the parameter and the
        // slider.
        fixture.setParameter(dial.parameterID, 2.3f * dial.valuePerPosition);
        EXPECT_EQ(dial.position(fixture), 2) << dial.parameterID;
        EXPECT_FLOAT_EQ(static_cast<float>(dial.slider.getValue()) / dial.valuePerPosition, 2.0f)
            << dial.parameterID;
    }
}

TEST(MacroOrbAndCore, WheelStepsOnePositionPerEventWithinTheEnds)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);

    struct Case
    {
        int start;
        float deltaX, deltaY;
        int expected;
    };
    // Any nonzero vertical delta steps exactly one position, even 8.0, but 0.00009 counts as none.
    // The ends hold, and positive deltas step up. When the horizontal delta is larger it decides
    // the direction: -0.4 gives 2.
    const Case cases[] = {
        {3, 0.0f, 0.05f, 4},    {3, 0.0f, 8.0f, 4},  {3, 0.0f, -0.05f, 2}, {3, 0.0f, 0.00009f, 3},
        {3, 0.00009f, 0.0f, 3}, {6, 0.0f, 1.0f, 6},  {0, 0.0f, -1.0f, 0},  {3, -0.4f, 0.1f, 2},
        {3, 0.4f, -0.1f, 4},    {3, 0.2f, -0.2f, 2}, // equal magnitudes: the vertical delta counts
    };
    for (const auto& dial : {Dial::forceOrb(access), Dial::core(access)})
        for (const auto& c : cases)
        {
            dial.setPosition(fixture, c.start);
            // Created after the start is set, so it counts only what the wheel writes.
            editortest::GestureCounter counter(*fixture.processor->apvts.getParameter(dial.parameterID));
            dial.component.mouseWheelMove(
                editortest::mouseEvent(dial.component, dial.centre, dial.centre, false, {}),
                wheelDetails(c.deltaX, c.deltaY));
            EXPECT_EQ(dial.position(fixture), c.expected)
                << dial.parameterID << " from " << c.start << " with " << c.deltaX << ", " << c.deltaY;
            // Nothing is written when the position would not change.
            EXPECT_EQ(counter.valueChanges, c.expected != c.start ? 1 : 0) << dial.parameterID;
        }
}

TEST(MacroOrb, ContinuousOrbFollowsThePointerAndIgnoresTheWheel)
{
    Editor::MacroOrb orb("MIX", juce::Colour(132, 58, 82));
    orb.setSize(450, 390);
    const auto centre = orb.getSlider().getBounds().toFloat().getCentre();

    struct Case
    {
        float screenAngle;
        double expectedValue;
    };
    // The scale maps linearly: 0 degrees is 236 of 292 degrees past the start, 236 / 292 = 0.808.
    // The gap angles 90 and 123 expect 1.
    const Case cases[] = {{124.0f, 0.0}, {270.0f, 0.5}, {56.0f, 1.0},
                          {90.0f, 1.0},  {123.0f, 1.0}, {0.0f, 0.808}};
    for (const auto& c : cases)
    {
        const auto position = pointerAt(centre, c.screenAngle, 100.0f);
        orb.mouseDown(editortest::mouseEvent(orb, position, position));
        EXPECT_NEAR(orb.getSlider().getValue(), c.expectedValue, 0.0015) << c.screenAngle;
    }

    // After the wheel the value must still be exactly 0.25.
    orb.getSlider().setValue(0.25, juce::sendNotificationSync);
    orb.mouseWheelMove(editortest::mouseEvent(orb, centre, centre, false, {}), wheelDetails(0.0f, 1.0f));
    EXPECT_DOUBLE_EQ(orb.getSlider().getValue(), 0.25);
}

TEST(VisionCore, CoreNamesAndColoursClampTheIndex)
{
    struct Case
    {
        int index;
        const char* name;
        juce::Colour colour;
    };
    // Index -3 clamps to 0 and 40 to 6.
    const Case cases[] = {
        {-3, "Sub Core", {116, 54, 78}}, {0, "Sub Core", {116, 54, 78}}, {1, "Dark Saw", {206, 220, 238}},
        {2, "Pulse", {156, 174, 208}},   {3, "Growl", {178, 190, 218}},  {4, "Ritual", {96, 46, 66}},
        {5, "Abyss", {70, 38, 52}},      {6, "Vesk", {220, 228, 240}},   {40, "Vesk", {220, 228, 240}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Editor::VisionCore::getModeName(c.index), c.name) << c.index;
        EXPECT_EQ(Editor::VisionCore::getModeColour(c.index), c.colour) << c.index;
    }
}

TEST(VisionCore, OnlyTheCoreAndAnEightPixelRimTakeTheMouse)
{
    // At 280 x 320 the core's centre is (140, 160) and its radius 128; the rim reaches 136.
    editortest::EditorOnProcessor fixture;
    auto& core = Access(*fixture.editor).visionCore();
    // Asserted first, so the hit geometry below rests on the 280 x 320 size.
    ASSERT_EQ(core.getBounds(), juce::Rectangle<int>(450, 30, 280, 320));

    // The rim edge at radius 136 gives 140 + 136 = 276 hit and 277 miss, 160 - 136 = 24 hit and 23
    // miss, and 140 - 136 = 4 hit and 3 miss.
    const std::tuple<int, int, bool> cases[] = {{140, 160, true}, {276, 160, true}, {277, 160, false},
                                                {140, 24, true},  {140, 23, false}, {4, 160, true},
                                                {3, 160, false},  {0, 0, false},    {279, 319, false}};
    for (const auto& [x, y, hits] : cases)
        EXPECT_EQ(core.hitTest(x, y), hits) << x << ", " << y;
}

TEST(VisionCore, PointerSelectsTheNearestCoreAndSnapsInTheGap)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);
    // No hysteresis between neighbours: the nearest position wins.
    expectPointerCases(fixture, Dial::core(access),
                       {
                           {3, angleOfRawPosition(3.45f), 100.0f, 3},
                           {3, angleOfRawPosition(3.55f), 100.0f, 4},
                           {3, angleOfRawPosition(2.45f), 100.0f, 2},
                           {0, angleOfRawPosition(5.8f), 100.0f, 6},
                       });
}

TEST(VisionCore, HostChangeUpdatesSliderAndLabelAtOnce)
{
    editortest::EditorOnProcessor fixture;
    auto& core = Access(*fixture.editor).visionCore();
    EXPECT_EQ(Access::titleLabel(core).getText(), "VESK CORE");

    // The core writes positions directly, and this order makes every write change the value. The
    // slider, label text and label colour (mode colour at alpha 0.94) must update before any timer
    // tick.
    for (const int position : {0, 6, 1, 5, 2, 4, 3})
    {
        fixture.setParameter("mainVeskCore", static_cast<float>(position));
        EXPECT_EQ(core.getSlider().getValue(), position);
        auto& label = Access::modeLabel(core);
        EXPECT_EQ(label.getText(), Editor::VisionCore::getModeName(position));
        EXPECT_EQ(label.findColour(juce::Label::textColourId),
                  Editor::VisionCore::getModeColour(position).withAlpha(0.94f));
    }
}

TEST(VisionCore, EffectAmountsColourTheCoreOnlyWhileTheirSwitchIsOn)
{
    editortest::EditorOnProcessor fixture;
    auto& core = Access(*fixture.editor).visionCore();

    const std::pair<const char*, const char*> effects[] = {{"chorus", "chorusAmount"},
                                                           {"upperWidthFx", "upperWidthFxAmount"},
                                                           {"dimension", "dimensionAmount"},
                                                           {"reverb", "reverbAmount"}};
    for (const auto& [switchID, amountID] : effects)
    {
        // Off first, then on: the amount must change the picture only while the switch is on.
        for (const auto& [on, name] : {std::make_pair(false, "off"), std::make_pair(true, "on")})
        {
            fixture.setParameter(switchID, on ? 1.0f : 0.0f);
            fixture.setParameter(amountID, 0.05f);
            const auto low = editortest::render(core);
            fixture.setParameter(amountID, 0.95f);
            const auto high = editortest::render(core);
            const auto pictureName = juce::String("core-") + amountID + "-" + name;
            if (on)
                editortest::expectDifferentPicture(low, high, pictureName);
            else
                editortest::expectSamePicture(low, high, pictureName);
        }
        // Switched off again, so the next effect starts with the others silent.
        fixture.setParameter(switchID, 0.0f);
    }
}

TEST(VisionCore, PhaseWrapsOnTheTickThatWouldPass32Pi)
{
    // Each tick adds 0.045, and the limit is 32 pi, about 100.531. 100.48 + 0.045 = 100.525 stays,
    // but 100.49 + 0.045 = 100.535 would pass, so the phase wraps to 0.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.045f}, {50.0f, 50.045f}, {100.48f, 100.525f}, {100.49f, 0.0f}, {100.53f, 0.0f}};
    for (const auto& [before, after] : cases)
        EXPECT_FLOAT_EQ(Editor::VisionCore::advancePhase(before), after) << before;

    // A whole cycle of ticks never lets the phase pass the limit.
    float phase = 0.0f;
    // 5000 ticks add up to 225, so the phase wraps at least twice.
    for (int tick = 0; tick < 5000; ++tick)
    {
        phase = Editor::VisionCore::advancePhase(phase);
        ASSERT_LE(phase, 100.53097f);
    }
}

TEST(VisionCore, TimerAnimatesTheCoreOnlyWhileTheMainPageShows)
{
    editortest::EditorOnProcessor fixture;
    editortest::ShowingOnDesktop window(*fixture.editor);
    auto& core = Access(*fixture.editor).visionCore();
    // Cast to Timer, so the test can call timerCallback directly instead of waiting.
    auto& timer = static_cast<juce::Timer&>(core);
    // The core's area in the window's coordinates, to match the peer's repainted region.
    const auto coreArea = window.getLocalArea(&core, core.getLocalBounds());

    for (const auto page : {Editor::Engine, Editor::Presets, Editor::Main})
    {
        fixture.editor->setActivePage(page);
        const float before = Access::phase(core);
        // Cleared just before the tick, so only the timer's repaint is seen.
        window.peer().repainted.clear();
        timer.timerCallback();
        if (page == Editor::Main)
        {
            EXPECT_FLOAT_EQ(Access::phase(core), before + 0.045f);
            EXPECT_TRUE(window.peer().repainted.containsRectangle(coreArea));
        }
        else
        {
            EXPECT_EQ(Access::phase(core), before) << page;
            EXPECT_TRUE(window.peer().repainted.isEmpty()) << page;
        }
    }
}
