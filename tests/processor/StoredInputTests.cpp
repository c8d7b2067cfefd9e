// Preset files and host states from outside, through the processor's own entry points: files and
// states written before the current readers, the inputs that broke the earlier readers, and damaged
// copies of valid ones.

#include "processor/HostStateReader.h"
#include "processor/PluginProcessor.h"
#include "support/StoredInputs.h"
#include "support/TestFolders.h"
#include "tests/processor/PresetRecordChecks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Processor = TalvaneVeskAudioProcessor;

using stateXml::savedState;

void restore(Processor& processor, const juce::MemoryBlock& state)
{
    stateXml::restoreState(processor, state);
}

// True when every parameter holds a finite value within its range.
::testing::AssertionResult everyParameterInRange(const Processor& processor)
{
    for (const auto& spec : parameterSpecs)
    {
        const auto value = processor.readParameter(spec.id, std::numeric_limits<float>::quiet_NaN());
        if (!std::isfinite(value) || value < spec.minimum || value > spec.maximum)
            return ::testing::AssertionFailure() << spec.id << " = " << value;
    }
    return ::testing::AssertionSuccess();
}

// The whole of what a refused input must leave alone: every parameter, the current preset, the
// favourites (all in the saved state) and the cached user presets.
struct Snapshot
{
    explicit Snapshot(Processor& processor)
        : state(savedState(processor))
        , userPresets(processor.getFactoryPresetNames("User"))
    {
    }

    bool operator==(const Snapshot& other) const
    {
        return state == other.state && userPresets == other.userPresets;
    }

    juce::MemoryBlock state;
    juce::StringArray userPresets;
};

// A processor that has been through some use: an edited preset, a favourite, a cached user preset.
void bringIntoUse(Processor& processor, const juce::File& folder)
{
    processor.loadFactoryPreset(150);
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());
    ASSERT_TRUE(processor.saveCurrentPresetToFile(folder.getChildFile("Kept.qxpreset"), "Kept", "User"));
    processor.writeParameter("filter1Cutoff", 1234.0f);
}
} // namespace

// Files and states that the plug-in wrote before its readers changed load to the values they loaded
// to then: each fixture's saved state after the load was written by that same earlier version.
TEST(StoredInputs, FilesAndStatesWrittenEarlierLoadToTheSameValues)
{
    const auto presets = storedInputs::fixtureFiles("stored-1.0.2", "*.qxpreset");
    ASSERT_EQ(presets.size(), 3);
    for (const auto& file : presets)
    {
        SCOPED_TRACE(file.getFileName());
        Processor processor;
        ASSERT_TRUE(processor.loadUserPresetFromFile(file));
        const auto expected = storedInputs::bytesOf(
            file.getSiblingFile(file.getFileNameWithoutExtension() + ".state-after-load.bin"));
        EXPECT_EQ(savedState(processor), expected);
    }

    // A state restored and saved again gives the same bytes.
    const auto states = storedInputs::fixtureFiles("stored-1.0.2", "*.bin");
    ASSERT_EQ(states.size(), 5);
    for (const auto& file : states)
    {
        SCOPED_TRACE(file.getFileName());
        const auto state = storedInputs::bytesOf(file);
        Processor processor;
        processor.loadFactoryPreset(90);
        restore(processor, state);
        EXPECT_EQ(savedState(processor), state);
    }
}

// The inputs that broke the earlier readers, through the real entry points: the refused ones change
// nothing, the well-formed ones load.
TEST(StoredInputs, MalformedFixturesThroughTheEntryPoints)
{
    const auto folder = uniqueTestFolder("talvane-malformed");
    ASSERT_TRUE(folder.createDirectory());

    for (const auto& input : storedInputs::malformedInputs)
    {
        SCOPED_TRACE(input.fileName);
        Processor processor;
        bringIntoUse(processor, folder);
        const Snapshot before(processor);

        if (input.isPreset())
        {
            EXPECT_EQ(processor.loadUserPresetFromFile(
                          storedInputs::fixture("malformed-input").getChildFile(input.fileName)),
                      input.readable);
        }
        else
        {
            restore(processor, input.bytes());
        }
        EXPECT_EQ(Snapshot(processor) == before, !input.readable);
        EXPECT_TRUE(everyParameterInRange(processor));
    }

    folder.deleteRecursively();
}

