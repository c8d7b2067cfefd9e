/*
 * Drives the editor's preset strip against a live processor and checks what it shows and what it
 * loads. The strip is the category box, the preset box, the favourite star, the step, reset and
 * generator buttons, and the file save and load completions. Each test gets a fresh
 * EditorOnProcessor fixture and a scratch folder, made in SetUp and removed in TearDown, and
 * writePreset fills that folder with preset files copied from factory record 7. The test access
 * reaches the strip's buttons and calls the dialog completions directly, so file actions finish
 * inside the test. StripPicture and Visible are snapshots that compare the strip before and after
 * a host change or a failed file action.
 */
#include "support/TestFolders.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include <functional>
#include <thread>
#include <vector>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using PresetData = TalvaneVeskAudioProcessor::PresetData;

// Every preset item and the favourite button carry one of these glyphs. emptyStar marks a preset
// that is not a favourite and fullStar one that is. Item text is the glyph, one space, then the
// preset name.
const juce::String emptyStar = juce::String::fromUTF8("\xe2\x98\x86");
const juce::String fullStar = juce::String::fromUTF8("\xe2\x98\x85");

// What the strip shows, to compare the open window with a newly opened one.
struct StripPicture
{
    // The category box text, the preset box text and the favourite button label. selectedId is 0
    // when no item is selected, as after a generator has run.
    juce::String category, presetText, star;
    int selectedId = 0;
    juce::StringArray items;

    // Compares every field, so one EXPECT_TRUE can check the open strip against a window built
    // from scratch.
    bool operator==(const StripPicture& other) const
    {
        return category == other.category && presetText == other.presetText && star == other.star &&
               selectedId == other.selectedId && items == other.items;
    }
};

// Reads both box texts and every preset item in list order. The favourite label comes through the
// test access and the rest straight from the editor's boxes.
StripPicture pictureOf(Editor& editor)
{
    TalvaneVeskEditorTestAccess editorAccess(editor);
    juce::StringArray items;
    for (int i = 0; i < editor.presetBox.getNumItems(); ++i)
        items.add(editor.presetBox.getItemText(i));
    return {editor.categoryBox.getText(), editor.presetBox.getText(),
            editorAccess.favouriteButton().getButtonText(), editor.presetBox.getSelectedId(), items};
}

class PresetStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gives each test its own directory. The ASSERT stops the test if the directory cannot be
        // made, since every file write below it would fail.
        folder = uniqueTestFolder("talvane-strip-test");
        ASSERT_TRUE(folder.createDirectory());
    }

    // deleteRecursively also removes the preset files and directories a test made inside the
    // folder.
    void TearDown() override { folder.deleteRecursively(); }

    TalvaneVeskAudioProcessor& processor() { return *fixture.processor; }
    Editor& editor() { return *fixture.editor; }

    // Chooses a category as the user does: the box's change handler runs before this returns.
    void chooseCategory(const juce::String& category)
    {
        auto& box = editor().categoryBox;
        // Matches items by their text. sendNotificationSync makes the selection behave like a user
        // choice, so it may load a preset.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == category)
                return box.setSelectedItemIndex(i, juce::sendNotificationSync);
        // Reached only when no item matched. FAIL returns from this helper rather than from the
        // test, but the failure is recorded.
        FAIL() << "no category " << category;
    }

    // Makes a factory preset current and shows it in a category, as after choosing it there.
    void showFactoryPreset(int index, const juce::String& category)
    {
        // Loads the preset through the processor without notifying the category box. The category
        // is set as plain text, and refreshPresetControls then has the strip show the current
        // preset within that category.
        processor().loadFactoryPreset(index);
        editor().categoryBox.setText(category, juce::dontSendNotification);
        editor().refreshPresetControls();
    }

    juce::File writePreset(const juce::String& fileName, const juce::String& presetName)
    {
        // Copies factory record 7 so the file holds a complete set of values, and changes only the
        // name. Later tests compare loaded values against record 7.
        auto record = processor().getPresetData(7);
        record.name = presetName;
        const auto file = folder.getChildFile(fileName);
        // Uses EXPECT rather than ASSERT, so the helper still returns the file when writing fails
        // and the caller's own checks fail instead.
        EXPECT_TRUE(processor().writePresetFile(file, record));
        return file;
    }

    // Collects the normalised value of every processor parameter in list order, to prove that a
    // step or a refused file changed nothing.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (auto* parameter : processor().getParameters())
            values.push_back(parameter->getValue());
        return values;
    }

    // The preset box's item texts with their star prefixes.
    juce::StringArray presetItems()
    {
        juce::StringArray items;
        for (int i = 0; i < editor().presetBox.getNumItems(); ++i)
            items.add(editor().presetBox.getItemText(i));
        return items;
    }

    // What a failed or cancelled file action must leave exactly as it was.
    struct Visible
    {
        // Holds both the processor's current preset and the strip, plus the factory category list.
        // A failed action that added a User category or moved any parameter therefore shows up as
        // a difference.
        juce::String presetName, presetCategory, categoryText, presetText;
        int selectedId = 0;
        juce::StringArray items, categories;
        std::vector<float> parameters;

        // Field-by-field equality, used with EXPECT_TRUE against a snapshot taken before the
        // action.
        bool operator==(const Visible& other) const
        {
            return presetName == other.presetName && presetCategory == other.presetCategory &&
                   categoryText == other.categoryText && presetText == other.presetText &&
                   selectedId == other.selectedId && items == other.items && categories == other.categories &&
                   parameters == other.parameters;
        }
    };

    Visible visible()
    {
        // Brace initialisation fills the fields in declaration order, so this list must follow
        // Visible's field order exactly.
        return {processor().getCurrentPresetName(), processor().getCurrentPresetCategory(),
                editor().categoryBox.getText(),     editor().presetBox.getText(),
                editor().presetBox.getSelectedId(), presetItems(),
                processor().getFactoryCategories(), parameterValues()};
    }

    // Declared before access because members are built in declaration order, and access needs
    // fixture.editor to exist already.
    editortest::EditorOnProcessor fixture;
    // Holds onto the editor that fixture built. It must not be used after fixture.editor is reset,
    // as the last test does.
    TalvaneVeskEditorTestAccess access{*fixture.editor};
    juce::File folder;
};

