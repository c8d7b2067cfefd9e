/*
 * Tests the editor's presets page. It covers the row list with its source, category and search
 * filters, row selection and arrow keys that load presets, and the favourite, INSPIRE, EVOLVE and
 * curated variation buttons. It also covers the layout at the page size and the page's static
 * formatters and summary builders. Rows are read through the test access as Page::PresetRow values
 * carrying name, presetIndex, isFactory and isFavourite. User presets enter only through the
 * strip's load completion, so the page and the strip share the processor's current preset and must
 * follow each other.
 */
#include "support/TestFolders.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include <vector>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using Page = Editor::PresetsPage;
using PresetData = TalvaneVeskAudioProcessor::PresetData;

// The eight names INSPIRE may give its sound. A curated variation of a bank with no factory
// presets draws its name from these too.
const juce::StringArray archetypeNames{"Root Sub Line", "Tight Minor Pulse", "Fifth Growl",  "Doom Pedal",
                                       "Acid Bite",     "Cinematic Low",     "Impact Pluck", "Vesk Mass"};

class PresetsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = uniqueTestFolder("talvane-presets-page-test");
        ASSERT_TRUE(folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    TalvaneVeskAudioProcessor& processor() { return *fixture.processor; }
    Editor& editor() { return *fixture.editor; }
    Page& page() { return access.presetsPage(); }
    // Returns the page's filtered rows by reference. The list changes with each refilter, so
    // callers re-read it after every action.
    const std::vector<Page::PresetRow>& rows() { return access.presetRows(); }

    // Loads a preset file through the strip's completion: the preset becomes a cached user preset.
    void addUserPreset(const juce::String& name, int basedOnFactoryPreset = 7)
    {
        auto record = processor().getPresetData(basedOnFactoryPreset);
        record.name = name;
        // A fresh Uuid names each file, so repeated calls do not overwrite each other's files.
        const auto file = folder.getChildFile(juce::Uuid().toString() + ".qxpreset");
        ASSERT_TRUE(processor().writePresetFile(file, record));
        access.completePresetLoad(file);
        // Loading turns carriage returns and line feeds into spaces, so the expected name has them
        // replaced. This ASSERT ends only this helper.
        ASSERT_EQ(processor().getCurrentPresetName(), name.replaceCharacters("\r\n", "  "));
    }

    void chooseSource(const juce::String& source)
    {
        // Looks up the source by item text and selects it with a synchronous notification. An
        // unknown source fails the test.
        auto& box = access.presetSourceBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == source)
                return box.setSelectedItemIndex(i, juce::sendNotificationSync);
        FAIL() << "no source " << source;
    }

    void chooseCategory(const juce::String& category)
    {
        access.presetCategoryFilterBox().setText(category, juce::sendNotificationSync);
    }

    // Types into the search field; its change handler runs on the message loop.
    void search(const juce::String& text)
    {
        // pumpMessages runs the queued change handler before the test reads the rows.
        access.presetSearchEditor().setText(text, true);
        editortest::pumpMessages();
    }

    int selectedRow() { return access.presetList().getSelectedRow(0); }

    juce::String selectedRowName()
    {
        const int row = selectedRow();
        // Row -1 means nothing is selected. The bounds check also covers a selected index beyond
        // the current rows, and both cases give an empty name.
        return row >= 0 && row < static_cast<int>(rows().size()) ? rows()[static_cast<std::size_t>(row)].name
                                                                 : juce::String();
    }

    editortest::EditorOnProcessor fixture;
    // Declared after fixture because members are built in declaration order, and the access needs
    // fixture.editor to exist.
    TalvaneVeskEditorTestAccess access{*fixture.editor};
    juce::File folder;
};

