/*
 * Tests the matrix page's route rows through the editor test access, with parameter IDs built as
 * "matrix" + route number + field. Rows are reached by zero-based index, so route n is matrixRow(n
 * - 1). The tests check each row's names, combo items and bounds, and that controls and parameters
 * follow each other both ways. They check that a route's enabled switch sets the controls' alpha
 * and the card's accent bar at the next paint. They also check that the page timer repaints only
 * the cards whose switch changed, and only while the page shows.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"

using Editor = TalvaneVeskAudioProcessorEditor;

namespace
{
// routeParameter(3, "Enabled") gives "matrix3Enabled".
juce::String routeParameter(int route, const char* field)
{
    return "matrix" + juce::String(route) + field;
}

// Routes 1 and 6 sit in the left column at x 32, and 7 and 12 in the right at x 609. Route 1's
// card is at y 82 and route 6's at y 592.
struct RowPlacement
{
    int route;
    juce::Rectangle<int> card, toggle, source, target, knob;
};

// Page coordinates at the size the editor gives every page.
const RowPlacement rowPlacements[] = {
    {1, {32, 82, 539, 96}, {45, 90, 46, 24}, {102, 108, 178, 28}, {292, 108, 179, 28}, {483, 101, 74, 58}},
    {6, {32, 592, 539, 96}, {45, 600, 46, 24}, {102, 618, 178, 28}, {292, 618, 179, 28}, {483, 611, 74, 58}},
    {7, {609, 82, 539, 96}, {622, 90, 46, 24}, {679, 108, 178, 28}, {869, 108, 179, 28}, {1060, 101, 74, 58}},
    {12,
     {609, 592, 539, 96},
     {622, 600, 46, 24},
     {679, 618, 178, 28},
     {869, 618, 179, 28},
     {1060, 611, 74, 58}},
};
} // namespace

TEST(MatrixPage, RoutesCarryTheirNamesItemsAndPlaces)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    const auto targets = TalvaneVeskAudioProcessor::getMatrixTargetNames();
    ASSERT_EQ(targets.size(), 158);

    for (const auto& expected : rowPlacements)
    {
        SCOPED_TRACE("route " + juce::String(expected.route));
        auto& row = access.matrixRow(expected.route - 1);
        EXPECT_EQ(row.name, "ROUTE " + juce::String(expected.route));
        EXPECT_EQ(row.enableToggle.getButtonText(), "M" + juce::String(expected.route));
        EXPECT_EQ(row.enableToggle.getComponentID(), "primary-action");
        EXPECT_TRUE(row.enableToggle.getClickingTogglesState());
        EXPECT_EQ(TalvaneVeskEditorTestAccess::knobName(row.amountKnob), "Amount");

        // Source items are numbered from ID 1, so index 11 has ID 12.
        EXPECT_EQ(row.sourceCombo.getNumItems(), 12);
        EXPECT_EQ(row.sourceCombo.getItemText(0), "Off");
        EXPECT_EQ(row.sourceCombo.getItemText(11), "Aftertouch");
        EXPECT_EQ(row.sourceCombo.getItemId(11), 12);
        // Target items match the 158 target names, with IDs one above their index.
        EXPECT_EQ(row.targetCombo.getNumItems(), 158);
        EXPECT_EQ(row.targetCombo.getItemText(0), "Off");
        EXPECT_EQ(row.targetCombo.getItemText(157), targets[157]);
        EXPECT_EQ(row.targetCombo.getItemId(157), 158);

        EXPECT_EQ(row.rowArea, expected.card);
        EXPECT_EQ(row.enableToggle.getBounds(), expected.toggle);
        EXPECT_EQ(row.sourceCombo.getBounds(), expected.source);
        EXPECT_EQ(row.targetCombo.getBounds(), expected.target);
        EXPECT_EQ(row.amountKnob.getBounds(), expected.knob);
    }
}

TEST(MatrixPage, RouteControlsWriteTheirParametersAndFollowTheHost)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    for (const int route : {1, 12})
    {
        SCOPED_TRACE("route " + juce::String(route));
        auto& row = access.matrixRow(route - 1);
        const auto source = routeParameter(route, "Source");
        const auto target = routeParameter(route, "Target");

        // The first and last items of each selector stand for the first and last choices.
        for (const auto& [box, parameter, index] :
             {std::tuple{&row.sourceCombo, source, 11}, std::tuple{&row.sourceCombo, source, 0},
              std::tuple{&row.targetCombo, target, 157}, std::tuple{&row.targetCombo, target, 0}})
        {
            box->setSelectedItemIndex(index, juce::sendNotificationSync);
            EXPECT_EQ(fixture.parameterValue(parameter.toRawUTF8()), static_cast<float>(index)) << parameter;
        }

        // Host values 6 and 42 must select items 6 and 42.
        fixture.setParameter(source.toRawUTF8(), 6.0f);
        fixture.setParameter(target.toRawUTF8(), 42.0f);
        EXPECT_EQ(row.sourceCombo.getSelectedItemIndex(), 6);
        EXPECT_EQ(row.targetCombo.getSelectedItemIndex(), 42);

        const auto enabled = routeParameter(route, "Enabled");
        fixture.setParameter(enabled.toRawUTF8(), 1.0f);
        EXPECT_TRUE(row.enableToggle.getToggleState());
        // Synchronous, so the parameter is written before it is read.
        row.enableToggle.setToggleState(false, juce::sendNotificationSync);
        EXPECT_EQ(fixture.parameterValue(enabled.toRawUTF8()), 0.0f);

        const auto amount = routeParameter(route, "Amount");
        row.amountKnob.getSlider().setValue(-0.25, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(fixture.parameterValue(amount.toRawUTF8()), -0.25f);
        // A value of -0.25 is labelled "-25%".
        EXPECT_EQ(TalvaneVeskEditorTestAccess::Knob(row.amountKnob).valueLabel().getText(), "-25%");
        fixture.setParameter(amount.toRawUTF8(), 0.5f);
        EXPECT_FLOAT_EQ(static_cast<float>(row.amountKnob.getSlider().getValue()), 0.5f);
    }
}

TEST(MatrixPage, CardsLightAndControlsBrightenWithTheRouteSwitchAtTheNextPaint)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    auto& page = access.matrixPage();

    // Route 1 on with source and target "Off": the card follows the switch alone.
    fixture.setParameter("matrix1Enabled", 1.0f);
    fixture.setParameter("matrix1Source", 0.0f);
    fixture.setParameter("matrix1Target", 0.0f);
    fixture.setParameter("matrix2Enabled", 0.0f);
    // Rendering runs the paint that the alpha and accent checks depend on.
    auto picture = editortest::render(page);

    auto& on = access.matrixRow(0);
    auto& off = access.matrixRow(1);
    for (auto* control :
         {static_cast<juce::Component*>(&on.sourceCombo), static_cast<juce::Component*>(&on.targetCombo),
          static_cast<juce::Component*>(&on.amountKnob), static_cast<juce::Component*>(&on.enableToggle)})
        EXPECT_NEAR(control->getAlpha(), 1.0f, editortest::alphaStep);
    for (auto* control :
         {static_cast<juce::Component*>(&off.sourceCombo), static_cast<juce::Component*>(&off.targetCombo),
          static_cast<juce::Component*>(&off.amountKnob)})
        EXPECT_NEAR(control->getAlpha(), 0.68f, editortest::alphaStep);
    // The off row's switch dims to 0.72, less than its other controls at 0.68.
    EXPECT_NEAR(off.enableToggle.getAlpha(), 0.72f, editortest::alphaStep);

    // The accent bar at the card's left edge: the route colour (160, 78, 102) when on, grey when off.
    auto accentBar = [&picture](const Editor::MatrixPage::MatrixRouteRow& row)
    { return picture.getPixelAt(row.rowArea.getX() + 1, row.rowArea.getCentreY()); };
    const auto lit = accentBar(on);
    const auto unlit = accentBar(off);
    // The route colour (160, 78, 102) has red 82 above green, well past the 50 margin.
    EXPECT_GT(lit.getRed(), lit.getGreen() + 50) << lit.toString();
    EXPECT_LT(std::abs(unlit.getRed() - unlit.getBlue()), 12) << unlit.toString();

    // Switched over, the next paint swaps the two.
    fixture.setParameter("matrix1Enabled", 0.0f);
    fixture.setParameter("matrix2Enabled", 1.0f);
    picture = editortest::render(page);
    EXPECT_NEAR(on.sourceCombo.getAlpha(), 0.68f, editortest::alphaStep);
    EXPECT_NEAR(off.sourceCombo.getAlpha(), 1.0f, editortest::alphaStep);
    EXPECT_GT(accentBar(off).getRed(), accentBar(off).getGreen() + 50) << accentBar(off).toString();
    // On any failure, the last picture is written out as "matrix-page".
    if (::testing::Test::HasFailure())
        editortest::writePng(picture, "matrix-page");
}

TEST(MatrixPage, TimerRepaintsTheCardsWhoseSwitchesMovedOnlyWhileThePageShows)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    auto& page = access.matrixPage();
    auto& pageTimer = static_cast<juce::Timer&>(page);
    editortest::ShowingOnDesktop window(*fixture.editor);

    struct Step
    {
        Editor::Page tab;
        int switchedRoute; // 0: none
        bool repainted;
    };
    // Idle ticks on the page repaint nothing, and flipping route 3 repaints its card. Flipping
    // route 11 on Main, or ticking on Fx, repaints nothing.
    const Step steps[] = {
        {Editor::Matrix, 0, false}, {Editor::Matrix, 3, true}, {Editor::Matrix, 0, false},
        {Editor::Main, 11, false},  {Editor::Fx, 0, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE("tab " + juce::String(step.tab) + ", route " + juce::String(step.switchedRoute));
        fixture.editor->setActivePage(step.tab);
        window.peer().repainted.clear();
        if (step.switchedRoute > 0)
        {
            const auto enabled = routeParameter(step.switchedRoute, "Enabled");
            // Flips the route's current value.
            fixture.setParameter(enabled.toRawUTF8(), 1.0f - fixture.parameterValue(enabled.toRawUTF8()));
        }
        window.peer().repainted.clear(); // the switch repaints itself
        pageTimer.timerCallback();

        const auto& repainted = window.peer().repainted;
        EXPECT_EQ(repainted.isEmpty(), !step.repainted);
        if (step.repainted)
        {
            const auto card = page.localAreaToGlobal(access.matrixRow(step.switchedRoute - 1).rowArea);
            EXPECT_TRUE(repainted.containsRectangle(card));
            // The repainted region must lie within the card grown by 1, so no other card is
            // repainted.
            EXPECT_TRUE(card.expanded(1).contains(repainted.getBounds())) << repainted.getBounds().toString();
        }
    }

    // Back on the page, the route switched while it was hidden catches up on the next tick.
    fixture.editor->setActivePage(Editor::Matrix);
    window.peer().repainted.clear();
    pageTimer.timerCallback();
    // matrixRow(10) is route 11, flipped while Main showed.
    EXPECT_TRUE(
        window.peer().repainted.containsRectangle(page.localAreaToGlobal(access.matrixRow(10).rowArea)));
}