TEST_F(PresetStripTest, AFreshEditorShowsAllSoundsWithTheCurrentPresetSelected)
{
    // A new editor opens on All Sounds with 10 category entries and all 240 factory presets
    // listed. Item id 1, position 0, is selected because factory preset 0 is current.
    EXPECT_EQ(editor().categoryBox.getText(), "All Sounds");
    EXPECT_EQ(editor().categoryBox.getNumItems(), 10) << "no User category before a user preset exists";
    EXPECT_EQ(editor().presetBox.getNumItems(), 240);
    EXPECT_EQ(editor().presetBox.getSelectedId(), 1);
    EXPECT_EQ(editor().presetBox.getText(), emptyStar + " " + processor().getPresetData(0).name);
    EXPECT_EQ(access.favouriteButton().getButtonText(), emptyStar);
}

TEST_F(PresetStripTest, StepsWithinTheCategoryAndWrapsAround)
{
    // The factory list holds each bank in two blocks: stepping crosses from one bank into the
    // next in "All Sounds", and from a bank's first block into its second within the bank.
    ASSERT_EQ(processor().getPresetData(19).category, "Soft Foundations");
    // These asserts pin the bank boundary between indices 19 and 20, which the cases below step
    // across.
    ASSERT_EQ(processor().getPresetData(20).category, "Deep Lines");

    struct Case
    {
        juce::String category;
        int startPosition, delta, expectedPosition;
    };
    // Positions are indices into getFactoryPresetNames(category). In All Sounds, 0 - 1 wraps to
    // 239, 239 + 1 wraps to 0, and 19 + 1 crosses into Deep Lines at 20. Deep Lines lists 30
    // presets, so 0 - 1 wraps to 29, and 19 + 1 moves from its first block into its second.
    const std::vector<Case> cases{
        {"All Sounds", 0, +1, 1},   {"All Sounds", 0, -1, 239}, {"All Sounds", 239, +1, 0},
        {"All Sounds", 19, +1, 20}, {"All Sounds", 20, -1, 19}, {"Deep Lines", 0, -1, 29},
        {"Deep Lines", 29, +1, 0},  {"Deep Lines", 19, +1, 20},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.category + " from " + juce::String(c.startPosition) + " by " + juce::String(c.delta));
        const auto names = processor().getFactoryPresetNames(c.category);
        // Turns the list position into a factory index and shows that preset in the case's
        // category, so the step starts from a selected item.
        showFactoryPreset(processor().findFactoryPresetIndex(c.category, names[c.startPosition]), c.category);

        (c.delta > 0 ? access.nextPresetButton() : access.previousPresetButton()).onClick();

        // The neighbour is loaded as a factory preset and the category box is not switched. The
        // selected id is position + 1 because item ids start at 1.
        EXPECT_EQ(processor().getCurrentPresetName(), names[c.expectedPosition]);
        EXPECT_TRUE(processor().isCurrentPresetFactory());
        EXPECT_EQ(editor().categoryBox.getText(), c.category);
        EXPECT_EQ(editor().presetBox.getSelectedId(), c.expectedPosition + 1);
    }
}