TEST_F(PresetsPageTest, StartsWithEveryFactoryPresetAndNoSelectionUntilShown)
{
    // A page built by itself, as the editor builds it, before any refresh of the strip.
    Page fresh(editor(), processor());
    // A standalone page lists all 240 factory presets in index order with nothing selected.
    const auto& freshRows = TalvaneVeskEditorTestAccess::rowsOf(fresh);
    EXPECT_EQ(TalvaneVeskEditorTestAccess::presetListOf(fresh).getNumSelectedRows(), 0);

    ASSERT_EQ(freshRows.size(), 240u);
    for (int i = 0; i < 240; ++i)
    {
        const auto& row = freshRows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.presetIndex, i);
        EXPECT_TRUE(row.isFactory);
        EXPECT_EQ(row.name, processor().getPresetData(i).name);
    }
    EXPECT_EQ(access.presetSourceBox().getText(), "All");
    EXPECT_EQ(access.presetCategoryFilterBox().getText(), "All Sounds");
    EXPECT_TRUE(access.presetCategoryFilterBox().isEnabled());

    processor().loadFactoryPreset(57);
    // A row is selected only once the page is shown, and then it is the current preset's row, 57
    // here.
    editor().setActivePage(Editor::Presets);
    EXPECT_EQ(selectedRow(), 57);
}

TEST_F(PresetsPageTest, ControlsSitInTheirColumnsAtThePageSize)
{
    // All bounds are in page coordinates at 1180 × 720. The filter row starts at x 40 with
    // 10-pixel gaps: 40 + 132 + 10 = 182, 182 + 178 + 10 = 370. The search field then ends at 644,
    // the list's right edge (40 + 604).
    ASSERT_EQ(page().getBounds(), juce::Rectangle<int>(0, 0, 1180, 720));
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> expected{
        {&access.presetSourceBox(), {40, 94, 132, 34}},
        {&access.presetCategoryFilterBox(), {182, 94, 178, 34}},
        {&access.presetSearchEditor(), {370, 94, 274, 34}},
        {&access.presetList(), {40, 138, 604, 282}},
        {&access.pageInspireButton(), {40, 556, 130, 32}},
        {&access.pageEvolveButton(), {180, 556, 130, 32}},
        {&access.curatedButton(), {320, 556, 160, 32}},
        {&access.loadSelectedButton(), {40, 600, 142, 32}},
        {&access.pageFavouriteButton(), {192, 600, 126, 32}},
        {&access.saveUserButton(), {328, 600, 144, 32}},
        {&access.loadFileButton(), {482, 600, 132, 32}},
    };
    // The index in the message names the control that failed.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].first->getBounds(), expected[i].second) << "control " << i;
}

