/*
 * Tests the motion page, three LFOs and two random sources, on a live processor. A fixture turns
 * every source on, finds named layout areas, and renders the page for picture comparisons. The
 * tests check that the knob table (look, order and bounds), the areas, selectors and switches
 * match the design size, and that knobs, shape selectors and switches are bound both ways. They
 * also check that switched-off sources are dimmed yet still operable, that the random histories
 * advance only for switched-on sources while the page shows, and that the timer feeds indicators
 * and repaints the displays. Finally they check that each LFO preview follows its shaping knobs
 * but not its rate, and that rate and sync values read as expected.
 */
#include "editor/pages/PanelFrame.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PageOnProcessor.h"
#include "tests/editor/ShowingOnDesktop.h"

using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;
using Knob = Editor::PageKnob;

namespace
{
// What each knob must be: its label, its parameter, how its value reads, its colour and its
// bounds.
struct KnobRow
{
    const char* label;
    const char* parameterID;
    Knob::ValueStyle style;
    juce::uint8 red, green, blue;
    juce::Rectangle<int> bounds; // at the design size
};

// One row per knob in the page's index order: seven each for LFO 1 and 2, six for LFO 3 (no Sync),
// then four each for the two random sources. The only Sync knobs are at indices 1 and 8.
const KnobRow knobRows[Editor::LfoPage::knobCount] = {
    {"Rate", "lfo1Rate", Knob::RateHz, 164, 82, 104, {39, 118, 82, 106}},
    {"Sync", "lfo1Sync", Knob::SyncDivision, 224, 184, 112, {129, 118, 82, 106}},
    {"Depth", "lfo1Depth", Knob::Percent, 172, 182, 208, {219, 118, 82, 106}},
    {"Phase", "lfo1Phase", Knob::Percent, 178, 190, 218, {369, 173, 74, 81}},
    {"Smooth", "lfo1Smooth", Knob::Percent, 174, 184, 210, {451, 173, 74, 81}},
    {"Bend", "lfo1Bend", Knob::Percent, 178, 190, 218, {369, 259, 74, 82}},
    {"Bias", "lfo1Bias", Knob::Percent, 178, 188, 214, {451, 259, 74, 82}},
    {"Rate", "lfo2Rate", Knob::RateHz, 144, 68, 92, {616, 118, 82, 106}},
    {"Sync", "lfo2Sync", Knob::SyncDivision, 224, 184, 112, {706, 118, 82, 106}},
    {"Depth", "lfo2Depth", Knob::Percent, 226, 230, 242, {796, 118, 82, 106}},
    {"Phase", "lfo2Phase", Knob::Percent, 234, 193, 124, {946, 173, 74, 81}},
    {"Smooth", "lfo2Smooth", Knob::Percent, 226, 230, 242, {1028, 173, 74, 81}},
    {"Bend", "lfo2Bend", Knob::Percent, 216, 222, 236, {946, 259, 74, 82}},
    {"Bias", "lfo2Bias", Knob::Percent, 224, 230, 242, {1028, 259, 74, 82}},
    {"Rate", "lfo3Rate", Knob::RateHz, 178, 190, 218, {41, 461, 66, 112}},
    {"Depth", "lfo3Depth", Knob::Percent, 178, 190, 218, {115, 461, 66, 112}},
    {"Phase", "lfo3Phase", Knob::Percent, 178, 190, 218, {189, 461, 66, 112}},
    {"Smooth", "lfo3Smooth", Knob::Percent, 178, 190, 218, {41, 578, 66, 112}},
    {"Bend", "lfo3Bend", Knob::Percent, 184, 196, 222, {115, 578, 66, 112}},
    {"Bias", "lfo3Bias", Knob::Percent, 178, 190, 218, {189, 578, 66, 112}},
    {"Rate", "rnd1Rate", Knob::RateHz, 204, 212, 232, {534, 509, 92, 88}},
    {"Depth", "rnd1Depth", Knob::Percent, 224, 228, 240, {634, 509, 92, 88}},
    {"Smooth", "rnd1Smooth", Knob::Percent, 216, 222, 236, {534, 601, 92, 89}},
    {"Bias", "rnd1Bias", Knob::Percent, 226, 230, 242, {634, 601, 92, 89}},
    {"Rate", "rnd2Rate", Knob::RateHz, 188, 198, 222, {884, 509, 92, 88}},
    {"Depth", "rnd2Depth", Knob::Percent, 216, 222, 236, {984, 509, 92, 88}},
    {"Smooth", "rnd2Smooth", Knob::Percent, 170, 180, 206, {884, 601, 92, 89}},
    {"Bias", "rnd2Bias", Knob::Percent, 224, 228, 240, {984, 601, 92, 89}},
};

// Each LFO's shape parameter, by LFO. The random sources have none.
const char* const shapeIDs[] = {"lfo1Shape", "lfo2Shape", "lfo3Shape"};
// Source switch parameters in the page's switch index order: the three LFOs, then Random 1 and 2.
const char* const switchIDs[] = {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled"};

// The knobs each switch dims, by index above.
struct SourceKnobs
{
    int first, count;
};
// The ranges run back to back over all 28 knobs, in the same order as switchIDs.
const SourceKnobs sourceKnobs[] = {{0, 7}, {7, 7}, {14, 6}, {20, 4}, {24, 4}};

// Components keep their alpha in eight bits.
constexpr float alphaStep = 1.0f / 255.0f;

struct MotionPageOnProcessor : editortest::PageOnProcessor<Editor::LfoPage>
{
    MotionPageOnProcessor()
    {
        // Factory presets switch unused sources off; these tests start from every source on.
        for (const char* id : switchIDs)
            set(id, 1.0f);
    }

    Knob& knob(int index) { return Access::knob(page, index); }
    juce::TextButton& sourceSwitch(int index) { return Access::sourceSwitch(page, index); }

    // Linear search by name over the page's area list. A missing name records a test failure and
    // returns an empty rectangle, so the test goes on instead of stopping.
    juce::Rectangle<int> area(const juce::String& name) const
    {
        for (const auto& [areaName, area] : Access::areas(page))
            if (areaName == name)
                return area;
        ADD_FAILURE() << "no area " << name;
        return {};
    }

    // Renders the whole page, then cuts out just the named area, so comparisons see only that
    // display.
    juce::Image picture(const juce::String& areaName)
    {
        return editortest::render(page).getClippedImage(area(areaName));
    }
};
} // namespace

TEST(MotionPage, KnobsFollowTheTableInOrderLookAndPlace)
{
    MotionPageOnProcessor f;
    for (int i = 0; i < Editor::LfoPage::knobCount; ++i)
    {
        const auto& row = knobRows[i];
        auto& knob = f.knob(i);
        EXPECT_EQ(Access::knobName(knob), row.label) << i;
        EXPECT_EQ(Access::knobStyle(knob), row.style) << row.parameterID;
        EXPECT_EQ(Access::knobColour(knob), juce::Colour(row.red, row.green, row.blue)) << row.parameterID;
        EXPECT_TRUE(Access::isCompact(knob)) << row.parameterID;
        EXPECT_TRUE(knob.isVisible()) << row.parameterID;
        EXPECT_EQ(knob.getBounds(), row.bounds) << row.parameterID;
    }
}

TEST(MotionPage, AreasAndSelectorsAtTheDesignSize)
{
    MotionPageOnProcessor f;
    // Areas are listed in this exact order, so the page's list is checked by position as well as
    // by name.
    const std::pair<juce::String, juce::Rectangle<int>> expected[] = {
        {"lfo1Area", {18, 18, 567, 337}},
        {"lfo2Area", {595, 18, 567, 337}},
        {"lfo3Area", {18, 365, 420, 337}},
        {"randomArea", {448, 365, 714, 337}},
        {"lfo1CaptionArea", {322, 151, 251, 192}},
        {"lfo2CaptionArea", {899, 151, 251, 192}},
        {"lfo1WaveArea", {330, 64, 235, 80}},
        {"lfo2WaveArea", {907, 64, 235, 80}},
        {"lfo3WaveArea", {282, 435, 138, 227}},
        {"random1Area", {460, 407, 340, 283}},
        {"random2Area", {810, 407, 340, 283}},
        {"random1DisplayArea", {468, 431, 324, 72}},
        {"random2DisplayArea", {818, 431, 324, 72}},
    };
    const auto areas = Access::areas(f.page);
    // Fatal, since the loop below indexes both arrays by the page's count.
    ASSERT_EQ(areas.size(), std::size(expected));
    for (std::size_t i = 0; i < areas.size(); ++i)
    {
        EXPECT_EQ(areas[i].first, expected[i].first);
        EXPECT_EQ(areas[i].second, expected[i].second) << expected[i].first;
    }

    const juce::Rectangle<int> selectors[] = {{85, 81, 170, 26}, {662, 81, 170, 26}, {58, 427, 180, 26}};
    for (int lfo = 0; lfo < 3; ++lfo)
        EXPECT_EQ(Access::shapeSelector(f.page, lfo).getBounds(), selectors[lfo]) << lfo;
}

TEST(MotionPage, SwitchesSitBesideTheirTitles)
{
    MotionPageOnProcessor f;
    const auto& style = panelframe::motionPanelStyle();
    const auto areas = Access::areas(f.page);

    // Each LFO switch starts 8 after the measured title rectangle (title width + 2) of its panel.
    const char* titles[] = {"LFO 1", "LFO 2", "LFO 3"};
    const int panelY[] = {18, 18, 365};
    // Each switch must also end left of its panel's subtitle.
    for (int lfo = 0; lfo < 3; ++lfo)
    {
        const auto header =
            panelframe::layoutHeader(style, areas[static_cast<std::size_t>(lfo)].second, titles[lfo]);
        const auto bounds = f.sourceSwitch(lfo).getBounds();
        EXPECT_EQ(bounds.getX(), header.title.getRight() + 8) << titles[lfo];
        EXPECT_EQ(bounds.getY(), panelY[lfo] + 2) << titles[lfo];
        EXPECT_EQ(bounds.getWidth(), 72);
        EXPECT_EQ(bounds.getHeight(), 19);
        EXPECT_LT(bounds.getX(), header.subtitle.getX()) << titles[lfo];
    }

    // The random switches and their labels are centred as one in their columns.
    const int t = juce::roundToInt(juce::Font(11.2f).getStringWidthFloat("RND 1"));
    EXPECT_EQ(f.sourceSwitch(3).getBounds(), juce::Rectangle<int>(638 + t - (t + 80) / 2, 408, 72, 19));
    EXPECT_EQ(f.sourceSwitch(4).getBounds(), juce::Rectangle<int>(988 + t - (t + 80) / 2, 408, 72, 19));
}

TEST(MotionPage, ControlsAreBoundBothWays)
{
    MotionPageOnProcessor f;
    auto& apvts = f.processor.apvts;

    // Every parameter to its own value, then each knob shows its own parameter's.
    for (int i = 0; i < Editor::LfoPage::knobCount; ++i)
        f.set(knobRows[i].parameterID,
              apvts.getParameter(knobRows[i].parameterID)->convertFrom0to1((i + 1) / 30.0f));
    for (int i = 0; i < Editor::LfoPage::knobCount; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(f.knob(i).getSlider().getValue()),
                        f.value(knobRows[i].parameterID))
            << knobRows[i].parameterID;

    // Knob 26 is rnd2Smooth, the last random source's Smooth.
    f.knob(26).getSlider().setValue(0.77, juce::sendNotificationSync);
    EXPECT_NEAR(f.value("rnd2Smooth"), 0.77f, 1.0e-6f);

    for (int lfo = 0; lfo < 3; ++lfo)
    {
        auto& selector = Access::shapeSelector(f.page, lfo);
        ASSERT_EQ(selector.getNumItems(), 4);
        const char* names[] = {"Sine", "Triangle", "Saw", "Stepped"};
        // Item IDs run one above the item index, while the shape parameter's value is the index
        // itself. So a parameter value of lfo + 1 selects index lfo + 1, and selecting index 3
        // writes 3.
        for (int item = 0; item < 4; ++item)
        {
            EXPECT_EQ(selector.getItemText(item), names[item]);
            EXPECT_EQ(selector.getItemId(item), item + 1);
        }
        EXPECT_EQ(&selector.getLookAndFeel(), &talvaneComboLookAndFeel());

        f.set(shapeIDs[lfo], static_cast<float>(lfo + 1));
        EXPECT_EQ(selector.getSelectedItemIndex(), lfo + 1) << shapeIDs[lfo];
        selector.setSelectedItemIndex(3, juce::sendNotificationSync);
        EXPECT_EQ(f.value(shapeIDs[lfo]), 3.0f) << shapeIDs[lfo];
    }

    for (int s = 0; s < Editor::LfoPage::switchCount; ++s)
    {
        auto& sourceSwitch = f.sourceSwitch(s);
        EXPECT_EQ(sourceSwitch.getButtonText(), "ON / OFF");
        EXPECT_EQ(sourceSwitch.getComponentID(), "filter-header-toggle");
        EXPECT_TRUE(sourceSwitch.getClickingTogglesState());
        EXPECT_EQ(&sourceSwitch.getLookAndFeel(), &talvaneButtonLookAndFeel());

        // Every switch starts on because of the fixture, then follows its parameter off and writes
        // it back on.
        EXPECT_TRUE(sourceSwitch.getToggleState()) << switchIDs[s];
        f.set(switchIDs[s], 0.0f);
        EXPECT_FALSE(sourceSwitch.getToggleState()) << switchIDs[s];
        sourceSwitch.setToggleState(true, juce::sendNotificationSync);
        EXPECT_EQ(f.value(switchIDs[s]), 1.0f) << switchIDs[s];
    }
}

TEST(MotionPage, SwitchedOffSourcesDimWithoutBeingDisabled)
{
    MotionPageOnProcessor f;
    editortest::ShowingOnDesktop window(f.page);
    f.set("lfo2Enabled", 0.0f);
    f.set("rnd1Enabled", 0.0f);
    f.tick();

    // Which switches are off, by switch index. Only LFO 2 and Random 1 are.
    const bool off[] = {false, true, false, true, false};
    for (int s = 0; s < Editor::LfoPage::switchCount; ++s)
    {
        const float expected = off[s] ? 0.48f : 1.0f;
        for (int k = sourceKnobs[s].first; k < sourceKnobs[s].first + sourceKnobs[s].count; ++k)
        {
            EXPECT_NEAR(f.knob(k).getAlpha(), expected, alphaStep) << knobRows[k].parameterID;
            EXPECT_TRUE(f.knob(k).isEnabled()) << knobRows[k].parameterID;
        }
        // Only the three LFOs have a shape selector to dim.
        if (s < 3)
        {
            EXPECT_NEAR(Access::shapeSelector(f.page, s).getAlpha(), expected, alphaStep) << s;
            EXPECT_TRUE(Access::shapeSelector(f.page, s).isEnabled()) << s;
        }
        EXPECT_FLOAT_EQ(f.sourceSwitch(s).getAlpha(), 1.0f) << s;
    }

    // Still fully operable while dimmed.
    f.knob(9).getSlider().setValue(0.6, juce::sendNotificationSync);
    EXPECT_NEAR(f.value("lfo2Depth"), 0.6f, 1.0e-6f);

    f.set("lfo2Enabled", 1.0f);
    f.set("rnd1Enabled", 1.0f);
    f.tick();
    for (int k = 0; k < Editor::LfoPage::knobCount; ++k)
        EXPECT_FLOAT_EQ(f.knob(k).getAlpha(), 1.0f) << knobRows[k].parameterID;
    EXPECT_FLOAT_EQ(Access::shapeSelector(f.page, 1).getAlpha(), 1.0f);
}

TEST(MotionPage, HistoriesAdvanceOnlyForSwitchedOnSourcesWhileShowing)
{
    MotionPageOnProcessor f;
    const auto& history1 = Access::randomHistory(f.page, 0);
    const auto& history2 = Access::randomHistory(f.page, 1);
    // A new page starts with a history equal to a value-initialised one.
    EXPECT_EQ(history1, motiondisplay::History{});

    // Both sources fast and at full depth, so consecutive samples differ.
    for (const char* id : {"rnd1Rate", "rnd2Rate"})
        f.set(id, 6.0f);
    for (const char* id : {"rnd1Depth", "rnd2Depth"})
        f.set(id, 1.0f);
    // Three audio blocks between ticks, so the sources move on.
    const auto playAWhile = [&f]
    {
        for (int block = 0; block < 3; ++block)
            editortest::playBlock(f.processor);
    };

    auto window = std::make_unique<editortest::ShowingOnDesktop>(f.page);
    // Each tick appends the processor's current random value, so the newest entry always matches
    // the snapshot taken just after it.
    for (int tick = 0; tick < 5; ++tick)
    {
        playAWhile();
        f.tick();
        const auto snapshot = f.processor.getLfoPhaseSnapshot();
        EXPECT_EQ(history1.back(), snapshot.randomValue[0]);
        EXPECT_EQ(history2.back(), snapshot.randomValue[1]);
    }
    EXPECT_NE(history1.back(), 0.0f);
    // The last two samples must differ, so a history filled with one repeated value fails.
    EXPECT_NE(history1[95], history1[94]);

    // Random 1 off: its history stands still, Random 2's goes on.
    f.set("rnd1Enabled", 0.0f);
    const auto frozen = history1;
    const auto before2 = history2;
    playAWhile();
    f.tick();
    // Random 1's history stays exactly as it was, while Random 2's shifts by one: its old newest
    // sample becomes the second newest.
    EXPECT_EQ(history1, frozen);
    EXPECT_EQ(history2[94], before2[95]);
    EXPECT_EQ(history2.back(), f.processor.getLfoPhaseSnapshot().randomValue[1]);

    // Hidden: nothing advances; shown again, both carry on from where they stopped.
    f.set("rnd1Enabled", 1.0f);
    // Random 1 is back on, but the page is hidden, so neither history may change through the tick.
    f.page.setVisible(false);
    const auto hidden1 = history1, hidden2 = history2;
    playAWhile();
    f.tick();
    EXPECT_EQ(history1, hidden1);
    EXPECT_EQ(history2, hidden2);
    f.page.setVisible(true);
    f.tick();
    // Shown again, a single tick shifts each history by one sample. The time spent hidden added
    // nothing.
    EXPECT_EQ(history1[94], hidden1[95]);
    EXPECT_EQ(history2[94], hidden2[95]);
}

TEST(MotionPage, TimerFeedsIndicatorsExceptSyncAndRepaintsTheDisplaysOnlyWhileShowing)
{
    MotionPageOnProcessor f;
    editortest::modulateWithModWheel(f.processor, "LFO 1 Depth");
    const float led = f.processor.getModulationLedAmountForParameter("lfo1Depth");
    ASSERT_GT(std::abs(led), 0.01f);
    // Knob 1 is lfo1Sync and knob 8 is lfo2Sync. Both are given non-zero amounts that the showing
    // tick must clear.
    f.knob(1).setModulationAmount(0.5f); // Sync knobs holding stale amounts
    f.knob(8).setModulationAmount(-0.5f);

    // Hidden: the timer touches nothing.
    f.tick();
    // Knob 2 is lfo1Depth, the modulated parameter. Hidden, it is still unfed, and the stale Sync
    // amount is still in place.
    EXPECT_EQ(f.knob(2).getModulationAmount(), 0.0f);
    EXPECT_EQ(f.knob(1).getModulationAmount(), 0.5f);

    editortest::ShowingOnDesktop window(f.page);
    window.peer().repainted.clear();
    f.tick();
    for (int i = 0; i < Editor::LfoPage::knobCount; ++i)
        EXPECT_FLOAT_EQ(f.knob(i).getModulationAmount(),
                        f.processor.getModulationLedAmountForParameter(knobRows[i].parameterID))
            << knobRows[i].parameterID;
    EXPECT_FLOAT_EQ(f.knob(2).getModulationAmount(), led);
    // The Sync knobs end at 0, the same value the processor reports for those parameters.
    EXPECT_EQ(f.knob(1).getModulationAmount(), 0.0f);
    EXPECT_EQ(f.knob(8).getModulationAmount(), 0.0f);

    // Each tick repaints the five displays; the panels around them only where a knob changed.
    const auto& repainted = window.peer().repainted;
    for (const char* display :
         {"lfo1WaveArea", "lfo2WaveArea", "lfo3WaveArea", "random1DisplayArea", "random2DisplayArea"})
        EXPECT_TRUE(repainted.containsRectangle(f.area(display))) << display;
    // The larger LFO 3 panel is not repainted whole, and LFO 2's caption, with no changed knob,
    // not at all.
    EXPECT_FALSE(repainted.containsRectangle(f.area("lfo3Area")));
    EXPECT_FALSE(repainted.intersectsRectangle(f.area("lfo2CaptionArea")));
}

TEST(MotionPage, PreviewFollowsShapeAndShapingKnobsButNotRate)
{
    MotionPageOnProcessor f;
    f.set("lfo1Depth", 0.8f);
    // The baseline picture for every later comparison.
    const auto before = f.picture("lfo1WaveArea");

    // Rate and sync do not change the one cycle the preview shows.
    f.set("lfo1Rate", 5.0f);
    f.set("lfo1Sync", 4.0f);
    editortest::expectSamePicture(f.picture("lfo1WaveArea"), before, "motion-preview-rate");

    struct Change
    {
        const char* parameterID;
        float value;
    };
    // Applied in turn, each change must alter the picture from the one before it, including depth
    // and switching the LFO off.
    const Change changes[] = {{"lfo1Shape", 2.0f},  {"lfo1Phase", 0.3f}, {"lfo1Smooth", 0.9f},
                              {"lfo1Bend", 0.8f},   {"lfo1Bias", 0.7f},  {"lfo1Depth", 0.2f},
                              {"lfo1Enabled", 0.0f}};
    auto previous = before;
    for (const auto& change : changes)
    {
        f.set(change.parameterID, change.value);
        const auto now = f.picture("lfo1WaveArea");
        editortest::expectDifferentPicture(now, previous,
                                           juce::String("motion-preview-") + change.parameterID);
        // Each new picture becomes the baseline for the next change.
        previous = now;
    }
    // LFO 2's preview is its own.
    f.set("lfo2Depth", 0.5f);
    // Changing LFO 2 must leave LFO 1's preview exactly as it was.
    editortest::expectSamePicture(f.picture("lfo1WaveArea"), previous, "motion-preview-other-lfo");
}

TEST(MotionPage, RateAndSyncKnobsReadFreeAndTempoDivisions)
{
    MotionPageOnProcessor f;
    struct Case
    {
        int knob;
        const char* parameterID;
        float value;
        const char* text;
    };
    // Sync 0 reads FREE and other values name a tempo division. Free rate reads in hertz with
    // three decimals.
    const Case cases[] = {
        {1, "lfo1Sync", 0.0f, "FREE"},   {1, "lfo1Sync", 3.0f, "1 BAR"},    {8, "lfo2Sync", 6.0f, "1/4"},
        {8, "lfo2Sync", 11.0f, "1/16T"}, {0, "lfo1Rate", 2.0f, "2.000 Hz"},
    };
    for (const auto& c : cases)
    {
        f.set(c.parameterID, c.value);
        const auto& knob = f.knob(c.knob);
        EXPECT_EQ(knob.formatValue(knob.getSlider().getValue()), c.text) << c.parameterID << " " << c.value;
    }
}