TEST_F(PresetStripTest, AnEmptyFavouritesCategoryListsAndLoadsNothing)
{
    // The parameter is edited first because any reload would restore the stored value and so
    // become visible.
    fixture.setParameter("mainDynamics", 0.93f);
    const auto before = processor().getCurrentPresetName();
    const auto parameters = parameterValues();

    chooseCategory("Favourites");
    EXPECT_EQ(editor().categoryBox.getText(), "Favourites");
    // Favourites is empty on a fresh processor. With zero items, next, previous and
    // loadSelectedPreset must each do nothing.
    EXPECT_EQ(editor().presetBox.getNumItems(), 0);

    access.nextPresetButton().onClick();
    access.previousPresetButton().onClick();
    editor().loadSelectedPreset();

    EXPECT_EQ(processor().getCurrentPresetName(), before);
    EXPECT_EQ(parameterValues(), parameters);
}

TEST_F(PresetStripTest, GeneratorsShowTheirLabelAndSteppingContinuesFromTheList)
{
    struct Case
    {
        const char* generator;
        const char* label;
        const char* expectedCategory;
        int delta;
    };
    // INSPIRE files its sound under Inspire Bass and EVOLVE files it under User. Neither result is
    // a factory preset, so the box shows a label with id 0 while still listing the 240 All Sounds
    // items.
    const std::vector<Case> cases{
        {"INSPIRE", "Inspired Bass", "Inspire Bass", +1},
        {"INSPIRE", "Inspired Bass", "Inspire Bass", -1},
        {"EVOLVE", "Evolved Bass", "User", +1},
        {"EVOLVE", "Evolved Bass", "User", -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.generator) + " then " + juce::String(c.delta));
        // Each case starts from factory preset 0 in All Sounds, so both generators work on the
        // same base.
        showFactoryPreset(0, "All Sounds");

        (juce::String(c.generator) == "INSPIRE" ? access.inspireButton() : access.evolveButton()).onClick();

        EXPECT_EQ(editor().presetBox.getText(), c.label);
        EXPECT_EQ(editor().presetBox.getSelectedId(), 0);
        EXPECT_EQ(editor().presetBox.getNumItems(), 240);
        EXPECT_EQ(editor().categoryBox.getText(), "All Sounds");
        EXPECT_EQ(processor().getCurrentPresetCategory(), c.expectedCategory);
        EXPECT_FALSE(processor().isCurrentPresetFactory());
        if (juce::String(c.generator) == "EVOLVE")
        {
            EXPECT_EQ(processor().getCurrentPresetName(), "Evolved Talvane Bass");
        }

        // With no item selected, stepping counts from the generated name's place in the list, or
        // from the list's start when it is not there (one archetype shares a factory name).
        const auto names = processor().getFactoryPresetNames("All Sounds");
        const int from = juce::jmax(0, names.indexOf(processor().getCurrentPresetName()));
        // Adding names.size() keeps the sum non-negative before the modulo. For example, a name
        // not in the list gives indexOf -1, which is clamped to 0, and a step of -1 then gives (0
        // - 1 + 240) % 240 = 239, the last item, with id 240.
        const int expectedPosition = (from + c.delta + names.size()) % names.size();
        (c.delta > 0 ? access.nextPresetButton() : access.previousPresetButton()).onClick();
        EXPECT_EQ(editor().presetBox.getSelectedId(), expectedPosition + 1);
        EXPECT_EQ(processor().getCurrentPresetName(), names[expectedPosition]);
    }
}

