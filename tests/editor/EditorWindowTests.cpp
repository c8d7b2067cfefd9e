/*
 * Tests of the editor window, each built on a fresh processor through EditorOnProcessor, covering
 * its size limits, how it scales and centres the 1180 x 772 design space, where every tab and
 * main-page control sits and what it shows, page switching, the about overlay, panic, the output
 * knob, readout and bar, the cached still layer and repaint regions. Private parts are reached
 * through TalvaneVeskEditorTestAccess. Positions are checked in two ways: as bounds in design or
 * main-area units, which stay the same at every size, and through inWindow, which applies each
 * child's transform. The main area starts 52 design units below the top and is 720 high.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"
#include "tests/processor/ProcessorTestAccess.h"

#include <functional>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using editortest::EditorOnProcessor;

// Where a point of a child's own coordinates lands in the window.
juce::Point<float> inWindow(Editor& editor, juce::Component& child, juce::Point<float> local)
{
    // getLocalPoint maps the point through the child's transform as well as its position, so a
    // child laid out in design units lands scaled and offset; at 1400 x 772 (scale 1, offset 110)
    // the Main tab's corner (0, 0) comes out at (239, 15).
    return editor.getLocalPoint(&child, local);
}

// All pages but HiddenMorph and HiddenLegacy, in the order of the tab texts below.
constexpr Editor::Page visiblePages[] = {Editor::Main,   Editor::Engine, Editor::Env,
                                         Editor::Filter, Editor::Motion, Editor::MotionEnv,
                                         Editor::Fx,     Editor::Matrix, Editor::Presets};
} // namespace

// The limits are the design size times 0.75 (885 x 579) and times 2 (2360 x 1544), and the
// constrainer keeps the design's aspect ratio between them.
TEST(EditorWindow, OpensAtTheDesignSizeOnTheMainPageWithItsLimits)
{
    EditorOnProcessor fixture;
    auto& editor = *fixture.editor;
    EXPECT_EQ(editor.getWidth(), 1180);
    EXPECT_EQ(editor.getHeight(), 772);
    EXPECT_EQ(editor.getActivePage(), Editor::Main);
    EXPECT_TRUE(editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 885);
    EXPECT_EQ(constrainer->getMinimumHeight(), 579);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2360);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1544);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1180.0 / 772.0);
}

TEST(EditorWindow, ScalesUniformlyAndCentresTheDesignSpace)
{
    struct Case
    {
        int width, height;
        float scale, offsetX, offsetY;
    };
    // Expected scale is the smaller of width / 1180 and height / 772, with the spare room split on
    // both sides: 1400 x 772 gives scale 1 and (1400 - 1180) / 2 = 110 on x, and 1180 x 900 gives
    // (900 - 772) / 2 = 64 on y. 1475 x 965 is exactly 1.25 on both axes, so nothing is left over.
    const Case cases[] = {
        {1180, 772, 1.0f, 0.0f, 0.0f},   {885, 579, 0.75f, 0.0f, 0.0f},  {2360, 1544, 2.0f, 0.0f, 0.0f},
        {1400, 772, 1.0f, 110.0f, 0.0f}, {1180, 900, 1.0f, 0.0f, 64.0f}, {1475, 965, 1.25f, 0.0f, 0.0f},
    };

    EditorOnProcessor fixture;
    auto& editor = *fixture.editor;
    TalvaneVeskEditorTestAccess access(editor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        editor.setSize(c.width, c.height);
        EXPECT_FLOAT_EQ(editor.getGuiScale(), c.scale);

        // The content bounds are the scaled design rectangle inside the window, which at 1400 x
        // 772 is 110, 0, 1180, 772.
        const auto content = editor.getGuiContentBounds();
        EXPECT_FLOAT_EQ(content.getX(), c.offsetX);
        EXPECT_FLOAT_EQ(content.getY(), c.offsetY);
        EXPECT_FLOAT_EQ(content.getWidth(), 1180.0f * c.scale);
        EXPECT_FLOAT_EQ(content.getHeight(), 772.0f * c.scale);

        // A tab sits in design coordinates, a main-page control and a page in main-area ones.
        const auto tabCorner = inWindow(editor, access.tab(Editor::Main), {0.0f, 0.0f});
        EXPECT_FLOAT_EQ(tabCorner.x, c.offsetX + 129.0f * c.scale);
        EXPECT_FLOAT_EQ(tabCorner.y, c.offsetY + 15.0f * c.scale);

        const auto knobCorner = inWindow(editor, access.smallKnob(0), {0.0f, 0.0f});
        // The knob's y adds the 52-unit header to its main-area 430, so at 885 x 579 it lands at
        // 482 * 0.75 = 361.5.
        EXPECT_FLOAT_EQ(knobCorner.x, c.offsetX + 256.0f * c.scale);
        EXPECT_FLOAT_EQ(knobCorner.y, c.offsetY + (52.0f + 430.0f) * c.scale);

        // The main area's far corner (1180, 720) must reach the bottom right of the design space,
        // (1180, 772) scaled, which shows that a page fills the whole main area.
        const auto pageFarCorner = inWindow(editor, access.page(Editor::Fx), {1180.0f, 720.0f});
        EXPECT_FLOAT_EQ(pageFarCorner.x, c.offsetX + 1180.0f * c.scale);
        EXPECT_FLOAT_EQ(pageFarCorner.y, c.offsetY + 772.0f * c.scale);
    }
}

TEST(EditorWindow, TabsShowTheirTextsAtTheirPlacesAndTheHiddenOnesNever)
{
    EditorOnProcessor fixture;
    auto& editor = *fixture.editor;
    TalvaneVeskEditorTestAccess access(editor);

    const juce::StringArray texts{"Main",   "Engine",     "Hidden Morph", "Hidden Legacy", "Env",    "Filter",
                                  "Motion", "Motion Env", "Fx",           "Matrix",        "Presets"};
    // 1600 x 900 is off the design ratio, so centring is also tested.
    for (const auto& size : {std::pair{1180, 772}, {885, 579}, {1600, 900}})
    {
        editor.setSize(size.first, size.second);
        int visibleIndex = 0;
        for (int page = 0; page < Editor::pageCount; ++page)
        {
            SCOPED_TRACE(texts[page]);
            auto& tab = access.tab(page);
            EXPECT_EQ(tab.getButtonText(), texts[page]);
            EXPECT_EQ(tab.getComponentID(), "tab-button");
            if (page == Editor::HiddenMorph || page == Editor::HiddenLegacy)
            {
                EXPECT_FALSE(tab.isVisible());
                continue;
            }
            EXPECT_TRUE(tab.isVisible());
            // Hidden tabs do not advance visibleIndex, so the visible tabs stay packed at a
            // 103-unit pitch with 5-unit gaps; Env, the third visible tab, sits at 129 + 206 =
            // 335. Bounds are the same at every size because the transform does the scaling.
            EXPECT_EQ(tab.getBounds(), juce::Rectangle<int>(129 + 103 * visibleIndex++, 15, 98, 30));
        }
    }
}

TEST(EditorWindow, EveryMainPageControlSitsAtItsPlace)
{
    EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    struct Case
    {
        const char* name;
        std::function<juce::Component&()> control;
        juce::Rectangle<int> bounds;
    };
    const auto knob = [&](int i) -> juce::Component& { return access.smallKnob(i); };
    // The seven large knobs form an arch, with y falling from 430 to 402 at DEPTH and rising back
    // to 430. Knob 12, ATTACK, comes last in index order but sits leftmost in the second row.
    const Case cases[] = {
        {"ABOUT", [&]() -> juce::Component& { return access.aboutButton(); }, {1074, 5, 76, 23}},
        {"performance label",
         [&]() -> juce::Component& { return access.performanceLabel(); },
         {820, 19, 330, 18}},
        {"FULL", [&]() -> juce::Component& { return access.performanceSegment(0); }, {820, 40, 54, 23}},
        {"OPTIMAL", [&]() -> juce::Component& { return access.performanceSegment(1); }, {878, 40, 78, 23}},
        {"CPU SAVER", [&]() -> juce::Component& { return access.performanceSegment(2); }, {960, 40, 94, 23}},
        {"ULTRA SAVER",
         [&]() -> juce::Component& { return access.performanceSegment(3); },
         {1058, 40, 92, 23}},
        {"core", [&]() -> juce::Component& { return access.visionCore(); }, {450, 30, 280, 320}},
        {"DEPTH orb", [&]() -> juce::Component& { return access.depthOrb(); }, {18, 55, 450, 390}},
        {"FORCE orb", [&]() -> juce::Component& { return access.forceOrb(); }, {712, 55, 450, 390}},
        {"GLIDE", [&]() -> juce::Component& { return knob(0); }, {256, 430, 80, 100}},
        {"PUNCH", [&]() -> juce::Component& { return knob(1); }, {354, 420, 80, 100}},
        {"WEIGHT", [&]() -> juce::Component& { return knob(2); }, {452, 410, 80, 100}},
        {"DEPTH", [&]() -> juce::Component& { return knob(3); }, {550, 402, 80, 100}},
        {"VESK", [&]() -> juce::Component& { return knob(4); }, {648, 410, 80, 100}},
        {"BITE", [&]() -> juce::Component& { return knob(5); }, {746, 420, 80, 100}},
        {"GROWL", [&]() -> juce::Component& { return knob(6); }, {844, 430, 80, 100}},
        {"DECAY", [&]() -> juce::Component& { return knob(7); }, {407, 508, 72, 82}},
        {"SUSTAIN", [&]() -> juce::Component& { return knob(8); }, {505, 500, 72, 82}},
        {"RELEASE", [&]() -> juce::Component& { return knob(9); }, {603, 500, 72, 82}},
        {"WIDTH", [&]() -> juce::Component& { return knob(10); }, {701, 508, 72, 82}},
        {"REVERB", [&]() -> juce::Component& { return knob(11); }, {799, 514, 72, 82}},
        {"ATTACK", [&]() -> juce::Component& { return knob(12); }, {309, 514, 72, 82}},
        {"RESET", [&]() -> juce::Component& { return access.resetButton(); }, {42, 534, 89, 25}},
        {"PANIC", [&]() -> juce::Component& { return access.panicButton(); }, {137, 534, 89, 25}},
        {"INSPIRE", [&]() -> juce::Component& { return access.inspireButton(); }, {42, 568, 184, 25}},
        {"EVOLVE", [&]() -> juce::Component& { return access.evolveButton(); }, {42, 601, 184, 25}},
        {"CHORUS", [&]() -> juce::Component& { return access.effectSwitch(0); }, {954, 568, 184, 25}},
        {"WIDTH switch", [&]() -> juce::Component& { return access.effectSwitch(1); }, {954, 601, 184, 25}},
        {"DIMENSION", [&]() -> juce::Component& { return access.effectSwitch(2); }, {954, 634, 184, 25}},
        {"REVERB switch", [&]() -> juce::Component& { return access.effectSwitch(3); }, {954, 667, 184, 25}},
        {"title", [&]() -> juce::Component& { return access.titleLabel(); }, {244, 572, 692, 44}},
        {"subtitle", [&]() -> juce::Component& { return access.subtitleLabel(); }, {244, 616, 692, 18}},
        {"<", [&]() -> juce::Component& { return access.previousPresetButton(); }, {185, 653, 30, 30}},
        {">", [&]() -> juce::Component& { return access.nextPresetButton(); }, {225, 653, 30, 30}},
        {"category", [&]() -> juce::Component& { return fixture.editor->categoryBox; }, {268, 663, 108, 20}},
        {"preset", [&]() -> juce::Component& { return fixture.editor->presetBox; }, {386, 663, 200, 20}},
        {"star", [&]() -> juce::Component& { return access.favouriteButton(); }, {595, 653, 26, 30}},
        {"SAVE", [&]() -> juce::Component& { return access.savePresetButton(); }, {629, 653, 48, 30}},
        {"LOAD", [&]() -> juce::Component& { return access.loadPresetButton(); }, {685, 653, 48, 30}},
        {"OUTPUT", [&]() -> juce::Component& { return access.outputSlider(); }, {784, 642, 52, 52}},
    };

    // The count check makes a control added to mainPageControls without a case here fail.
    EXPECT_EQ(access.mainPageControls().size(), std::size(cases));
    // Bounds stay in main-area units whatever the window size; the transform does the scaling.
    for (const auto& size : {std::pair{1180, 772}, {2360, 1544}})
    {
        fixture.editor->setSize(size.first, size.second);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            auto& control = c.control();
            EXPECT_EQ(control.getBounds(), c.bounds);
            // Every main-page control is a direct child of the editor and shares its main
            // transform, so no control is scaled by a parent.
            EXPECT_EQ(control.getTransform(), fixture.editor->getMainGuiTransform());
            EXPECT_EQ(control.getParentComponent(), fixture.editor.get());
        }
    }
}

TEST(EditorWindow, MainPageTextsAndStyles)
{
    EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    struct Case
    {
        juce::TextButton& button;
        juce::String text;
        juce::String componentID;
        // Only the four effect switches toggle their state on click; the performance segments do
        // not.
        bool togglesOnClick;
    };
    const Case cases[] = {
        {access.resetButton(), "RESET", "secondary-action", false},
        {access.panicButton(), "PANIC", "panic-action", false},
        {access.inspireButton(), "INSPIRE", "primary-action", false},
        {access.evolveButton(), "EVOLVE", "secondary-action", false},
        {access.aboutButton(), "ABOUT", "compact-top-button", false},
        {access.performanceSegment(0), "FULL", "performance-segment", false},
        {access.performanceSegment(1), "OPTIMAL", "performance-segment", false},
        {access.performanceSegment(2), "CPU SAVER", "performance-segment", false},
        {access.performanceSegment(3), "ULTRA SAVER", "performance-segment", false},
        {access.effectSwitch(0), "CHORUS", "effect-toggle", true},
        {access.effectSwitch(1), "WIDTH", "effect-toggle", true},
        {access.effectSwitch(2), "DIMENSION", "effect-toggle", true},
        {access.effectSwitch(3), "REVERB", "effect-toggle", true},
        {access.previousPresetButton(), "<", "", false},
        {access.nextPresetButton(), ">", "", false},
        {access.favouriteButton(), juce::String::fromUTF8("\xe2\x98\x86"), "", false},
        {access.savePresetButton(), "SAVE", "", false},
        {access.loadPresetButton(), "LOAD", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.button.getButtonText(), c.text);
        EXPECT_EQ(c.button.getComponentID(), c.componentID);
        EXPECT_EQ(c.button.getClickingTogglesState(), c.togglesOnClick);
        // Look-and-feels are compared by address, so every button must use the one instance that
        // talvaneButtonLookAndFeel returns.
        EXPECT_EQ(&c.button.getLookAndFeel(), &talvaneButtonLookAndFeel());
    }
    EXPECT_EQ(&fixture.editor->categoryBox.getLookAndFeel(), &talvaneComboLookAndFeel());
    EXPECT_EQ(&fixture.editor->presetBox.getLookAndFeel(), &talvaneComboLookAndFeel());

    EXPECT_EQ(access.titleLabel().getText(), "Talvane Vesk");
    EXPECT_EQ(access.subtitleLabel().getText(), "Deep Bass Synthesizer");
    EXPECT_EQ(access.performanceLabel().getText(), "Performance mode:");
    // Both flags start true, so the checks below only pass if the call sets them to false.
    bool labelTakesClicks = true, childrenTakeClicks = true;
    access.performanceLabel().getInterceptsMouseClicks(labelTakesClicks, childrenTakeClicks);
    EXPECT_FALSE(labelTakesClicks);
    EXPECT_FALSE(childrenTakeClicks);
}

TEST(EditorWindow, TabsSwitchPagesAndTheHiddenPagesStayHidden)
{
    EditorOnProcessor fixture;
    auto& editor = *fixture.editor;
    TalvaneVeskEditorTestAccess access(editor);

    for (const auto page : visiblePages)
    {
        SCOPED_TRACE(access.tab(page).getButtonText());
        // onClick is called directly, so no message loop or screen is needed.
        access.tab(page).onClick();
        // Resizing away and back runs layout after the switch, so the checks also catch a layout
        // pass that shows a control or page of another page.
        editor.setSize(1475, 965);
        editor.setSize(1180, 772);

        EXPECT_EQ(editor.getActivePage(), page);
        for (int other = 0; other < Editor::pageCount; ++other)
        {
            const bool hidden = other == Editor::HiddenMorph || other == Editor::HiddenLegacy;
            EXPECT_EQ(access.tab(other).getToggleState(), other == page);
            EXPECT_EQ(access.tab(other).isVisible(), !hidden);
            // Main is checked through its controls below, not through page().
            if (other != Editor::Main)
            {
                EXPECT_EQ(access.page(static_cast<Editor::Page>(other)).isVisible(), other == page);
            }
        }
        for (auto* control : access.mainPageControls())
            EXPECT_EQ(control->isVisible(), page == Editor::Main);
    }

    // Even asked for directly, a hidden page shows nothing of itself.
    editor.setActivePage(Editor::HiddenMorph);
    // Neither the page nor its tab shows the request, though setActivePage was given a hidden
    // page.
    EXPECT_FALSE(access.page(Editor::HiddenMorph).isVisible());
    EXPECT_FALSE(access.tab(Editor::HiddenMorph).getToggleState());
}

TEST(EditorWindow, PagesFillTheMainAreaUnderTheMainTransform)
{
    EditorOnProcessor fixture(1475, 965);
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    // This runs from Engine to the last page, hidden ones included. At 1475 x 965 every page still
    // has 1180 x 720 bounds, and the 1.25 scale is in the main transform.
    for (int page = Editor::Engine; page < Editor::pageCount; ++page)
    {
        auto& component = access.page(static_cast<Editor::Page>(page));
        EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, 1180, 720));
        EXPECT_EQ(component.getTransform(), fixture.editor->getMainGuiTransform());
    }
}

TEST(EditorWindow, AboutPanelOpensOverEverythingAndClosesOnOtherPages)
{
    EditorOnProcessor fixture(1475, 965);
    auto& editor = *fixture.editor;
    TalvaneVeskEditorTestAccess access(editor);
    auto* overlay = access.aboutOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());

    // Children are walked from the front, last index first. Always-on-top children are skipped, so
    // the result is the frontmost child among the ordinary ones.
    const auto topmostOrdinaryChild = [&editor]
    {
        for (int i = editor.getNumChildComponents(); --i >= 0;)
            if (!editor.getChildComponent(i)->isAlwaysOnTop())
                return editor.getChildComponent(i);
        return static_cast<juce::Component*>(nullptr);
    };

    access.aboutButton().onClick();
    EXPECT_TRUE(overlay->isVisible());
    // Unlike the pages, the overlay covers the window in window pixels with no transform.
    EXPECT_EQ(overlay->getBounds(), editor.getLocalBounds());
    EXPECT_TRUE(overlay->getTransform().isIdentity());
    EXPECT_EQ(topmostOrdinaryChild(), overlay);

    // Going back to Main keeps the overlay open.
    access.tab(Editor::Main).onClick();
    EXPECT_TRUE(overlay->isVisible());

    // Any other page closes it.
    access.tab(Editor::Fx).onClick();
    EXPECT_FALSE(overlay->isVisible());
    // Hidden children are still children, so the about button being frontmost shows the overlay
    // was also moved back, not only hidden.
    EXPECT_EQ(topmostOrdinaryChild(), &access.aboutButton());

    access.tab(Editor::Main).onClick();
    access.aboutButton().onClick();
    // closeAboutPanel leaves the same order as a page switch does.
    editor.closeAboutPanel();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(topmostOrdinaryChild(), &access.aboutButton());
}

TEST(EditorWindow, PanicRaisesTheResetRequestAndChangesNoParameter)
{
    EditorOnProcessor fixture;
    TalvaneVeskProcessorTestAccess processorAccess(*fixture.processor);
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    // These are the normalised values of every parameter, to compare after the click.
    juce::Array<float> before;
    for (auto* parameter : fixture.processor->getParameters())
        before.add(parameter->getValue());
    const auto presetName = fixture.processor->getCurrentPresetName();
    // This precondition means the request seen afterwards comes from the click.
    ASSERT_FALSE(processorAccess.resetRequested());

    access.panicButton().onClick();

    // Panic only raises the reset request: no parameter and no preset name changes.
    EXPECT_TRUE(processorAccess.resetRequested());
    juce::Array<float> after;
    for (auto* parameter : fixture.processor->getParameters())
        after.add(parameter->getValue());
    EXPECT_EQ(after, before);
    EXPECT_EQ(fixture.processor->getCurrentPresetName(), presetName);
}

TEST(EditorWindow, OutputKnobFollowsTheParameterAndWritesItInOneGesture)
{
    EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    auto& slider = access.outputSlider();

    // The slider shows the plain value, 0.25, not its normalised form.
    fixture.setParameter("output", 0.25f);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.25);

    auto* parameter = fixture.processor->apvts.getParameter("output");
    editortest::GestureCounter gestures(*parameter);
    // A drag upwards on the invisible rotary slider turns the knob up.
    editortest::drag(slider, {26.0f, 26.0f}, {26.0f, -30.0f});
    // The whole drag makes one begin and one end, not one pair per step.
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    EXPECT_GT(fixture.parameterValue("output"), 0.25f);
    EXPECT_FLOAT_EQ(fixture.parameterValue("output"), static_cast<float>(slider.getValue()));
}

TEST(EditorWindow, OutputReadoutReadsDecibelsWithOneDecimalAndNeverMinusZero)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The cases fit level = -24 + 33 * v dB: 0.5 gives -7.5, 0.8181818 gives 27 - 24 = 3.0, and
    // 0.75 gives 0.75, shown as 0.8. 0.727 and 0.726 give -0.009 and -0.042, shown as 0.0 with no
    // minus sign. 0.7273 gives +0.0009, and 0.724 gives -0.108, shown as -0.1.
    const Case cases[] = {
        {0.0, "-24.0 dB"},
        {1.0, "9.0 dB"},
        {0.8181818, "3.0 dB"},
        {0.5, "-7.5 dB"},
        {0.75, "0.8 dB"},
        // -0.009 and -0.042 dB both round to zero from below.
        {0.727, "0.0 dB"},
        {0.726, "0.0 dB"},
        {0.7273, "0.0 dB"},
        {0.724, "-0.1 dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Editor::formatOutputLevel(c.value), c.text) << c.value;
}

TEST(EditorWindow, OutputLevelBarGrowsWithTheKnob)
{
    EditorOnProcessor fixture;
    // The bar runs from x 851 over 78 * v units, 8 high from y 712 of the window (the readout box
    // is at main-area (846, 653), 52 below the header); only the readout is painted here.
    const juce::Rectangle<int> readout{840, 700, 100, 26};
    // This looks for the bar's colour by its high blue and red channels, as opposed to the
    // background.
    const auto isBar = [](juce::Colour c) { return c.getBlue() > 150 && c.getRed() > 120; };
    for (const float value : {0.0f, 0.25f, 0.8181818f, 1.0f})
    {
        SCOPED_TRACE(value);
        fixture.setParameter("output", value);
        const auto image = fixture.editor->createComponentSnapshot(readout);
        const auto pixel = [&](int x, int y)
        { return image.getPixelAt(x - readout.getX(), y - readout.getY()); };
        // For example, 0.8181818 gives 851 + round(63.8) = 915, and 1.0 gives 929.
        const int barEnd = 851 + juce::roundToInt(78.0f * value);
        if (value > 0.0f)
        {
            // At zero there is no bar, so only the pixel past its end is checked.
            EXPECT_TRUE(isBar(pixel(barEnd - 3, 716)));
        }
        EXPECT_FALSE(isBar(pixel(barEnd + 3, 716)));
        // y 709 is above the bar, which starts at 712, so the bar must not spill upwards.
        EXPECT_FALSE(isBar(pixel(851, 709)));
    }
}

TEST(EditorWindow, DrawingTheStillLayerFromItsCacheChangesNoPixel)
{
    EditorOnProcessor fixture;
    auto& editor = *fixture.editor;
    TalvaneVeskEditorTestAccess access(editor);

    struct Case
    {
        int width, height;
        float snapshotScale;
        Editor::Page page;
    };
    // 1000 x 654 puts the design space at a fractional offset; the scales stand for displays with
    // other pixel densities.
    const Case cases[] = {{1180, 772, 1.0f, Editor::Main}, {1000, 654, 1.0f, Editor::Main},
                          {1000, 654, 2.0f, Editor::Main}, {1180, 772, 0.5f, Editor::Main},
                          {1000, 654, 1.5f, Editor::Main}, {1475, 965, 1.0f, Editor::Env}};

    // Only the window's own painting: the cache holds nothing of the children.
    const auto paintWindow = [&editor](float scale)
    {
        // This is a fresh transparent image scaled like a display of that density. Only paint is
        // called, so children are left out.
        juce::Image image(juce::Image::ARGB, juce::roundToInt(static_cast<float>(editor.getWidth()) * scale),
                          juce::roundToInt(static_cast<float>(editor.getHeight()) * scale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        editor.paint(g);
        return image;
    };
    for (const auto& c : cases)
    {
        const auto name =
            juce::String(c.width) + "x" + juce::String(c.height) + "@" + juce::String(c.snapshotScale);
        SCOPED_TRACE(name);
        editor.setSize(c.width, c.height);
        editor.setActivePage(c.page);
        // The first picture, with the cache off, is the reference.
        access.cacheStaticLayer() = false;
        const auto direct = paintWindow(c.snapshotScale);
        access.cacheStaticLayer() = true;
        // This paint fills the cache; only the third paint is drawn from it and compared.
        paintWindow(c.snapshotScale);
        editortest::expectSamePicture(paintWindow(c.snapshotScale), direct, "still-layer-" + name);
    }
}

TEST(EditorWindow, TurningOutputRepaintsOnlyTheKnobAndItsReadout)
{
    EditorOnProcessor fixture;
    // ShowingOnDesktop puts the editor in a window whose peer records the repainted regions.
    editortest::ShowingOnDesktop window(*fixture.editor);
    for (const auto& size : {std::pair{1180, 772}, {2360, 1544}})
    {
        window.setSize(size.first, size.second);
        // The editor is resized along with the window so its scale follows: 1 and then 2.
        fixture.editor->setSize(size.first, size.second);
        const float scale = fixture.editor->getGuiScale();
        // Cleared here, so only the parameter change below counts.
        window.peer().repainted.clear();
        // Each pass uses another value, so the parameter really changes and a repaint is due.
        fixture.setParameter("output", size.first == 1180 ? 0.3f : 0.6f);

        // The knob and the readout with its caption span main-area x 784..934, y 635..694.
        const auto repainted = window.peer().repainted.getBounds();
        // Adding 52 turns main-area y 635 into design units before scaling; at scale 2 the needed
        // region is 1568, 1374, 300, 118.
        const auto needed = juce::Rectangle<float>(784.0f, 635.0f + 52.0f, 150.0f, 59.0f) * scale;
        EXPECT_TRUE(repainted.toFloat().contains(needed)) << repainted.toString();
        // Upper bounds on the region keep a whole-window repaint from passing.
        EXPECT_LT(repainted.getWidth(), 170.0f * scale);
        EXPECT_LT(repainted.getHeight(), 80.0f * scale);
    }
}
