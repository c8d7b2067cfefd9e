/*
 * Tests how the editor turns the performanceMode choice and the older cpuSaver switch into a mode,
 * how segment clicks write both parameters, and how the editor timer brings the main page in line
 * with automation. expectMainPageShowsMode is the shared check of what a mode looks like: the lit
 * segment, effect switches disabled in the saving modes, and reverb controls dimmed in mode 3. The
 * last test checks that the timer refreshes the small knobs' modulation indicators only while the
 * Main page is active.
 */
#include "editor/PerformanceMode.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"
#include "tests/processor/ProcessorTestAccess.h"

using Editor = TalvaneVeskAudioProcessorEditor;

namespace
{
// What the main page shows for a mode in force.
void expectMainPageShowsMode(TalvaneVeskEditorTestAccess& access, int mode)
{
    // Exactly one segment is toggled on and fully opaque; the rest sit at 0.72 alpha, compared
    // within alphaStep.
    for (int k = 0; k < Editor::performanceSegmentCount; ++k)
    {
        EXPECT_EQ(access.performanceSegment(k).getToggleState(), k == mode) << "segment " << k;
        EXPECT_NEAR(access.performanceSegment(k).getAlpha(), k == mode ? 1.0f : 0.72f, editortest::alphaStep)
            << "segment " << k;
    }

    // Modes 2 and 3 are the saving modes: the first three effect switches are disabled there and
    // drawn at 0.3.
    const bool saving = mode >= 2;
    for (int i = 0; i < 3; ++i) // CHORUS, WIDTH, DIMENSION
    {
        EXPECT_EQ(access.effectSwitch(i).isEnabled(), !saving) << access.effectSwitch(i).getButtonText();
        EXPECT_NEAR(access.effectSwitch(i).getAlpha(), saving ? 0.3f : 1.0f, editortest::alphaStep)
            << access.effectSwitch(i).getButtonText();
    }
    // The reverb switch and small knob 11 (reverbAmount in the list further down) stay enabled in
    // every mode; only mode 3 dims them to 0.68.
    const float reverbAlpha = mode == 3 ? 0.68f : 1.0f;
    EXPECT_TRUE(access.effectSwitch(3).isEnabled());
    EXPECT_NEAR(access.effectSwitch(3).getAlpha(), reverbAlpha, editortest::alphaStep);
    EXPECT_TRUE(access.smallKnob(11).isEnabled());
    EXPECT_NEAR(access.smallKnob(11).getAlpha(), reverbAlpha, editortest::alphaStep);
}
} // namespace

TEST(PerformanceMode, ModeInForceRoundsTheChoiceOrFallsBackOnTheOlderSwitch)
{
    struct Case
    {
        std::optional<float> performanceMode, cpuSaver;
        int mode;
    };
    // performanceMode wins whenever it is present: it is rounded (2.4 gives 2, 2.6 gives 3, 2.5
    // gives 2) and clamped, so -1 gives 0 even with cpuSaver on and 7 gives 3. Without it, a
    // cpuSaver of 0.5 or more maps to 2 and anything lower to 1; with neither, the mode is 1.
    const Case cases[] = {
        {2.4f, 0.0f, 2},         {2.6f, 0.0f, 3},         {2.5f, 1.0f, 2}, // halves to even
        {-1.0f, 1.0f, 0},        {7.0f, std::nullopt, 3}, {std::nullopt, 1.0f, 2},
        {std::nullopt, 0.5f, 2}, {std::nullopt, 0.4f, 1}, {std::nullopt, std::nullopt, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effectivePerformanceMode(c.performanceMode, c.cpuSaver), c.mode)
            << c.performanceMode.value_or(-99.0f) << ", " << c.cpuSaver.value_or(-99.0f);
}

TEST(PerformanceMode, SegmentClickWritesTheModeInOneGestureAndTheOlderSwitchWithoutOne)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    // Gesture begins and ends are counted per parameter, showing that only performanceMode is
    // written inside a gesture.
    editortest::GestureCounter modeGestures(*fixture.processor->apvts.getParameter("performanceMode"));
    editortest::GestureCounter saverGestures(*fixture.processor->apvts.getParameter("cpuSaver"));

    // A fresh editor on a processor in its default state.
    expectMainPageShowsMode(access, 1);

    // Down to the lowest mode, back up, and the lit segment clicked again.
    const int clicks[] = {3, 2, 0, 1, 1};
    int expectedGestures = 0;
    for (const int segment : clicks)
    {
        SCOPED_TRACE("segment " + juce::String(segment));
        access.performanceSegment(segment).onClick();
        // Clicking the lit segment 1 a second time still opens and closes a gesture, so the
        // expected count grows with every click.
        ++expectedGestures;

        EXPECT_EQ(fixture.parameterValue("performanceMode"), static_cast<float>(segment));
        // cpuSaver is written as 1 for segments 2 and 3 and 0 below, yet it never gets a gesture
        // begin or end.
        EXPECT_EQ(fixture.parameterValue("cpuSaver"), segment >= 2 ? 1.0f : 0.0f);
        EXPECT_EQ(modeGestures.begins, expectedGestures);
        EXPECT_EQ(modeGestures.ends, expectedGestures);
        EXPECT_EQ(saverGestures.begins + saverGestures.ends, 0);
        expectMainPageShowsMode(access, segment);
        // The Fx page follows the click at once, whether it shows or not.
        EXPECT_EQ(access.fxSwitch(0).isEnabled(), segment < 2);
    }
}