// A host may choose a program or restore a state on a thread of its own while the window is open. At
// its next tick the strip shows what a newly opened window shows, and steps from the preset now
// playing; a generator's label stays as long as the preset it stands for does.
TEST_F(PresetStripTest, FollowsTheHostsProgramsAndRestoresAtItsNextTick)
{
    // The editor is a juce::Timer. Calling timerCallback directly stands in for its next tick
    // without running a message loop.
    auto& tick = static_cast<juce::Timer&>(editor());
    // Runs the call on its own thread and joins it. The change therefore comes from off the
    // message thread but is finished before the tick that must pick it up.
    const auto fromTheHost = [](const std::function<void()>& call) { std::thread(call).join(); };
    // Builds a second editor on the same processor and captures its strip. After each host change,
    // pictureOf(editor()) must equal this picture.
    const auto asANewWindow = [this]
    {
        Editor fresh(processor());
        return pictureOf(fresh);
    };

    // Sets up a generated sound shown within Growl Bass, whose label the later ticks must keep.
    chooseCategory("Growl Bass");
    access.inspireButton().onClick();
    tick.timerCallback();
    EXPECT_EQ(editor().presetBox.getText(), "Inspired Bass");

    // Restoring the state just saved leaves the preset as it was, so the label and the category
    // must both survive.
    juce::MemoryBlock unchanged;
    processor().getStateInformation(unchanged);
    fromTheHost(
        [&] { processor().setStateInformation(unchanged.getData(), static_cast<int>(unchanged.getSize())); });
    tick.timerCallback();
    EXPECT_EQ(editor().presetBox.getText(), "Inspired Bass") << "the restore left the preset as it was";
    EXPECT_EQ(editor().categoryBox.getText(), "Growl Bass");

    // Program 137 is a factory preset. After the tick the strip matches a new window, and next
    // then loads 138, which shows the step now counts from the host's choice.
    fromTheHost([this] { processor().setCurrentProgram(137); });
    tick.timerCallback();
    EXPECT_EQ(editor().presetBox.getText(), emptyStar + " " + processor().getPresetData(137).name);
    EXPECT_TRUE(pictureOf(editor()) == asANewWindow());
    access.nextPresetButton().onClick();
    EXPECT_EQ(processor().getCurrentPresetName(), processor().getPresetData(138).name);

    juce::MemoryBlock otherSession;
    {
        // A separate processor builds a session in which program 61 is a favourite. It is
        // destroyed at the closing brace, leaving only the saved bytes.
        TalvaneVeskAudioProcessor other;
        other.setCurrentProgram(61);
        other.toggleCurrentPresetFavourite();
        other.getStateInformation(otherSession);
    }
    fromTheHost(
        [&] {
            processor().setStateInformation(otherSession.getData(), static_cast<int>(otherSession.getSize()));
        });
    tick.timerCallback();
    // The favourite mark travels in the state, so both the item and the button show fullStar.
    // Previous then steps to preset 60.
    EXPECT_EQ(editor().presetBox.getText(), fullStar + " " + processor().getPresetData(61).name);
    EXPECT_EQ(access.favouriteButton().getButtonText(), fullStar);
    EXPECT_TRUE(pictureOf(editor()) == asANewWindow());
    access.previousPresetButton().onClick();
    EXPECT_EQ(processor().getCurrentPresetName(), processor().getPresetData(60).name);
}

TEST_F(PresetStripTest, InACategoryOfOnePresetSteppingLoadsOnlyFromAFreeText)
{
    // Favourites holds only preset 0 here. Stepping from the selected item lands on that same
    // item, which sends no change. After INSPIRE nothing is selected, so next loads the single
    // item.
    const auto first = processor().getPresetData(0);
    access.favouriteButton().onClick();
    chooseCategory("Favourites");
    ASSERT_EQ(editor().presetBox.getNumItems(), 1);
    ASSERT_EQ(editor().presetBox.getSelectedId(), 1);

    // Counts begun change gestures on mainDynamics. In these tests each load begins one, so begins
    // serves as a load count.
    editortest::GestureCounter loads(*processor().apvts.getParameter("mainDynamics"));
    access.nextPresetButton().onClick();
    access.previousPresetButton().onClick();
    EXPECT_EQ(loads.begins, 0) << "the selected item again sends no change";
    EXPECT_EQ(editor().presetBox.getSelectedId(), 1);

    access.inspireButton().onClick();
    ASSERT_EQ(editor().presetBox.getSelectedId(), 0);
    // Baseline taken after INSPIRE, since the generator's own gestures must not count as the
    // step's load.
    const int afterInspire = loads.begins;
    access.nextPresetButton().onClick();
    EXPECT_EQ(editor().presetBox.getSelectedId(), 1);
    EXPECT_GT(loads.begins, afterInspire);
    EXPECT_EQ(processor().getCurrentPresetName(), first.name);
    EXPECT_TRUE(processor().isCurrentPresetFactory());
}