TEST_F(PresetsPageTest, SourceCategoryAndSearchFilterTheRows)
{
    const auto first = processor().getPresetData(0);
    const auto secondBank = processor().getPresetData(20).category;
    // User presets get indices from getBuiltInFactoryPresetCount onward, in load order, so Night
    // Walk is the first of them.
    addUserPreset("Night Walk");
    addUserPreset(juce::String::fromUTF8("B\xc3\xa4sse \xe4\xbd\x8e\xe9\x9f\xb3\nzwei"));
    processor().loadFactoryPreset(5);
    processor().toggleCurrentPresetFavourite();
    processor().loadFactoryPreset(processor().getBuiltInFactoryPresetCount()); // "Night Walk"
    processor().toggleCurrentPresetFavourite();
    // Factory preset 0 is made current again so the selection check has a known name.
    processor().loadFactoryPreset(0);
    editor().refreshPresetControls();

    // The expected row name of the second user preset, whose line feed became a space on loading.
    const auto unicodeName = juce::String::fromUTF8("B\xc3\xa4sse \xe4\xbd\x8e\xe9\x9f\xb3 zwei");
    struct Case
    {
        juce::String source, category, search;
        int expectedRows;
        juce::String expectedFirst;
        bool categoryBoxEnabled;
        juce::String categoryShown;
    };
    // Setting Favourites as the source disables the category box and shows Favourites in it.
    // Search is trimmed and ignores case, and it matches bank names too: "deep lines" lists all 30
    // presets of that bank. Word order counts, since "soft velvet" finds nothing while "velvet
    // root soft" finds Velvet Root.
    const std::vector<Case> cases{
        {"All", "All Sounds", "", 240, first.name, true, "All Sounds"},
        {"Factory", "All Sounds", "", 240, first.name, true, "All Sounds"},
        {"User", "All Sounds", "", 0, "", true, "All Sounds"},
        {"All", secondBank, "", 30, processor().getPresetData(20).name, true, secondBank},
        {"User", secondBank, "", 0, "", true, secondBank},
        {"All", "User", "", 2, "Night Walk", true, "User"},
        {"User", "User", "", 2, "Night Walk", true, "User"},
        {"Factory", "User", "", 0, "", true, "User"},
        {"Favourites", "All Sounds", "", 2, processor().getPresetData(5).name, false, "Favourites"},
        {"All", "Favourites", "", 2, processor().getPresetData(5).name, true, "Favourites"},
        {"Favourites", "User", "night", 1, "Night Walk", false, "Favourites"},
        {"All", "All Sounds", "velvet root soft", 1, "Velvet Root", true, "All Sounds"},
        {"All", "All Sounds", "  VELVET Root  ", 1, "Velvet Root", true, "All Sounds"},
        {"All", "All Sounds", "soft velvet", 0, "", true, "All Sounds"},
        {"All", "All Sounds", "deep lines", 30, processor().getPresetData(20).name, true, "All Sounds"},
        {"All", "User", juce::String::fromUTF8("\xe4\xbd\x8e\xe9\x9f\xb3 zwei"), 1, unicodeName, true,
         "User"},
        {"All", "User", "user", 2, "Night Walk", true, "User"},
        {"All", "All Sounds", "zzz", 0, "", true, "All Sounds"},
    };
    ASSERT_EQ(first.name, "Velvet Root");
    ASSERT_EQ(secondBank, "Deep Lines");

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source + " / " + c.category + " / \"" + c.search + "\"");
        // Setting the source back to All before choosing the category keeps each case independent
        // of the one before.
        chooseSource("All");
        chooseCategory(c.category);
        chooseSource(c.source);
        search(c.search);

        EXPECT_EQ(static_cast<int>(rows().size()), c.expectedRows);
        EXPECT_EQ(page().getNumRows(), c.expectedRows);
        if (!rows().empty())
        {
            EXPECT_EQ(rows().front().name, c.expectedFirst);
        }
        EXPECT_EQ(access.presetCategoryFilterBox().isEnabled(), c.categoryBoxEnabled);
        EXPECT_EQ(access.presetCategoryFilterBox().getText(), c.categoryShown);
        EXPECT_EQ(processor().getCurrentPresetName(), first.name) << "filtering loads nothing";
        // The current preset is selected where it is listed, and nothing else is.
        EXPECT_EQ(selectedRowName(),
                  c.expectedRows > 0 && rows().front().name == first.name ? first.name : "");
    }

    // Leaving "Favourites" as the source brings the category box back to "All Sounds".
    chooseSource("Favourites");
    chooseSource("Factory");
    EXPECT_TRUE(access.presetCategoryFilterBox().isEnabled());
    EXPECT_EQ(access.presetCategoryFilterBox().getText(), "All Sounds");
}

TEST_F(PresetsPageTest, UserRowsAreTaggedAndAFactoryNameResolvesToTheFactoryPreset)
{
    const auto first = processor().getPresetData(0);
    // The user preset takes factory preset 0's name but record 9's values, and is favourited under
    // its own user key.
    addUserPreset(first.name, 9);
    processor().toggleCurrentPresetFavourite(); // the user preset's own key
    editor().refreshPresetControls();

    chooseCategory("User");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_FALSE(rows()[0].isFactory);
    EXPECT_TRUE(rows()[0].isFavourite);
    // A user row's presetIndex counts on from the built-in factory presets.
    EXPECT_EQ(rows()[0].presetIndex, processor().getBuiltInFactoryPresetCount());

    chooseCategory("Favourites");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(rows()[0].isFactory) << "under Favourites the name finds the factory preset first";
    EXPECT_EQ(rows()[0].presetIndex, 0);
    EXPECT_FALSE(rows()[0].isFavourite);
}