// Damaged presets through loadUserPresetFromFile: refused ones change nothing; accepted ones leave
// every parameter finite and in range, and saved and loaded again give the same sound.
TEST(StoredInputs, MutatedPresetsThroughTheEntryPoints)
{
    const auto folder = uniqueTestFolder("talvane-mutated-presets");
    ASSERT_TRUE(folder.createDirectory());
    const auto input = folder.getChildFile("input.qxpreset");
    const auto copy = folder.getChildFile("copy.qxpreset");

    Processor processor, reloaded;
    bringIntoUse(processor, folder);
    storedInputs::Mutator mutator(storedInputs::earlierDocuments("*.qxpreset", false), 2804);
    int accepted = 0;
    for (int round = 0; round < 1000; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto text = mutator.next();
        ASSERT_TRUE(input.replaceWithData(text.data(), text.size()));

        const Snapshot before(processor);
        if (!processor.loadUserPresetFromFile(input))
        {
            ASSERT_TRUE(Snapshot(processor) == before);
            continue;
        }
        ++accepted;
        ASSERT_TRUE(everyParameterInRange(processor));

        auto sound = processor.captureCurrentPresetData();
        sound.name = "Copy";
        ASSERT_TRUE(processor.saveCurrentPresetToFile(copy, sound.name, "User"));
        ASSERT_TRUE(reloaded.loadUserPresetFromFile(copy));
        presetChecks::expectSameRecord(sound, reloaded.captureCurrentPresetData());
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(accepted, 50);
    EXPECT_LT(accepted, 950);

    folder.deleteRecursively();
}

// Damaged states through setStateInformation: refused ones change nothing; accepted ones leave every
// parameter finite and in range, and the state saved after them restores the same state again.
TEST(StoredInputs, MutatedStatesThroughTheEntryPoints)
{
    const auto folder = uniqueTestFolder("talvane-mutated-states");
    ASSERT_TRUE(folder.createDirectory());

    Processor processor, reloaded;
    bringIntoUse(processor, folder);
    storedInputs::Mutator mutator(storedInputs::earlierDocuments("*.bin", true), 2805);
    int accepted = 0;
    for (int round = 0; round < 1000; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto input = stateXml::wrappedState(mutator.next());
        const bool readable = readHostState(input.getData(), static_cast<int>(input.getSize()),
                                            processor.apvts.state.getType(), {})
                                  .has_value();
        const Snapshot before(processor);
        restore(processor, input);
        if (!readable)
        {
            ASSERT_TRUE(Snapshot(processor) == before);
            continue;
        }
        ++accepted;
        ASSERT_TRUE(everyParameterInRange(processor));

        const auto state = savedState(processor);
        restore(reloaded, state);
        ASSERT_EQ(savedState(reloaded), state);
    }
    EXPECT_GT(accepted, 50);
    EXPECT_LT(accepted, 950);

    folder.deleteRecursively();
}

// A preset file written is one its reader takes: a name too long for the reader is refused when
// saving, and nothing changes.
TEST(StoredInputs, SavingRefusesAFileItsReaderWouldRefuse)
{
    const auto folder = uniqueTestFolder("talvane-long-names");
    ASSERT_TRUE(folder.createDirectory());

    struct Case
    {
        const char* description;
        juce::String name;
        bool saved;
    };
    const Case cases[] = {
        {"a long name", juce::String::repeatedString("a", 60000), true},
        {"a long name of characters escaped in the file", juce::String::repeatedString("&<\"", 20000), true},
        {"a name beyond the reader's limit", juce::String::repeatedString("a", 70000), false},
        {"a name beyond it in its UTF-8 bytes",
         juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 40000), false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        Processor processor;
        bringIntoUse(processor, folder);
        const Snapshot before(processor);
        const auto file = folder.getChildFile("long.qxpreset");
        file.deleteFile();

        EXPECT_EQ(processor.saveCurrentPresetToFile(file, testCase.name, "User"), testCase.saved);
        EXPECT_EQ(file.existsAsFile(), testCase.saved);
        if (testCase.saved)
        {
            Processor reloaded;
            ASSERT_TRUE(reloaded.loadUserPresetFromFile(file));
            EXPECT_EQ(reloaded.getCurrentPresetName(), testCase.name);
        }
        else
        {
            EXPECT_TRUE(Snapshot(processor) == before);
        }
    }

    folder.deleteRecursively();
}