TEST_F(PresetStripTest, TheStarMarksTheCurrentPresetInEveryListAndClearsIt)
{
    // Favouriting preset 0 in All Sounds switches the button and item 0 to fullStar, and
    // Favourites then lists just that name. The star also shows in the preset's own bank.
    const auto first = processor().getPresetData(0);

    access.favouriteButton().onClick();
    EXPECT_EQ(access.favouriteButton().getButtonText(), fullStar);
    EXPECT_EQ(editor().presetBox.getItemText(0), fullStar + " " + first.name);
    EXPECT_EQ(processor().getFactoryPresetNames("Favourites"), juce::StringArray(first.name));

    chooseCategory(first.category);
    EXPECT_EQ(editor().presetBox.getItemText(0), fullStar + " " + first.name);
    chooseCategory("Favourites");
    EXPECT_EQ(presetItems(), juce::StringArray(fullStar + " " + first.name));
    EXPECT_EQ(editor().presetBox.getSelectedId(), 1);

    // Unfavouriting while Favourites is shown refreshes that list at once, so its only item
    // disappears.
    access.favouriteButton().onClick();
    EXPECT_EQ(access.favouriteButton().getButtonText(), emptyStar);
    EXPECT_EQ(editor().presetBox.getNumItems(), 0);
    chooseCategory("All Sounds");
    EXPECT_EQ(editor().presetBox.getItemText(0), emptyStar + " " + first.name);
}

TEST_F(PresetStripTest, AUserPresetOfAFactoryNameKeepsItsOwnStar)
{
    // Favourites are kept per name and factory flag. Factory preset 0 is marked, then a user file
    // with the same name is loaded.
    const auto first = processor().getPresetData(0);
    access.favouriteButton().onClick();
    // Runs the load dialog's completion with this file. Loading switches the category box to User.
    access.completePresetLoad(writePreset("copy.qxpreset", first.name));

    EXPECT_EQ(editor().categoryBox.getText(), "User");
    EXPECT_EQ(presetItems(), juce::StringArray(emptyStar + " " + first.name));
    EXPECT_EQ(access.favouriteButton().getButtonText(), emptyStar);

    chooseCategory("All Sounds");
    // The factory item still carries its own fullStar even though a user preset shares its name.
    EXPECT_EQ(editor().presetBox.getItemText(0), fullStar + " " + first.name);
}

TEST_F(PresetStripTest, ResetLoadsTheFirstFactoryPresetInItsOwnBank)
{
    // Starts away from preset 0, at 45, with an edited value. Reset must ignore both the shown
    // category and the edit.
    showFactoryPreset(45, "All Sounds");
    fixture.setParameter("mainDynamics", 0.93f);

    access.resetButton().onClick();

    const auto first = processor().getPresetData(0);
    EXPECT_EQ(processor().getCurrentPresetName(), first.name);
    EXPECT_EQ(editor().categoryBox.getText(), first.category);
    EXPECT_EQ(editor().presetBox.getSelectedId(), 1);
    // Reset moves the category box to preset 0's bank, selects item 1 and restores the stored
    // mainDynamics to within 0.0005.
    EXPECT_NEAR(fixture.parameterValue("mainDynamics"), first.mainDynamics, 0.0005f);
}

TEST_F(PresetStripTest, ChoosingTheCurrentPresetsBankLoadsItsStoredValuesAgain)
{
    showFactoryPreset(31, "All Sounds");
    const auto stored = processor().getPresetData(31);
    // Moves mainDynamics to the far side of its stored value, to 0.1 if the stored value is above
    // 0.5 and to 0.9 otherwise, so that a reload is measurable.
    fixture.setParameter("mainDynamics", stored.mainDynamics > 0.5f ? 0.1f : 0.9f);

    chooseCategory(stored.category);

    EXPECT_NEAR(fixture.parameterValue("mainDynamics"), stored.mainDynamics, 0.0005f);
    EXPECT_EQ(processor().getCurrentPresetName(), stored.name);
    // The expected id is the preset's position in its bank plus 1.
    EXPECT_EQ(editor().presetBox.getSelectedId(),
              processor().getFactoryPresetNames(stored.category).indexOf(stored.name) + 1);
}

