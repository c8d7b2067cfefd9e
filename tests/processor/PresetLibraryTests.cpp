/*
 * Tests the processor's preset library. Factory presets and user presets share one combined index,
 * with user presets saved to or loaded from files cached after the 240 factory entries. Each test
 * gets a fresh processor and scratch folder from the fixture. saveAs writes the current sound as a
 * user preset, which makes it the current preset and adds or replaces its entry in the User cache.
 * The tests cover lookup by index, category and name; favourites kept apart for factory and user
 * presets of the same name; the XML written to disk; and that failed saves or refused files leave
 * the current preset and the category list unchanged.
 */
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestAccess.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// Reads the live value of a parameter in its plain range; the pointer is dereferenced without a
// check, so callers pass only ids the processor defines.
float raw(const TalvaneVeskAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue(id)->load();
}

// A processor and a scratch folder for preset files, both fresh for every test.
class PresetLibrary : public ::testing::Test
{
protected:
    // The folder is made first, so a failed ASSERT_TRUE leaves SetUp before any processor exists;
    // TearDown then resets an empty pointer, which does nothing.
    void SetUp() override
    {
        folder = uniqueTestFolder("talvane-preset-library");
        ASSERT_TRUE(folder.createDirectory());
        processor = std::make_unique<TalvaneVeskAudioProcessor>();
    }

    // The processor goes first, then the folder is deleted with every preset file the test wrote
    // into it.
    void TearDown() override
    {
        processor.reset();
        folder.deleteRecursively();
    }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    // Saves the current sound under a name and returns the file.
    juce::File saveAs(const juce::String& name)
    {
        // The result is checked with EXPECT rather than ASSERT, so the file is returned and the
        // test carries on even if the save failed.
        const auto target = file(name + ".qxpreset");
        EXPECT_TRUE(processor->saveCurrentPresetToFile(target, name, "User"));
        return target;
    }

    juce::File folder;
    std::unique_ptr<TalvaneVeskAudioProcessor> processor;
};
} // namespace

// loadFactoryPreset takes the combined index: 0 to 239 are factory presets and 240 onward are
// cached user presets in save order.
TEST_F(PresetLibrary, LoadsByCombinedIndex)
{
    auto& p = *processor;
    p.loadFactoryPreset(5);
    EXPECT_EQ(p.getCurrentPresetName(), "Round Root");
    EXPECT_TRUE(p.isCurrentPresetFactory());
    EXPECT_EQ(p.getCurrentProgram(), 5);

    // Beyond the factory list there is nothing until a user preset is cached.
    p.loadFactoryPreset(240);
    // Both out-of-range loads are ignored: 240 with no user preset cached yet, and -1. Round Root
    // stays current.
    p.loadFactoryPreset(-1);
    EXPECT_EQ(p.getCurrentPresetName(), "Round Root");

    p.loadFactoryPreset(44);
    saveAs("My Gravity");
    p.loadFactoryPreset(0);
    ASSERT_EQ(p.getCurrentPresetName(), "Velvet Root");

    p.loadFactoryPreset(240);
    EXPECT_EQ(p.getCurrentPresetName(), "My Gravity");
    EXPECT_EQ(p.getCurrentPresetCategory(), "User");
    EXPECT_FALSE(p.isCurrentPresetFactory());
    // Although a user preset is current, the host program still reads 0 rather than 240.
    EXPECT_EQ(p.getCurrentProgram(), 0);
    // The cutoff is that of factory preset 44, the sound saved as My Gravity; the tolerance of 1.0
    // allows for rounding between saving and loading.
    EXPECT_NEAR(raw(p, "filter1Cutoff"), p.getPresetData(44).filter1Cutoff, 1.0f);
    EXPECT_EQ(p.getPresetData(240).name, "My Gravity");
}

// setCurrentProgram reaches only factory indices: with a user preset cached at 240, both 240 and
// -1 are ignored and program 12 stays current.
TEST_F(PresetLibrary, HostProgramsReachOnlyFactoryPresets)
{
    auto& p = *processor;
    saveAs("Cached");
    p.setCurrentProgram(12);
    EXPECT_EQ(p.getCurrentPresetName(), "Pure Low Note");
    EXPECT_EQ(p.getCurrentProgram(), 12);

    p.setCurrentProgram(240);
    p.setCurrentProgram(-1);
    EXPECT_EQ(p.getCurrentPresetName(), "Pure Low Note");
    EXPECT_EQ(p.getCurrentProgram(), 12);
}