TEST(PerformanceMode, TimerPicksUpAutomationAndPresetLoadsNeverChangeTheMode)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    // Setting the parameter directly leaves the segments unchanged until a timer tick. The tick
    // shows the new mode but leaves cpuSaver at 0 rather than writing it to match.
    fixture.setParameter("performanceMode", 2.0f);
    expectMainPageShowsMode(access, 1);
    access.timerTick();
    expectMainPageShowsMode(access, 2);
    EXPECT_EQ(fixture.parameterValue("cpuSaver"), 0.0f);

    fixture.setParameter("performanceMode", 3.0f);
    // Loading factory preset 7 in mode 3 leaves performanceMode at 3, and the next tick still
    // shows mode 3.
    fixture.processor->loadFactoryPreset(7);
    access.timerTick();
    EXPECT_EQ(fixture.parameterValue("performanceMode"), 3.0f);
    expectMainPageShowsMode(access, 3);

    // While nothing changes, the ticks repaint nothing.
    editortest::ShowingOnDesktop window(*fixture.editor);
    // The first tick after the window appears may repaint, so its repaints are cleared. The second
    // tick, with nothing changed, must add no repainted area.
    access.timerTick();
    window.peer().repainted.clear();
    access.timerTick();
    EXPECT_TRUE(window.peer().repainted.isEmpty()) << window.peer().repainted.getBounds().toString();
}

TEST(PerformanceMode, TimerFeedsTheSmallKnobsIndicatorsOnlyWhileTheMainPageShows)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    TalvaneVeskProcessorTestAccess processorAccess(*fixture.processor);

    // GLIDE ... ATTACK, as the knobs are built.
    const char* const parameters[] = {"gestureBloomTime",
                                      "mainDynamics",
                                      "mainDensity",
                                      "mainSpread",
                                      "mainTension",
                                      "mainBrightness",
                                      "gestureHarmonicExcitation",
                                      "envAmpDecay",
                                      "envAmpSustain",
                                      "mainRelease",
                                      "gestureWidth",
                                      "reverbAmount",
                                      "mainAttack"};
    std::array<float, Editor::smallKnobCount> expected{};
    // Sets each knob's target LED through processor access and records what the knob should show:
    // the amount clamped to -1..1, or 0 when the parameter has no matrix target (index 0 or
    // below). With base 1, knob 0 gets 1.7 (shown as 1) and knob i gets 0.05 i - 0.3, so knob 1
    // shows -0.25, knob 6 shows 0 and knob 12 shows 0.3.
    auto feed = [&](float base)
    {
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const int target = fixture.processor->findMatrixTargetIndex(parameters[i]);
            const float amount = i == 0 ? base * 1.7f : base * (0.05f * static_cast<float>(i) - 0.3f);
            if (target > 0)
                processorAccess.setModulationLedAmount(target, amount);
            expected[i] = target > 0 ? juce::jlimit(-1.0f, 1.0f, amount) : 0.0f;
        }
    };

    feed(1.0f);
    fixture.editor->setActivePage(Editor::Engine);
    // On the Engine page the tick leaves every indicator at its initial 0.
    access.timerTick();
    for (int i = 0; i < Editor::smallKnobCount; ++i)
        EXPECT_EQ(access.smallKnob(i).getModulationAmount(), 0.0f) << parameters[i];

    fixture.editor->setActivePage(Editor::Main);
    access.timerTick();
    for (int i = 0; i < Editor::smallKnobCount; ++i)
        EXPECT_FLOAT_EQ(access.smallKnob(i).getModulationAmount(), expected[static_cast<std::size_t>(i)])
            << parameters[i];
    // Knob 0 was fed 1.7, so reading exactly 1 confirms the clamp.
    EXPECT_EQ(access.smallKnob(0).getModulationAmount(), 1.0f);

    // Away from Main the knobs keep what they last showed.
    const auto shown = expected;
    feed(-1.0f);
    fixture.editor->setActivePage(Editor::Fx);
    access.timerTick();
    for (int i = 0; i < Editor::smallKnobCount; ++i)
        EXPECT_FLOAT_EQ(access.smallKnob(i).getModulationAmount(), shown[static_cast<std::size_t>(i)])
            << parameters[i];
}