TEST_F(PresetStripTest, ProposedSaveFilesStayInThePresetFolder)
{
    struct Case
    {
        const char* presetName;
        const char* expectedFileName;
    };
    // Separators, drive colons, the characters ? < > | " * and control characters are dropped, and
    // dots and spaces at either end are trimmed. A name left empty, such as ".." or "///", becomes
    // the default file name.
    const std::vector<Case> cases{
        {"Deep Bass", "Deep Bass.qxpreset"},
        {"", "Talvane Vesk Preset.qxpreset"},
        {"../x", "x.qxpreset"},
        {"/etc/x", "etcx.qxpreset"},
        {"a/b", "ab.qxpreset"},
        {"C:\\Windows\\x", "CWindowsx.qxpreset"},
        {"what? <this> | \"that\" *", "what this  that.qxpreset"},
        {"..", "Talvane Vesk Preset.qxpreset"},
        {"///", "Talvane Vesk Preset.qxpreset"},
        {"tab\there\nnew line", "tabherenew line.qxpreset"},
        {" .hidden. ", "hidden.qxpreset"},
    };

    const auto presetFolder = Editor::getPresetFolder();
    // The preset folder is Presets inside the product folder, which sits inside the vendor folder.
    EXPECT_EQ(presetFolder.getFileName(), "Presets");
    EXPECT_EQ(presetFolder.getParentDirectory().getFileName(), "Talvane Vesk");
    EXPECT_EQ(presetFolder.getParentDirectory().getParentDirectory().getFileName(), "Pellisk Audio");

    for (const auto& c : cases)
    {
        const auto proposed = Editor::proposePresetFile(presetFolder, c.presetName);
        // Whatever the name holds, the proposed file sits directly in the preset folder and never
        // climbs out of it.
        EXPECT_EQ(proposed.getParentDirectory(), presetFolder) << c.presetName;
        EXPECT_EQ(proposed.getFileName(), c.expectedFileName) << c.presetName;
    }

    // Sixty repetitions of "Bass " give 300 characters. The file name must be cut to at most 128
    // characters plus the 9 of ".qxpreset".
    const juce::String longName = juce::String::repeatedString("Bass ", 60);
    const auto proposed = Editor::proposePresetFile(presetFolder, longName);
    EXPECT_EQ(proposed.getParentDirectory(), presetFolder);
    EXPECT_TRUE(proposed.hasFileExtension(".qxpreset"));
    EXPECT_LE(proposed.getFileName().length(), 128 + 9);
}

TEST_F(PresetStripTest, SavingWritesTheFileWithThePresetExtensionAndSelectsIt)
{
    struct Case
    {
        const char* chosenName;
        const char* writtenName;
        const char* presetName;
        bool chosenExists;
    };
    // A chosen name without the extension gets it, and a different extension is replaced. The
    // extension in another letter case is kept, so the check ignores case. The last case picks an
    // existing file that the save dialog already confirmed, so no replace question may be asked.
    const std::vector<Case> cases{
        {"Bass", "Bass.qxpreset", "Bass", false},
        {"Bass.old", "Bass.qxpreset", "Bass", false},
        {"Bass.QXPRESET", "Bass.QXPRESET", "Bass", false},
        {"Kept.qxpreset", "Kept.qxpreset", "Kept", true}, // the dialog asked already
    };

    int question = 0;
    // The hook counts replace questions and never answers them. The count must stay at 0 across
    // all cases.
    access.answerReplaceQuestionsWith([&question](const juce::File&, std::function<void(bool)>)
                                      { ++question; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosenName);
        const auto chosen = folder.getChildFile(c.chosenName);
        if (c.chosenExists)
        {
            ASSERT_TRUE(chosen.replaceWithText("an older file"));
        }

        // Calls the save dialog's completion directly with the chosen file.
        access.completePresetSave(chosen);

        const auto written = folder.getChildFile(c.writtenName);
        PresetData read;
        // Reads back what was written. The preset name is the chosen file's name without its
        // extension, and the category is User.
        ASSERT_TRUE(processor().readPresetFile(written, read));
        EXPECT_EQ(read.name, c.presetName);
        EXPECT_EQ(read.category, "User");
        if (juce::String(c.chosenName) != c.writtenName)
        {
            EXPECT_FALSE(chosen.exists()) << "only the corrected file is written";
        }

        EXPECT_EQ(processor().getCurrentPresetName(), c.presetName);
        EXPECT_EQ(editor().categoryBox.getText(), "User");
        EXPECT_EQ(editor().presetBox.getText(), emptyStar + " " + c.presetName);
        EXPECT_GE(editor().presetBox.getSelectedId(), 1);
        // Deleted so that the next case starts with no file of that name.
        written.deleteFile();
    }
    EXPECT_EQ(question, 0);
}