TEST_F(PresetLibrary, ResetReturnsToTheInitialSound)
{
    auto& p = *processor;
    p.loadFactoryPreset(100);
    saveAs("Elsewhere");
    // Reset goes back to factory preset 0 even from a user preset, and it also leaves an engine
    // reset pending.
    p.resetToInitialSound();
    EXPECT_TRUE(TalvaneVeskProcessorTestAccess(p).resetRequested()); // the engines reset too
    EXPECT_EQ(p.getCurrentPresetName(), "Velvet Root");
    EXPECT_TRUE(p.isCurrentPresetFactory());
    EXPECT_EQ(p.getCurrentProgram(), 0);
    // 1604 is the cutoff this test expects of the initial sound. It shows the parameters moved
    // back from preset 100, not just the name.
    EXPECT_NEAR(raw(p, "filter1Cutoff"), 1604.0f, 0.5f);
}

// Any index outside the combined list (-1, or 240 with no user cache) returns the current sound,
// here factory preset 33.
TEST_F(PresetLibrary, OutOfRangeDataIsTheCurrentSound)
{
    auto& p = *processor;
    p.loadFactoryPreset(33);
    const auto current = p.getPresetData(-1);
    EXPECT_EQ(current.name, "Heavy Root");
    EXPECT_EQ(current.category, "Deep Lines");
    EXPECT_EQ(p.getPresetData(240).name, "Heavy Root");
}

TEST_F(PresetLibrary, FindsPresetsByCategoryAndName)
{
    auto& p = *processor;
    saveAs("Deep Ladder"); // named like a factory preset
    saveAs("Only Mine");

    struct Case
    {
        const char* category;
        const char* name;
        int expected;
    };
    // Rules traced by the table: an empty category, All Sounds or Favourites search by name,
    // factory first, so the user Deep Ladder at 240 is found only under User. The category is
    // trimmed but case-sensitive, while the name is not trimmed. A name under the wrong bank gives
    // -1. Only Mine, saved second, is 241. The last factory preset, Mystic Undertow, is 239.
    const Case cases[] = {
        {"", "Deep Ladder", 35},
        {"All Sounds", "Deep Ladder", 35},
        {"Favourites", "Deep Ladder", 35}, // by name alone, favourite or not
        {"User", "Deep Ladder", 240},
        {"  Deep Lines  ", "Deep Ladder", 35},
        {"Deep Lines", " Deep Ladder", -1},
        {"Acid Bite", "Deep Ladder", -1},
        {"deep lines", "Deep Ladder", -1},
        {"", "Only Mine", 241},
        {"Favourites", "Only Mine", 241},
        {"Deep Lines", "Only Mine", -1},
        {"No Such Bank", "Velvet Root", -1},
        {"Mystic Movement", "Mystic Undertow", 239},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.findFactoryPresetIndex(c.category, c.name), c.expected)
            << "'" << c.category << "' / '" << c.name << "'";
}

TEST_F(PresetLibrary, ListsCategoriesAndNames)
{
    auto& p = *processor;
    const juce::StringArray fixed{"All Sounds",    "Favourites",     "Soft Foundations", "Deep Lines",
                                  "Sub Pressure",  "Dark Pulse",     "Growl Bass",       "Acid Bite",
                                  "Cinematic Low", "Mystic Movement"};
    // The list starts with the two virtual lists All Sounds and Favourites, then eight banks; User
    // is added only once a user preset is cached.
    EXPECT_EQ(p.getFactoryCategories(), fixed);

    const auto deepLines = p.getFactoryPresetNames("Deep Lines");
    // Names come in factory order within the bank; Deep Lines holds 30.
    ASSERT_EQ(deepLines.size(), 30);
    EXPECT_EQ(deepLines[0], "Vesk Foundation");
    EXPECT_EQ(deepLines[19], "Underline");
    EXPECT_EQ(deepLines[20], "Concrete Line");
    EXPECT_EQ(p.getFactoryPresetNames(" Deep Lines "), deepLines);
    EXPECT_TRUE(p.getFactoryPresetNames("Nowhere").isEmpty());
    // An unknown bank and an empty User bank both give an empty list rather than an error.
    EXPECT_TRUE(p.getFactoryPresetNames("User").isEmpty());

    saveAs("Mine");
    auto withUser = fixed;
    withUser.add("User");
    EXPECT_EQ(p.getFactoryCategories(), withUser);
    EXPECT_EQ(p.getFactoryPresetNames("User"), juce::StringArray{"Mine"});

    const auto all = p.getFactoryPresetNames("");
    // An empty category lists all 240 factory names, never user ones, exactly as All Sounds does;
    // index 160 pins the order.
    ASSERT_EQ(all.size(), 240);
    EXPECT_FALSE(all.contains("Mine"));
    EXPECT_EQ(all, p.getFactoryPresetNames("All Sounds"));
    EXPECT_EQ(all[160], "Silk Fundamental");
}