TEST_F(PresetsPageTest, SelectingARowLoadsItOnceAndKeepsItSelected)
{
    // Counts begun change gestures on mainDynamics. Each load here begins one, so begins counts
    // loads.
    editortest::GestureCounter loads(*processor().apvts.getParameter("mainDynamics"));
    auto& list = access.presetList();

    list.selectRow(12);
    EXPECT_EQ(loads.begins, 1);
    EXPECT_EQ(processor().getCurrentPresetName(), processor().getPresetData(12).name);
    EXPECT_EQ(selectedRow(), 12);
    EXPECT_EQ(editor().presetBox.getSelectedId(), 13) << "the strip follows";

    list.selectRow(12);
    EXPECT_EQ(loads.begins, 1) << "the selected row again changes nothing";

    // An edit that LOAD SELECTED must undo by reloading the stored preset.
    fixture.setParameter("mainDynamics", 0.01f);
    access.loadSelectedButton().onClick();
    EXPECT_EQ(loads.begins, 2) << "LOAD SELECTED restores the stored preset";
    EXPECT_NEAR(fixture.parameterValue("mainDynamics"), processor().getPresetData(12).mainDynamics, 0.0005f);

    list.deselectAllRows();
    access.loadSelectedButton().onClick();
    EXPECT_EQ(loads.begins, 2) << "nothing selected, nothing loaded";
    EXPECT_EQ(processor().getCurrentPresetName(), processor().getPresetData(12).name);

    // Rows run from 0 to 239, so each of these indices lies outside the list and must be ignored.
    for (const int row : {-1, 240, 1000})
        page().loadPresetRow(row);
    EXPECT_EQ(loads.begins, 2);
}

TEST_F(PresetsPageTest, ArrowKeysLoadEveryPresetPassedOver)
{
    editortest::GestureCounter loads(*processor().apvts.getParameter("mainDynamics"));
    auto& list = access.presetList();
    // Selecting row 3 is the first load. Down, down and up then load rows 4, 5 and 4, giving four
    // loads in all.
    list.selectRow(3);

    for (const auto& [key, expectedRow] :
         {std::pair{juce::KeyPress::downKey, 4}, std::pair{juce::KeyPress::downKey, 5},
          std::pair{juce::KeyPress::upKey, 4}})
    {
        // keyPressed returns true when the list has handled the key.
        EXPECT_TRUE(list.keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(selectedRow(), expectedRow);
        EXPECT_EQ(processor().getCurrentPresetName(), processor().getPresetData(expectedRow).name);
    }
    EXPECT_EQ(loads.begins, 4);
}

TEST_F(PresetsPageTest, TheStripAndThePageFollowEachOther)
{
    // Each side's action moves the other side: next on the strip selects row 1 on the page.
    access.nextPresetButton().onClick();
    EXPECT_EQ(selectedRowName(), processor().getPresetData(1).name);

    access.presetList().selectRow(20);
    EXPECT_EQ(editor().presetBox.getSelectedId(), 21);

    access.resetButton().onClick();
    EXPECT_EQ(selectedRow(), 0);

    addUserPreset("Night Walk");
    // Loading a user preset adds User as category item 10, right after the ten entries offered
    // before it.
    EXPECT_TRUE(access.presetCategoryFilterBox().getItemText(10) == "User") << "the new category is offered";
    chooseCategory("User");
    EXPECT_EQ(selectedRowName(), "Night Walk");
}

TEST_F(PresetsPageTest, FavouriteActsOnTheCurrentPresetNotTheSelectedRow)
{
    // Selecting row 4 makes preset 4 current, so it is the preset that the page's favourite button
    // marks, with the factory flag.
    access.presetList().selectRow(4);
    const auto current = processor().getPresetData(4).name;

    access.pageFavouriteButton().onClick();
    EXPECT_TRUE(processor().isPresetFavourite(current, true));
    EXPECT_TRUE(rows()[4].isFavourite);
    EXPECT_EQ(access.favouriteButton().getButtonText(), juce::String::fromUTF8("\xe2\x98\x85"));
    chooseSource("Favourites");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].name, current);

    // After INSPIRE the current preset is unsaved: it is marked under its user key and listed
    // nowhere until a user preset of its name is cached.
    access.pageInspireButton().onClick();
    access.pageFavouriteButton().onClick();
    EXPECT_TRUE(processor().isPresetFavourite(processor().getCurrentPresetName(), false));
    // Favourites still shows only the factory row, and the unsaved sound has no row to select.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(selectedRow(), -1);

    // A second press clears the mark on the user key.
    access.pageFavouriteButton().onClick();
    EXPECT_FALSE(processor().isPresetFavourite(processor().getCurrentPresetName(), false));
}

