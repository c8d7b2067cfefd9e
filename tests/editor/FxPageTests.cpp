/*
 * Checks the effects page through the full editor on a processor: where the six module panels,
 * their switches and the knobs sit, which parameter each control follows and in which direction,
 * and how knob values read as text. It also covers how the performance mode parameter disables or
 * dims controls, and what the page's timer does. The knobPlacements and modulePlacements tables
 * hold the expected layout and bindings in binding order. Tests index them with the same numbers
 * they pass to the test-access getters, so a reordering on the page must be mirrored in the
 * tables.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"
#include "tests/processor/ProcessorTestAccess.h"

using Editor = TalvaneVeskAudioProcessorEditor;

namespace
{
// One row per knob: the label it shows, the parameter it follows, a value to set and the bounds it
// should have.
struct KnobPlacement
{
    const char* label;
    const char* parameterID;
    float hostValue; // a value inside the parameter's own range
    juce::Rectangle<int> bounds;
};

// In the order the knobs are bound; page coordinates at the size the editor gives every page.
const KnobPlacement knobPlacements[Editor::FxPage::knobCount] = {
    {"Amount", "chorusAmount", 0.3f, {30, 82, 173, 117}},
    {"Rate", "chorusRate", 0.9f, {207, 82, 173, 117}},
    {"Depth", "chorusDepth", 0.3f, {30, 203, 173, 118}},
    {"Mix", "chorusMix", 0.3f, {207, 203, 173, 118}},
    {"Amount", "upperWidthFxAmount", 0.3f, {414, 82, 114, 117}},
    {"Rate", "upperWidthFxRate", 0.9f, {532, 82, 114, 117}},
    {"Depth", "upperWidthFxDepth", 0.3f, {650, 82, 114, 117}},
    {"Spread", "upperWidthFxSpread", 0.3f, {414, 203, 173, 118}},
    {"Mix", "upperWidthFxMix", 0.3f, {591, 203, 173, 118}},
    {"Amount", "dimensionAmount", 0.3f, {798, 82, 114, 117}},
    {"Rate", "dimensionRate", 0.9f, {916, 82, 114, 117}},
    {"Depth", "dimensionDepth", 0.3f, {1034, 82, 116, 117}},
    {"Spread", "dimensionSpread", 0.3f, {798, 203, 114, 118}},
    {"Tone", "dimensionTone", 0.3f, {916, 203, 114, 118}},
    {"Mix", "dimensionMix", 0.3f, {1034, 203, 116, 118}},
    {"Type", "delayType", 4.0f, {30, 429, 173, 117}},
    {"Time", "delayTime", 0.9f, {207, 429, 173, 117}},
    {"Feedback", "delayFeedback", 0.85f, {30, 550, 173, 118}},
    {"Mix", "delayMix", 0.65f, {207, 550, 173, 118}},
    {"Type", "reverbType", 5.0f, {414, 429, 114, 117}},
    {"Amount", "reverbAmount", 0.3f, {532, 429, 114, 117}},
    {"Size", "reverbSize", 0.3f, {650, 429, 114, 117}},
    {"Damp", "reverbDamp", 0.3f, {414, 550, 173, 118}},
    {"Mix", "reverbMix", 0.3f, {591, 550, 173, 118}},
    {"Glass", "sparkleAmount", 0.3f, {798, 429, 85, 117}},
    {"Color", "sparkleColor", 0.3f, {887, 429, 85, 117}},
    {"Motion", "sparkleMotion", 0.3f, {976, 429, 85, 117}},
    {"S Mix", "sparkleMix", 0.3f, {1065, 429, 85, 117}},
    {"Glow", "glowAmount", 0.3f, {798, 550, 85, 118}},
    {"Warmth", "glowWarmth", 0.3f, {887, 550, 85, 118}},
    {"Bloom", "glowBloom", 0.3f, {976, 550, 85, 118}},
    {"G Mix", "glowMix", 0.3f, {1065, 550, 85, 118}},
};

struct ModulePlacement
{
    juce::Rectangle<int> module;
    const char* switchText;
    const char* switchParameterID;
    juce::Rectangle<int> switchBounds;
};

// The GLASS/GLOW switch is 132 pixels wide, 20 more than the others, and starts 20 pixels further
// left, so every switch's right edge lands at 380, 764 or 1150.
const ModulePlacement modulePlacements[Editor::FxPage::moduleCount] = {
    {{18, 18, 374, 337}, "CHORUS", "chorus", {268, 52, 112, 26}},
    {{402, 18, 374, 337}, "WIDTH", "upperWidthFx", {652, 52, 112, 26}},
    {{786, 18, 376, 337}, "DIMENSION", "dimension", {1038, 52, 112, 26}},
    {{18, 365, 374, 337}, "DELAY", "delayEnabled", {268, 399, 112, 26}},
    {{402, 365, 374, 337}, "REVERB", "reverb", {652, 399, 112, 26}},
    {{786, 365, 376, 337}, "GLASS/GLOW", "sparkleGlowEnabled", {1018, 399, 132, 26}},
};

// The index of the reverb module in modulePlacements, and of its Type knob in knobPlacements.
constexpr int reverbModule = 4;
constexpr int reverbTypeKnob = 19;

// True for the five reverb knobs, indices 19 to 23 (Type, Amount, Size, Damp, Mix).
bool isReverbKnob(int knob)
{
    return knob >= reverbTypeKnob && knob < reverbTypeKnob + 5;
}

// The expected state of one control under a performance mode: whether it accepts input, and its
// opacity.
struct Restriction
{
    bool enabled;
    float alpha;
};

void expectRestriction(juce::Component& control, Restriction expected, const juce::String& what)
{
    EXPECT_EQ(control.isEnabled(), expected.enabled) << what;
    // Alpha is compared within editortest::alphaStep rather than exactly.
    EXPECT_NEAR(control.getAlpha(), expected.alpha, editortest::alphaStep) << what;
}
} // namespace

TEST(FxPage, ModulesSwitchesAndKnobsSitWhereTheLayoutPutsThemAndFollowTheirParameters)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    for (int m = 0; m < Editor::FxPage::moduleCount; ++m)
    {
        const auto& expected = modulePlacements[m];
        SCOPED_TRACE(expected.switchText);
        EXPECT_EQ(access.fxModuleBounds(m), expected.module);
        auto& toggle = access.fxSwitch(m);
        EXPECT_EQ(toggle.getButtonText(), expected.switchText);
        EXPECT_EQ(toggle.getComponentID(), "effect-toggle");
        EXPECT_TRUE(toggle.getClickingTogglesState());
        EXPECT_EQ(toggle.getBounds(), expected.switchBounds);

        // Setting the host parameter must turn the switch on, and turning the switch off must
        // write 0 back, so both directions are checked.
        fixture.setParameter(expected.switchParameterID, 1.0f);
        EXPECT_TRUE(toggle.getToggleState());
        toggle.setToggleState(false, juce::sendNotificationSync);
        EXPECT_EQ(fixture.parameterValue(expected.switchParameterID), 0.0f);
    }

    for (int k = 0; k < Editor::FxPage::knobCount; ++k)
    {
        const auto& expected = knobPlacements[k];
        SCOPED_TRACE(expected.parameterID);
        auto& knob = access.fxKnob(k);
        EXPECT_EQ(TalvaneVeskEditorTestAccess::knobName(knob), expected.label);
        EXPECT_EQ(knob.getBounds(), expected.bounds);
        // The value is set in the parameter's own range. The 1e-5 tolerance means the knob must
        // show that plain value, not a normalised one.
        fixture.setParameter(expected.parameterID, expected.hostValue);
        EXPECT_NEAR(knob.getSlider().getValue(), expected.hostValue, 1.0e-5);
    }
}

TEST(FxPage, KnobsReadTheirParametersInTheirOwnUnitsAndTheTypesByName)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    struct Case
    {
        int knob;
        float hostValue;
        const char* text;
    };
    // Readings near the top and bottom of a range confirm its scale: 0.9 on the 0..0.9 Feedback
    // reads 90%, and Time switches from ms to seconds between 0.46 and 1.2. Type knobs read their
    // choice name instead of a number.
    const Case cases[] = {
        {17, 0.0f, "0%"},        {17, 0.9f, "90%"},     // delay Feedback, 0..0.9
        {18, 0.7f, "70%"},                              // delay Mix, 0..0.7
        {1, 0.16f, "0.160 Hz"},  {5, 1.2f, "1.200 Hz"}, // chorus and width Rate
        {16, 0.46f, "460 ms"},   {16, 1.2f, "1.20 s"},  // delay Time
        {15, 0.0f, "STEREO"},    {15, 2.0f, "PING PONG"}, {15, 5.0f, "CLOUD"}, {19, 0.0f, "ROOM"},
        {19, 4.0f, "CATHEDRAL"}, {19, 2.0f, "HALL"},      {24, 0.22f, "22%"}, // Glass
    };
    for (const auto& c : cases)
    {
        fixture.setParameter(knobPlacements[c.knob].parameterID, c.hostValue);
        EXPECT_EQ(TalvaneVeskEditorTestAccess::Knob(access.fxKnob(c.knob)).valueLabel().getText(), c.text)
            << knobPlacements[c.knob].parameterID << " at " << c.hostValue;
    }
}

TEST(FxPage, PerformanceModeDisablesAndDimsTheModulesItSwitchesOff)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    auto& page = access.fxPage();

    struct Case
    {
        float mode;
        Restriction others, reverbSwitch, reverbType, reverbKnobs;
    };
    // The three looks: usable is enabled and opaque, off is disabled at 0.3 alpha, and dimmed
    // stays enabled at 0.68 alpha.
    const Restriction usable{true, 1.0f}, off{false, 0.3f}, dimmed{true, 0.68f};
    // Down to the lowest mode and back up: each step lifts what the one before set.
    const Case cases[] = {
        {3.0f, off, dimmed, off, dimmed},       {2.0f, off, usable, usable, usable},
        {0.0f, usable, usable, usable, usable}, {3.0f, off, dimmed, off, dimmed},
        {1.0f, usable, usable, usable, usable},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("mode " + juce::String(c.mode));
        fixture.setParameter("performanceMode", c.mode);
        // Applied directly here, since this test does not run the page's timer.
        page.updatePerformanceModeRestrictions();

        for (int m = 0; m < Editor::FxPage::moduleCount; ++m)
            expectRestriction(access.fxSwitch(m), m == reverbModule ? c.reverbSwitch : c.others,
                              modulePlacements[m].switchText);
        for (int k = 0; k < Editor::FxPage::knobCount; ++k)
            expectRestriction(access.fxKnob(k),
                              k == reverbTypeKnob ? c.reverbType
                                                  : (isReverbKnob(k) ? c.reverbKnobs : c.others),
                              knobPlacements[k].parameterID);
    }

    // A disabled switch still shows what the host or a preset sets.
    fixture.setParameter("performanceMode", 2.0f);
    page.updatePerformanceModeRestrictions();
    // The host turns chorus on while its switch is disabled; the switch must still show the new
    // state.
    fixture.setParameter("chorus", 1.0f);
    EXPECT_TRUE(access.fxSwitch(0).getToggleState());
}

TEST(FxPage, TimerRestrictsAndFeedsClampedIndicatorsOnlyWhileThePageShows)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    TalvaneVeskProcessorTestAccess processorAccess(*fixture.processor);
    auto& pageTimer = static_cast<juce::Timer&>(access.fxPage());

    // The value 1.7 must reach the knob clamped to 1.0, while -0.4 passes through unchanged.
    const std::pair<int, float> indicators[] = {{0, 1.7f}, {20, -0.4f}}; // chorus Amount, reverb Amount
    for (const auto& [knob, amount] : indicators)
    {
        const int target = fixture.processor->findMatrixTargetIndex(knobPlacements[knob].parameterID);
        // A positive index confirms the knob's parameter is a matrix target before its indicator
        // amount is set.
        ASSERT_GT(target, 0) << knobPlacements[knob].parameterID;
        processorAccess.setModulationLedAmount(target, amount);
    }
    // The host moves the mode: only the page's own timer brings the page up to date.
    fixture.setParameter("performanceMode", 2.0f);

    editortest::ShowingOnDesktop window(*fixture.editor);
    // With the main page active, the effects page is not showing, so its tick neither applies mode
    // 2's restriction nor feeds the indicator.
    fixture.editor->setActivePage(Editor::Main);
    pageTimer.timerCallback();
    EXPECT_TRUE(access.fxSwitch(0).isEnabled());
    EXPECT_EQ(access.fxKnob(0).getModulationAmount(), 0.0f);

    fixture.editor->setActivePage(Editor::Fx);
    ASSERT_TRUE(access.fxPage().isShowing());
    // Once the page shows, one tick both applies the restriction and feeds the clamped indicators.
    pageTimer.timerCallback();
    EXPECT_FALSE(access.fxSwitch(0).isEnabled());
    EXPECT_EQ(access.fxKnob(0).getModulationAmount(), 1.0f);
    EXPECT_EQ(access.fxKnob(20).getModulationAmount(), -0.4f);

    // While nothing changes, the ticks repaint nothing.
    window.peer().repainted.clear();
    pageTimer.timerCallback();
    EXPECT_TRUE(window.peer().repainted.isEmpty()) << window.peer().repainted.getBounds().toString();
}
