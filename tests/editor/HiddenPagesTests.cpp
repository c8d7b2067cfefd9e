/*
 * Checks the editor's two hidden knob pages. The pages and their tabs must stay invisible through
 * tab clicks and resizes. Each page's 24 knobs must be bound both ways to their parameters and
 * laid out in four modules of six. The Morph page's phase step must grow with shimmer and frost
 * and wrap to zero, and the pages' timers must act only when a page actually shows on screen. Each
 * test builds an editor on a processor and reaches the pages, tabs, knob lists and phase through
 * the test access type.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"

using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;

namespace
{
// The parameters of the two pages' knobs, in knob order.
const char* const morphParameters[] = {
    "shapeFundamental",   "shapeEvenHarmonics", "shapeOddHarmonics", "shapeSpectralTilt",
    "shapeInharmonicity", "shapeHarmonicFocus", "shapeLowBody",      "shapeMidBody",
    "shapeHighBody",      "shapeBodyWeight",    "shapeCavity",       "shapeBodyDensity",
    "shapeWood",          "shapeGlass",         "shapeMetal",        "shapeCrystal",
    "shapeGrain",         "shapeEdge",          "shapeAirLayer",     "shapeShimmer",
    "shapeBreath",        "shapeFrost",         "shapeDamping",      "shapeDrive"};
// The page reached through envPage binds these parameters in the same knob order. Both arrays must
// hold exactly 24 names to match the array parameter of expectKnobsBound.
const char* const legacyParameters[] = {"bassCoreSize",
                                        "bassLowCore",
                                        "bassMidCore",
                                        "bassHighCore",
                                        "bassRegisterSpread",
                                        "bassOctaveDistribution",
                                        "bassTimingDivergence",
                                        "bassAttackVariation",
                                        "bassToneVariation",
                                        "bassPhaseLife",
                                        "bassResonanceVariation",
                                        "bassControlledDetune",
                                        "upperSectionWidth",
                                        "upperPlayerSpread",
                                        "monoCenterWeight",
                                        "bassNearFarBalance",
                                        "upperStereoDepth",
                                        "bassPositionRandomness",
                                        "bassCohesion",
                                        "bassFoundationMix",
                                        "bassResonanceMix",
                                        "bassAirMix",
                                        "bassSectionMotion",
                                        "bassSectionWeight"};

// This runs after every step that could re-show a page: both pages and both their tabs must be
// invisible. The when text names the step in any failure message.
void expectHiddenPagesHidden(Access& access, const juce::String& when)
{
    EXPECT_FALSE(access.morphPage().isVisible()) << when;
    EXPECT_FALSE(access.envPage().isVisible()) << when;
    EXPECT_FALSE(access.tab(Editor::HiddenMorph).isVisible()) << when;
    EXPECT_FALSE(access.tab(Editor::HiddenLegacy).isVisible()) << when;
}

// Each knob follows its own parameter both ways: a host write moves the knob, a knob move writes
// the parameter.
void expectKnobsBound(const editortest::EditorOnProcessor& fixture,
                      const std::vector<std::unique_ptr<Editor::PageKnob>>& knobs,
                      const char* const (&parameters)[24])
{
    // ASSERT rather than EXPECT, so the test stops before the 24-entry parameter array is indexed
    // past its end when a page holds a different number of knobs.
    ASSERT_EQ(knobs.size(), 24u);
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        auto& slider = knobs[i]->getSlider();
        // Each knob gets a distinct value, from 0.1 for knob 0 up to 0.79 for knob 23, so a knob
        // bound to a neighbour's parameter would show the wrong number.
        const float hostValue = 0.1f + 0.03f * static_cast<float>(i);
        fixture.setParameter(parameters[i], hostValue);
        EXPECT_NEAR(slider.getValue(), hostValue, 0.0011) << parameters[i];

        // The reverse direction uses a different descending series, 0.9 down to 0.44. It sends a
        // synchronous notification so the slider's listeners have run before the parameter is read
        // back.
        slider.setValue(0.9 - 0.02 * static_cast<double>(i), juce::sendNotificationSync);
        EXPECT_NEAR(fixture.parameterValue(parameters[i]), 0.9 - 0.02 * static_cast<double>(i), 0.0011)
            << parameters[i];
    }
}

void expectModuleLayout(const std::vector<std::unique_ptr<Editor::PageKnob>>& knobs)
{
    // Modules at (18, 18), (596, 18), (18, 366) and (596, 366), 566 x 336; knobs 86 x 184, 91 apart,
    // 142 below their module's top and 12 in from its left.
    const juce::Point<int> moduleOrigins[] = {{18, 18}, {596, 18}, {18, 366}, {596, 366}};
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        // Knobs 0 to 5 fill the first module, 6 to 11 the second, and so on. For example, knob 8
        // sits in module 1 at x = 596 + 12 + 91 * 2 = 790 and y = 18 + 142 = 160.
        const auto origin = moduleOrigins[i / 6];
        const juce::Rectangle<int> expected(origin.x + 12 + 91 * static_cast<int>(i % 6), origin.y + 142, 86,
                                            184);
        EXPECT_EQ(knobs[i]->getBounds(), expected) << "knob " << i;
    }
}
} // namespace

TEST(HiddenPages, StayHiddenAfterEveryTabClickAndResize)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);
    expectHiddenPagesHidden(access, "after opening");

    // Clicking each tab in turn, the hidden pages' tabs included, must not make a hidden page or
    // its tab appear.
    for (int page = 0; page < Editor::pageCount; ++page)
    {
        access.tab(page).onClick();
        expectHiddenPagesHidden(access, "after tab " + juce::String(page));
    }
    // Four sizes of differing scale and aspect ratio; the relayout at each of them must keep the
    // pages hidden.
    for (const auto& [width, height] : {std::make_pair(885, 579), std::make_pair(2360, 1544),
                                        std::make_pair(1400, 772), std::make_pair(1180, 772)})
    {
        fixture.editor->setSize(width, height);
        expectHiddenPagesHidden(access, juce::String(width) + " x " + juce::String(height));
    }
}

TEST(HiddenPages, FortyEightKnobsBoundAndLaidOutInFourModules)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);

    // The morph page's knobs follow the shape parameters, and the env page's knobs follow the
    // legacy list.
    expectKnobsBound(fixture, Access::knobs(access.morphPage()), morphParameters);
    expectKnobsBound(fixture, Access::knobs(access.envPage()), legacyParameters);
    expectModuleLayout(Access::knobs(access.morphPage()));
    expectModuleLayout(Access::knobs(access.envPage()));

    // A preset load moves them too.
    fixture.processor->loadFactoryPreset(5);
    const auto preset = fixture.processor->getPresetData(5);
    EXPECT_NEAR(Access::knobs(access.envPage())[0]->getSlider().getValue(), preset.bassCoreSize, 0.0011);
}

TEST(HiddenPages, MorphPhaseGrowsWithShimmerAndFrostAndWrapsToZero)
{
    struct Case
    {
        float phase, shimmer, frost, expected;
    };
    // Worked cases: from phase 0 with no shimmer or frost the step is 0.018. Full shimmer adds
    // 0.035 and full frost adds 0.022, so both together give 0.075, which takes 10 to 10.075. Near
    // 201.05 the phase resets to zero: 201.04 still advances to 201.058, but 201.05, and 201 with
    // a full step, both wrap.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.018f},   {0.0f, 1.0f, 0.0f, 0.053f},      {0.0f, 0.0f, 1.0f, 0.04f},
        {10.0f, 1.0f, 1.0f, 10.075f}, {201.04f, 0.0f, 0.0f, 201.058f}, {201.05f, 0.0f, 0.0f, 0.0f},
        {201.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Editor::MorphPage::advancePhase(c.phase, c.shimmer, c.frost), c.expected, 1.0e-4f)
            << c.phase << " " << c.shimmer << " " << c.frost;
    // Checked again with exact equality, because a wrapped phase must be exactly zero, not merely
    // within tolerance.
    EXPECT_EQ(Editor::MorphPage::advancePhase(201.05f, 0.0f, 0.0f), 0.0f);
}

TEST(HiddenPages, TimersActOnlyWhileThePageShows)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);

    // Inside the editor the pages never show, whatever page is active: their ticks change nothing.
    editortest::ShowingOnDesktop window(*fixture.editor);
    for (const auto page : {Editor::Main, Editor::Engine, Editor::Presets})
    {
        fixture.editor->setActivePage(page);
        window.peer().repainted.clear();
        // Timer callbacks are called directly through the Timer base, so the check does not depend
        // on real timing. Neither page's tick may advance the phase or repaint while the page is
        // not showing.
        static_cast<juce::Timer&>(access.morphPage()).timerCallback();
        static_cast<juce::Timer&>(access.envPage()).timerCallback();
        EXPECT_EQ(Access::phase(access.morphPage()), 0.0f) << page;
        EXPECT_TRUE(window.peer().repainted.isEmpty()) << page;
    }

    // Shown on its own, the Morph page advances its phase by the shimmer and frost rule and repaints.
    fixture.setParameter("shapeShimmer", 0.5f);
    fixture.setParameter("shapeFrost", 0.25f);
    // This is a standalone page rather than the editor's own, so it can be shown on its own.
    Editor::MorphPage page(*fixture.processor);
    page.setBounds(0, 0, Editor::designWidth, Editor::mainAreaHeight);
    editortest::ShowingOnDesktop pageWindow(page);
    pageWindow.peer().repainted.clear();
    static_cast<juce::Timer&>(page).timerCallback();
    EXPECT_FLOAT_EQ(Access::phase(page), Editor::MorphPage::advancePhase(0.0f, 0.5f, 0.25f));
    // The repaint must cover the page's whole local bounds.
    EXPECT_TRUE(pageWindow.peer().repainted.containsRectangle(page.getLocalBounds()));

    // Once hidden, the page's tick must leave the phase at its first step.
    page.setVisible(false);
    static_cast<juce::Timer&>(page).timerCallback();
    EXPECT_FLOAT_EQ(Access::phase(page), Editor::MorphPage::advancePhase(0.0f, 0.5f, 0.25f));
}