// Favourites are keyed by name together with the factory flag. toggleCurrentPresetFavourite
// returns the state after the toggle.
TEST_F(PresetLibrary, FavouritesToggleByKind)
{
    auto& p = *processor;
    p.loadFactoryPreset(15); // "Dark Velvet"
    ASSERT_EQ(p.getCurrentPresetName(), "Dark Velvet");
    EXPECT_FALSE(p.isCurrentPresetFavourite());
    EXPECT_TRUE(p.toggleCurrentPresetFavourite());
    EXPECT_TRUE(p.isPresetFavourite("Dark Velvet", true));
    EXPECT_FALSE(p.isPresetFavourite("Dark Velvet", false));
    EXPECT_EQ(p.getFactoryPresetNames("Favourites"), juce::StringArray{"Dark Velvet"});

    // A user preset of the same name has a favourite key of its own.
    saveAs("Dark Velvet");
    // The save made the user Dark Velvet current, and it starts as no favourite although the
    // factory one is.
    EXPECT_FALSE(p.isCurrentPresetFavourite());
    EXPECT_TRUE(p.toggleCurrentPresetFavourite());
    EXPECT_TRUE(p.isPresetFavourite("Dark Velvet", false));
    // Both favourites appear in the Favourites list under the same name.
    EXPECT_EQ(p.getFactoryPresetNames("Favourites"), (juce::StringArray{"Dark Velvet", "Dark Velvet"}));

    EXPECT_FALSE(p.toggleCurrentPresetFavourite());
    EXPECT_FALSE(p.isPresetFavourite("Dark Velvet", false));
    EXPECT_TRUE(p.isPresetFavourite("Dark Velvet", true));

    // Reloading factory preset 15 and toggling it clears its favourite. The user one was already
    // cleared, so the list ends empty.
    p.loadFactoryPreset(15);
    EXPECT_FALSE(p.toggleCurrentPresetFavourite());
    EXPECT_TRUE(p.getFactoryPresetNames("Favourites").isEmpty());
}

// Saving switches the current preset to the new User entry. The file is XML with root
// TalvaneVeskPreset and the name as an attribute.
TEST_F(PresetLibrary, SavesAndLoadsUserFiles)
{
    auto& p = *processor;
    p.loadFactoryPreset(200);
    const auto saved = saveAs("Throat Copy");
    EXPECT_EQ(p.getCurrentPresetName(), "Throat Copy");
    EXPECT_EQ(p.getCurrentPresetCategory(), "User");
    EXPECT_FALSE(p.isCurrentPresetFactory());

    const auto xml = juce::XmlDocument::parse(saved);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("TalvaneVeskPreset"));
    EXPECT_EQ(xml->getStringAttribute("name"), "Throat Copy");

    p.loadFactoryPreset(0);
    ASSERT_TRUE(p.loadUserPresetFromFile(saved));
    // A second load of the same file succeeds and does not add a second User entry.
    EXPECT_TRUE(p.loadUserPresetFromFile(saved)); // the same file twice stays one entry
    EXPECT_EQ(p.getFactoryPresetNames("User"), juce::StringArray{"Throat Copy"});
    EXPECT_EQ(p.getCurrentPresetName(), "Throat Copy");
    EXPECT_FALSE(p.isCurrentPresetFactory());
    // Factory index 200 still holds the factory data, so the loaded cutoff is compared against it.
    EXPECT_NEAR(raw(p, "filter1Cutoff"), p.getPresetData(200).filter1Cutoff, 1.0f);
}

// Saving a name already in the User cache overwrites that entry's data where it stands. Second
// stays at 241, and the list keeps its save order.
TEST_F(PresetLibrary, ReplacesAUserPresetOfTheSameNameInPlace)
{
    auto& p = *processor;
    saveAs("First");
    p.loadFactoryPreset(60);
    saveAs("Second");
    ASSERT_EQ(p.findFactoryPresetIndex("User", "Second"), 241);

    p.loadFactoryPreset(120);
    saveAs("Second");
    EXPECT_EQ(p.getFactoryPresetNames("User"), (juce::StringArray{"First", "Second"}));
    EXPECT_EQ(p.findFactoryPresetIndex("User", "Second"), 241);
    EXPECT_NEAR(p.getPresetData(241).filter1Cutoff, p.getPresetData(120).filter1Cutoff, 0.5f);
}

TEST_F(PresetLibrary, SavingWithoutANameUsesTheDefaultName)
{
    auto& p = *processor;
    const auto target = file("unnamed.qxpreset");
    // An empty name becomes Talvane User Preset and an empty category becomes User, both in memory
    // and in the written file.
    ASSERT_TRUE(p.saveCurrentPresetToFile(target, "", ""));
    EXPECT_EQ(p.getCurrentPresetName(), "Talvane User Preset");
    EXPECT_EQ(p.getCurrentPresetCategory(), "User");
    EXPECT_EQ(juce::XmlDocument::parse(target)->getStringAttribute("name"), "Talvane User Preset");
}