TEST_F(PresetsPageTest, InspireAndEvolveNameTheSoundAndLeaveNoRowSelected)
{
    // Starts from a selected factory row, so that each generator is seen to clear the selection.
    access.presetList().selectRow(77);
    const auto base = processor().captureCurrentPresetData();

    access.pageEvolveButton().onClick();
    const auto evolved = processor().captureCurrentPresetData();
    EXPECT_EQ(processor().getCurrentPresetName(), "Evolved Talvane Bass");
    EXPECT_EQ(processor().getCurrentPresetCategory(), "User");
    EXPECT_FALSE(processor().isCurrentPresetFactory());
    EXPECT_EQ(editor().presetBox.getText(), "Evolved Bass");
    EXPECT_EQ(editor().presetBox.getSelectedId(), 0);
    EXPECT_EQ(selectedRow(), -1);
    // What evolve leaves alone stays; the core moves by one at most.
    EXPECT_EQ(evolved.filterRouting, base.filterRouting);
    EXPECT_EQ(evolved.filter1Mode, base.filter1Mode);
    EXPECT_EQ(evolved.filter2Enabled, base.filter2Enabled);
    EXPECT_EQ(evolved.filter2Cutoff, base.filter2Cutoff);
    EXPECT_EQ(evolved.reverbType, base.reverbType);
    EXPECT_EQ(evolved.delayType, base.delayType);
    EXPECT_EQ(evolved.subWeight, base.subWeight);
    EXPECT_EQ(evolved.bassCoreSize, base.bassCoreSize);
    // mainVeskCore is an integer choice, and EVOLVE may move it by at most one step either way.
    EXPECT_LE(std::abs(evolved.mainVeskCore - base.mainVeskCore), 1);

    access.pageInspireButton().onClick();
    EXPECT_TRUE(archetypeNames.contains(processor().getCurrentPresetName()));
    EXPECT_EQ(processor().getCurrentPresetCategory(), "Inspire Bass");
    EXPECT_EQ(editor().presetBox.getText(), "Inspired Bass");
    EXPECT_EQ(editor().presetBox.getSelectedId(), 0);
    // The check is skipped for Doom Pedal, which may have a listed row of the same name.
    if (processor().getCurrentPresetName() != "Doom Pedal")
    {
        EXPECT_EQ(selectedRow(), -1);
    }
}