TEST_F(PresetStripTest, AnExistingFileTheUserDidNotPickIsReplacedOnlyWhenTheyAgree)
{
    // Chosen as Bass.old, the save becomes Bass.qxpreset. That file exists, and the user did not
    // pick it, so a replace question is asked.
    const auto existing = folder.getChildFile("Bass.qxpreset");
    ASSERT_TRUE(existing.replaceWithText("someone else's preset"));

    std::vector<std::pair<juce::File, std::function<void(bool)>>> questions;
    // Holds each question's answer callback, so the test can answer later and check that nothing
    // happens before then.
    access.answerReplaceQuestionsWith([&questions](const juce::File& file, std::function<void(bool)> answer)
                                      { questions.emplace_back(file, std::move(answer)); });

    const auto before = visible();
    access.completePresetSave(folder.getChildFile("Bass.old"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, existing);
    EXPECT_EQ(existing.loadFileAsString(), "someone else's preset") << "nothing is written before the answer";

    // Answering no keeps the file's text, and Visible shows no change at all.
    questions[0].second(false);
    EXPECT_EQ(existing.loadFileAsString(), "someone else's preset");
    EXPECT_TRUE(visible() == before);

    // A second attempt asks again. Answering yes writes over the file and makes the saved preset
    // current under User.
    access.completePresetSave(folder.getChildFile("Bass.old"));
    ASSERT_EQ(questions.size(), 2u);
    questions[1].second(true);
    PresetData read;
    ASSERT_TRUE(processor().readPresetFile(existing, read));
    EXPECT_EQ(read.name, "Bass");
    EXPECT_EQ(processor().getCurrentPresetName(), "Bass");
    EXPECT_EQ(editor().categoryBox.getText(), "User");
}

TEST_F(PresetStripTest, AFailedOrCancelledSaveChangesNothing)
{
    // A plain file where the folder should be: no process can write beneath it, root included.
    const auto notAFolder = folder.getChildFile("not-a-folder");
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    const auto aFolder = folder.getChildFile("Bass.qxpreset");
    ASSERT_TRUE(aFolder.createDirectory());

    fixture.setParameter("mainDynamics", 0.93f);
    const auto before = visible();

    // Three failing choices: a path below the plain file, an existing directory named like the
    // preset file, and an empty juce::File, which is what a cancelled dialog gives. Each must
    // leave Visible equal to the snapshot.
    for (const auto& chosen : {notAFolder.getChildFile("Bass.qxpreset"), aFolder, juce::File()})
    {
        SCOPED_TRACE(chosen.getFullPathName());
        access.completePresetSave(chosen);
        EXPECT_TRUE(visible() == before);
    }
    // The directory must not have been replaced by a file.
    EXPECT_TRUE(aFolder.isDirectory());
}

TEST_F(PresetStripTest, LoadingAPresetFileSelectsItUnderUser)
{
    // The file copies factory record 7 under a new name.
    const auto file = writePreset("Night Walk.qxpreset", "Night Walk");

    access.completePresetLoad(file);

    EXPECT_EQ(processor().getCurrentPresetName(), "Night Walk");
    EXPECT_FALSE(processor().isCurrentPresetFactory());
    EXPECT_EQ(editor().categoryBox.getText(), "User");
    EXPECT_EQ(presetItems(), juce::StringArray(emptyStar + " Night Walk"));
    EXPECT_EQ(editor().presetBox.getSelectedId(), 1);
    // Loading makes the file the current non-factory preset, listed alone under User with item 1
    // selected. Its values are those of record 7.
    EXPECT_NEAR(fixture.parameterValue("mainDynamics"), processor().getPresetData(7).mainDynamics, 0.0005f);
}

TEST_F(PresetStripTest, AFileThatIsNoPresetOrACancelChangesNothing)
{
    // Five files that must be refused, plus a cancel. foreign has another root element, malformed
    // has an unclosed attribute quote, and truncated is the first half of a valid file. tooLarge
    // carries 2 << 20 = 2,097,152 padding characters, and missing does not exist.
    const auto foreign = folder.getChildFile("foreign.qxpreset");
    ASSERT_TRUE(foreign.replaceWithText("<?xml version=\"1.0\"?>\n<SomeOtherPlugin name=\"x\"/>"));
    const auto malformed = folder.getChildFile("malformed.qxpreset");
    ASSERT_TRUE(malformed.replaceWithText("<TalvaneVeskPreset name=\"x output=\"0.5\"/>"));
    const auto whole = writePreset("whole.qxpreset", "Whole");
    const auto truncated = folder.getChildFile("truncated.qxpreset");
    const auto text = whole.loadFileAsString();
    ASSERT_TRUE(truncated.replaceWithText(text.substring(0, text.length() / 2)));
    const auto tooLarge = folder.getChildFile("large.qxpreset");
    ASSERT_TRUE(tooLarge.replaceWithText("<TalvaneVeskPreset name=\"x\" padding=\"" +
                                         juce::String::repeatedString("a", 2 << 20) + "\"/>"));

    // A factory preset with an edited parameter makes the snapshot differ from any default, so
    // even a partial load would show.
    showFactoryPreset(12, "All Sounds");
    fixture.setParameter("mainDynamics", 0.93f);
    const auto before = visible();

    for (const auto& chosen :
         {foreign, malformed, truncated, tooLarge, folder.getChildFile("missing.qxpreset"), juce::File()})
    {
        SCOPED_TRACE(chosen.getFullPathName());
        access.completePresetLoad(chosen);
        EXPECT_TRUE(visible() == before);
    }
}

TEST_F(PresetStripTest, SteppingThroughUserPresetsWhileFilesAreAdded)
{
    // Every load appends to the processor's user list; the strip holds indices, never the records.
    for (int i = 0; i < 6; ++i)
    {
        // Load i makes User i current as the last of i + 1 items, so next wraps to User 0 every
        // time.
        access.completePresetLoad(
            writePreset("p" + juce::String(i) + ".qxpreset", "User " + juce::String(i)));
        access.nextPresetButton().onClick();
        EXPECT_EQ(processor().getCurrentPresetName(), "User 0") << "the step wraps to the first";
    }
    EXPECT_EQ(editor().presetBox.getNumItems(), 6);
    // After six loads, previous from User 0 wraps to the last item, User 5, whose id is 6.
    access.previousPresetButton().onClick();
    EXPECT_EQ(processor().getCurrentPresetName(), "User 5");
    EXPECT_EQ(editor().presetBox.getSelectedId(), 6);
}

TEST_F(PresetStripTest, ADialogCompletingAfterTheEditorIsGoneTouchesNothing)
{
    // A save is left waiting on the replace question. The load and save completions are taken from
    // the access while the editor still exists.
    const auto file = writePreset("Late.qxpreset", "Late");
    const auto existing = folder.getChildFile("Bass.qxpreset");
    ASSERT_TRUE(existing.replaceWithText("keep me"));

    std::function<void(bool)> pendingAnswer;
    access.answerReplaceQuestionsWith([&pendingAnswer](const juce::File&, std::function<void(bool)> answer)
                                      { pendingAnswer = std::move(answer); });
    access.completePresetSave(folder.getChildFile("Bass.old"));
    ASSERT_TRUE(pendingAnswer != nullptr);

    auto load = access.guardedLoadCompletion();
    auto save = access.guardedSaveCompletion();
    const auto name = processor().getCurrentPresetName();

    // The processor is told first, as a host does before deleting an editor, and then the editor
    // is destroyed. access must not be used after this.
    fixture.processor->editorBeingDeleted(fixture.editor.get());
    fixture.editor.reset();

    // file is a valid preset and Gone would be saved as Gone.qxpreset, so any effect would show.
    // None may load, add the User category, write a file or replace Bass.qxpreset.
    load(file);
    save(folder.getChildFile("Gone"));
    pendingAnswer(true);

    EXPECT_EQ(processor().getCurrentPresetName(), name);
    EXPECT_FALSE(processor().getFactoryCategories().contains("User"));
    EXPECT_FALSE(folder.getChildFile("Gone.qxpreset").exists());
    EXPECT_EQ(existing.loadFileAsString(), "keep me");
}
} // namespace