TEST_F(PresetLibrary, AFileFromAnotherBankIsCachedAsUser)
{
    auto& p = *processor;
    const auto target = file("deep.qxpreset");
    // The file keeps the category given to the save, but any file loaded into a processor is filed
    // under User, here in a second processor's first user slot, 240.
    ASSERT_TRUE(p.saveCurrentPresetToFile(target, "From Deep", "Deep Lines"));
    EXPECT_EQ(juce::XmlDocument::parse(target)->getStringAttribute("category"), "Deep Lines");

    TalvaneVeskAudioProcessor other;
    ASSERT_TRUE(other.loadUserPresetFromFile(target));
    EXPECT_EQ(other.getCurrentPresetCategory(), "User");
    EXPECT_EQ(other.getPresetData(240).category, "User");
}

// Neither a path inside a folder that does not exist nor a directory can be written. Each returns
// false and leaves the current factory preset, its parameters and the ten categories (no User) as
// they were.
TEST_F(PresetLibrary, AFailedWriteChangesNothing)
{
    auto& p = *processor;
    p.loadFactoryPreset(9);
    const float cutoff = raw(p, "filter1Cutoff");
    EXPECT_FALSE(p.saveCurrentPresetToFile(file("missing-folder/x.qxpreset"), "Lost", "User"));
    EXPECT_FALSE(p.saveCurrentPresetToFile(folder, "Lost", "User")); // a folder is no file
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(p.getCurrentPresetName(), "Tender Pulse");
    EXPECT_TRUE(p.isCurrentPresetFactory());
    EXPECT_EQ(p.getCurrentProgram(), 9);
    EXPECT_EQ(raw(p, "filter1Cutoff"), cutoff);
    EXPECT_EQ(p.getFactoryCategories().size(), 10);
}

// Text that is not XML, XML with another root, an empty file, a missing file and a directory are
// all refused. The current preset stays and no User category appears.
TEST_F(PresetLibrary, RejectsFilesThatAreNotPresets)
{
    auto& p = *processor;
    p.loadFactoryPreset(3);

    const auto notXml = file("garbage.qxpreset");
    notXml.replaceWithText("this is not xml <<<");
    const auto foreign = file("foreign.qxpreset");
    foreign.replaceWithText("<?xml version=\"1.0\"?>\n<SomethingElse name=\"Intruder\"/>\n");
    const auto empty = file("empty.qxpreset");
    empty.create();

    for (const auto& bad : {notXml, foreign, empty, file("absent.qxpreset"), folder})
        EXPECT_FALSE(p.loadUserPresetFromFile(bad)) << bad.getFileName();

    EXPECT_EQ(p.getCurrentPresetName(), "Soft Night Bass");
    EXPECT_TRUE(p.isCurrentPresetFactory());
    EXPECT_EQ(p.getFactoryCategories().size(), 10);
}

// Both presets try to take their name from secret.dtd, one through an external document type and
// one through a parameter entity.
TEST_F(PresetLibrary, ReadsNoFileBesidesTheChosenOne)
{
    auto& p = *processor;
    // A definition kept in another file, which a document type inside the preset
    // could name.
    const auto secret = file("secret.dtd");
    secret.replaceWithText("<!ENTITY leak \"Leaked Name\">");
    const auto external = file("external.qxpreset");
    external.replaceWithText("<?xml version=\"1.0\"?>\n<!DOCTYPE TalvaneVeskPreset SYSTEM \"" +
                             secret.getFullPathName() +
                             "\">\n<TalvaneVeskPreset name=\"&leak;\" formatVersion=\"2\"/>\n");
    const auto parameterEntity = file("parameter-entity.qxpreset");
    parameterEntity.replaceWithText("<?xml version=\"1.0\"?>\n<!DOCTYPE TalvaneVeskPreset [<!ENTITY % ext "
                                    "SYSTEM \"" +
                                    secret.getFullPathName() +
                                    "\"> %ext;]>\n<TalvaneVeskPreset name=\"&leak;\" "
                                    "formatVersion=\"2\"/>\n");

    for (const auto& f : {external, parameterEntity})
    {
        // The load result is not checked: refusing the file and loading it without the entity both
        // pass, as long as no current or User name contains text from the other file.
        p.loadUserPresetFromFile(f);
        EXPECT_FALSE(p.getCurrentPresetName().contains("Leaked")) << f.getFileName();
        for (const auto& name : p.getFactoryPresetNames("User"))
            EXPECT_FALSE(name.contains("Leaked"));
    }
}