TEST_F(PresetsPageTest, CuratedVariationEvolvesAFactoryPresetOfTheChosenBank)
{
    struct Case
    {
        juce::String source, category;
        juce::String expectedBank; // empty: any bank
    };
    // A named bank limits the base preset to that bank. All Sounds and Favourites, whether as
    // category or as source, leave the bank open, which an empty expectedBank marks.
    const std::vector<Case> cases{
        {"All", "Acid Bite", "Acid Bite"}, {"Factory", "Mystic Movement", "Mystic Movement"},
        {"All", "All Sounds", ""},         {"All", "Favourites", ""},
        {"Favourites", "All Sounds", ""},
    };

    for (const auto& c : cases)
    {
        // Three draws per case, since the base preset is picked at random.
        for (int draw = 0; draw < 3; ++draw)
        {
            SCOPED_TRACE(c.source + " / " + c.category + " draw " + juce::String(draw));
            chooseSource("All");
            chooseCategory(c.category);
            chooseSource(c.source);

            access.curatedButton().onClick();

            const auto name = processor().getCurrentPresetName();
            ASSERT_TRUE(name.startsWith("Variation - "));
            // The base name follows the "Variation - " prefix. Looking it up in All Sounds gives a
            // factory index, which must lie below getBuiltInFactoryPresetCount so that no user
            // preset serves as the base.
            const int baseIndex = processor().findFactoryPresetIndex(
                "All Sounds", name.fromFirstOccurrenceOf("Variation - ", false, false));
            ASSERT_GE(baseIndex, 0);
            ASSERT_LT(baseIndex, processor().getBuiltInFactoryPresetCount());
            const auto base = processor().getPresetData(baseIndex);
            if (c.expectedBank.isNotEmpty())
            {
                EXPECT_EQ(base.category, c.expectedBank);
            }
            // The variation keeps its base's bank, routing and effect types, but it is not a
            // factory preset.
            EXPECT_EQ(processor().getCurrentPresetCategory(), base.category);
            EXPECT_FALSE(processor().isCurrentPresetFactory());
            const auto current = processor().captureCurrentPresetData();
            EXPECT_EQ(current.filterRouting, base.filterRouting);
            EXPECT_EQ(current.reverbType, base.reverbType);
            EXPECT_EQ(current.delayType, base.delayType);
            EXPECT_EQ(editor().presetBox.getText(), "Curated Variation");
            EXPECT_EQ(selectedRow(), -1);
        }
    }

    // A bank with no factory presets falls back to a random sound that takes the bank's name.
    access.presetCategoryFilterBox().setText("  Empty Bank ", juce::dontSendNotification);
    // The bank name is set without notification and with spaces around it. The resulting category
    // comes out trimmed as Empty Bank.
    access.curatedButton().onClick();
    EXPECT_TRUE(archetypeNames.contains(
        processor().getCurrentPresetName().fromFirstOccurrenceOf("Variation - ", false, false)));
    EXPECT_EQ(processor().getCurrentPresetCategory(), "Empty Bank");
}

TEST_F(PresetsPageTest, FormatsRoundHalvesAwayFromZeroAndClamp)
{
    // formatPercent scales by 100 and rounds halves away from zero, so 0.125 gives 12.5, shown as
    // 13%, and 0.375 gives 38%. Results clamp to 0..100%, so -0.2 shows 0% and 1.3 shows 100%.
    const std::vector<std::pair<float, const char*>> percents{
        {0.125f, "13%"}, {0.375f, "38%"}, {-0.2f, "0%"}, {1.3f, "100%"},
        {0.0f, "0%"},    {1.0f, "100%"},  {0.5f, "50%"}};
    for (const auto& [value, text] : percents)
        EXPECT_EQ(Page::formatPercent(value), text) << value;

    // The dB cases fit -24 + 33 × value, with the value clamped to 0..1 and one decimal shown. For
    // example, 0.8181818 × 33 = 27 gives 3.0 dB, 0.5 gives -7.5 dB, and 24 / 33 gives 0.0 dB.
    const std::vector<std::pair<float, const char*>> levels{
        {0.8181818f, "3.0 dB"}, {0.0f, "-24.0 dB"}, {1.0f, "9.0 dB"},         {-1.0f, "-24.0 dB"},
        {2.0f, "9.0 dB"},       {0.5f, "-7.5 dB"},  {24.0f / 33.0f, "0.0 dB"}};
    for (const auto& [value, text] : levels)
        EXPECT_EQ(Page::formatDb(value), text) << value;

    // Cutoffs show up to six significant digits with trailing zeros dropped: 1603.6177 gives
    // 1603.62, 12345.678 gives 12345.7, and 120 stays 120.
    const std::vector<std::pair<float, const char*>> cutoffs{{120.0f, "120"},
                                                             {20000.0f, "20000"},
                                                             {1603.6177f, "1603.62"},
                                                             {20.5f, "20.5"},
                                                             {12345.678f, "12345.7"}};
    for (const auto& [value, text] : cutoffs)
        EXPECT_EQ(Page::formatCutoff(value), text) << value;

    // The orbs' positions round halves to even, unlike the percentages.
    EXPECT_EQ(Page::getGestureModeName(0.5f), "Tremolo");
    EXPECT_EQ(Page::getGestureModeName(1.0f), "Hybrid");
    EXPECT_EQ(Page::getGestureModeName(0.25f), "Pulse");
    EXPECT_EQ(Page::getGestureModeName(0.75f), "Swell");
    // Out-of-range inputs take the end names: -3 gives Sustain, 7 gives Infinite, -1 gives Sub
    // Core and 9 gives Vesk. Likewise 7 gives the reverb type Cloud and -3 the delay type Stereo.
    EXPECT_EQ(Page::getGestureModeName(-3.0f), "Sustain");
    EXPECT_EQ(Page::getFieldModeName(0.0f), "Narrow");
    EXPECT_EQ(Page::getFieldModeName(7.0f), "Infinite");
    EXPECT_EQ(Page::getVeskCoreName(-1), "Sub Core");
    EXPECT_EQ(Page::getVeskCoreName(9), "Vesk");
    EXPECT_EQ(Page::getReverbTypeName(7), "Cloud");
    EXPECT_EQ(Page::getDelayTypeName(-3), "Stereo");
}

TEST_F(PresetsPageTest, SummaryTextsFollowTheCurrentSound)
{
    const auto first = processor().getPresetData(0);
    auto record = processor().captureCurrentPresetData();
    // A factory preset's info line names Factory, its bank and the name of its core.
    EXPECT_EQ(Page::getSummaryInfoLine(processor().isCurrentPresetFactory(),
                                       processor().getCurrentPresetCategory(), record),
              "Factory  |  " + first.category + "  |  Core: " + Page::getVeskCoreName(first.mainVeskCore));

    // An edited user preset.
    addUserPreset("Night Walk");
    // Each edit is chosen to produce a known text: gesture 0.5 gives Tremolo, field 0 gives
    // Narrow, dynamics 0.125 gives 13%, and output 0.8181818 gives 3.0 dB. Core 6 gives Vesk,
    // routing 2 gives Split and reverb type 4 gives Cathedral. The three band levels read 38%, 0%
    // and 100%.
    const std::vector<std::pair<const char*, float>> edits{
        {"mainGesture", 0.5f},       {"mainField", 0.0f},     {"mainDynamics", 0.125f},
        {"output", 0.8181818f},      {"mainVeskCore", 6.0f},  {"delayEnabled", 0.0f},
        {"delayType", 3.0f},         {"reverbType", 4.0f},    {"filter1Enabled", 1.0f},
        {"filter2Enabled", 0.0f},    {"filterRouting", 2.0f}, {"filter1Cutoff", 120.0f},
        {"filter2Cutoff", 20000.0f}, {"bassLowCore", 0.375f}, {"bassMidCore", 0.0f},
        {"bassHighCore", 1.0f},
    };
    for (const auto& [id, value] : edits)
        fixture.setParameter(id, value);
    // With all nine source switches and all twelve route switches on, the summary reads Sources
    // 9/9 and Routes 12/12.
    for (const char* id : {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                           "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"})
        fixture.setParameter(id, 1.0f);
    // toRawUTF8 points into a temporary string that lives until the end of the full expression,
    // which covers the call.
    for (int slot = 1; slot <= 12; ++slot)
        fixture.setParameter(("matrix" + juce::String(slot) + "Enabled").toRawUTF8(), 1.0f);

    record = processor().captureCurrentPresetData();
    EXPECT_EQ(Page::getSummaryInfoLine(processor().isCurrentPresetFactory(),
                                       processor().getCurrentPresetCategory(), record),
              "User / Unsaved  |  User  |  Core: Vesk");

    const auto summary = Page::getSummaryLines(record);
    EXPECT_EQ(summary[0].label, "Performance");
    EXPECT_EQ(summary[0].value, "Tremolo  |  Narrow  |  Dynamics 13%");
    EXPECT_EQ(summary[1].value,
              "Size " + Page::formatPercent(record.bassCoreSize) + "  |  Low 38%  Mid 0%  High 100%");
    EXPECT_EQ(summary[4].label, "System");
    EXPECT_EQ(summary[4].value, "3.0 dB  |  Sources 9/9  |  Routes 12/12");

    const auto snapshot = Page::getSnapshotLines(record);
    EXPECT_EQ(snapshot[0].value, "Low 38%  |  Mid 0%  |  High 100%");
    EXPECT_EQ(snapshot[3].value, "9 active sources  |  12 enabled routes");
    EXPECT_EQ(snapshot[4].value, "F1 On / F2 Off  |  Split  |  120 / 20000 Hz");
    EXPECT_EQ(snapshot[5].value, "Reverb Cathedral  |  Delay Off");

    // Turning the delay on makes it show its type, with delayType 3 reading Diffuse. Turning lfo2
    // and matrix7 off drops the counts to 8/9 and 11/12.
    fixture.setParameter("delayEnabled", 1.0f);
    fixture.setParameter("lfo2Enabled", 0.0f);
    fixture.setParameter("matrix7Enabled", 0.0f);
    record = processor().captureCurrentPresetData();
    EXPECT_EQ(Page::getSnapshotLines(record)[5].value, "Reverb Cathedral  |  Delay Diffuse");
    EXPECT_EQ(Page::getSummaryLines(record)[4].value, "3.0 dB  |  Sources 8/9  |  Routes 11/12");

    const auto bars = Page::getSnapshotBars(record);
    EXPECT_EQ(bars[0].label, "SECTION");
    // Bars carry numeric values, and the SECTION bar is bassCoreSize itself.
    EXPECT_FLOAT_EQ(bars[0].value, record.bassCoreSize);
    EXPECT_EQ(bars[5].label, "MOTION");
}

TEST_F(PresetsPageTest, PaintsAtEverySizeWithoutTrouble)
{
    // A favourited user preset with a non-ASCII name, shown under User, gives the render its
    // widest texts.
    addUserPreset(juce::String::fromUTF8("B\xc3\xa4sse \xe4\xbd\x8e\xe9\x9f\xb3"));
    processor().toggleCurrentPresetFavourite();
    editor().setActivePage(Editor::Presets);
    chooseCategory("User");

    const auto picture = editortest::render(page());
    EXPECT_EQ(picture.getWidth(), 1180);
    // Saves the full render as a PNG for viewing.
    editortest::writePng(picture, "presets-page");

    // Panels given too little room lose their last lines and draw nothing outside.
    for (const auto& area : {juce::Rectangle<int>(0, 0, 0, 0), juce::Rectangle<int>(5, 5, 40, 60),
                             juce::Rectangle<int>(0, 0, 482, 120)})
    {
        // Each area gets its own 600 × 400 image, and the third argument clears it first. The test
        // passes if drawing into an empty area, a small offset area or a short wide area raises no
        // failure.
        juce::Image image(juce::Image::ARGB, 600, 400, true);
        juce::Graphics g(image);
        page().drawCurrentPresetSummary(g, area);
        page().drawEngineSnapshot(g, area);
    }
}
} // namespace
