/*
 * Tests how the processor saves its state to the host and restores it. They cover the wrapped XML
 * layout, round trips of parameters, preset bookkeeping and favourites, and migration of older
 * matrix target schemas and missing enable switches. They also cover non-finite, out-of-range and
 * damaged values, refusal of foreign or malformed bytes, and restores while audio blocks render.
 * The helpers in the anonymous namespace convert between a processor, its saved MemoryBlock and
 * the parsed XmlElement. Most tests save a state, edit the XML, restore it into an instance and
 * read back raw parameter values. Tests that write preset files make a unique folder and delete it
 * at the end.
 */
#include "processor/PluginProcessor.h"
#include "processor/ProcessorRendering.h"
#include "processor/ProcessorTestAccess.h"
#include "support/AllocationGuard.h"
#include "support/StateXml.h"
#include "support/TestFolders.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Processor = TalvaneVeskAudioProcessor;

using stateXml::savedState;

// Saves the processor's state and unwraps it with JUCE's binary XML reader. The result is the root
// element, so a test can edit attributes and children before handing it back to restore.
std::unique_ptr<juce::XmlElement> savedXml(Processor& processor)
{
    const auto state = savedState(processor);
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

// Restores raw bytes through the shared helper. The XmlElement overload below ends in this same
// call, so edited trees and saved blocks take one path into the processor.
void restore(Processor& processor, const juce::MemoryBlock& state)
{
    stateXml::restoreState(processor, state);
}

void restore(Processor& processor, const juce::XmlElement& xml)
{
    // Wraps the edited tree in the same binary format the processor writes, so the restore sees it
    // exactly as host data would arrive.
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(xml, state);
    restore(processor, state);
}

float raw(const Processor& processor, const char* id)
{
    // The fallback is NaN, and NaN compares unequal to everything. So a read that falls back can
    // never pass an equality check, and everyParameterInRange reports it as not finite.
    return processor.readParameter(id, std::numeric_limits<float>::quiet_NaN());
}

std::vector<float> rawValues(const Processor& processor)
{
    // Values are collected in parameterSpecs order, so vectors from two instances compare element
    // by element.
    std::vector<float> values;
    for (const auto& spec : parameterSpecs)
        values.push_back(raw(processor, spec.id));
    return values;
}

void randomiseParameters(Processor& processor, juce::int64 seed)
{
    // The same seed always gives the same sequence, so every run sets the same normalised values
    // in [0, 1) through the host notification path.
    juce::Random random(seed);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(random.nextFloat());
}

using rendering::setPlain;

using stateXml::parameterChild;
using stateXml::removeParameterChild;

juce::String slotID(int slot, const char* part)
{
    // For example, slot 4 with "Target" gives "matrix4Target", the ID read back in
    // OlderTargetSchemasMigrate.
    return "matrix" + juce::String(slot) + part;
}

// True when every parameter holds a finite value within its range.
::testing::AssertionResult everyParameterInRange(const Processor& processor)
{
    for (const auto& spec : parameterSpecs)
    {
        const auto value = raw(processor, spec.id);
        // Finiteness is checked first because NaN fails both comparisons and would otherwise pass
        // as in range.
        if (!std::isfinite(value) || value < spec.minimum || value > spec.maximum)
            return ::testing::AssertionFailure() << spec.id << " = " << value;
    }
    return ::testing::AssertionSuccess();
}

// Joins name, category, factory flag and factory index with "|" into one string. A single
// EXPECT_EQ then compares all four and shows them side by side on failure; a factory preset at
// index 5 ends in "|1|5".
juce::String bookkeepingOf(Processor& processor)
{
    TalvaneVeskProcessorTestAccess access(processor);
    return processor.getCurrentPresetName() + "|" + processor.getCurrentPresetCategory() + "|" +
           juce::String(static_cast<int>(processor.isCurrentPresetFactory())) + "|" +
           juce::String(access.currentFactoryIndex());
}
} // namespace

// Preset 12 is marked before preset 5, so the saved key list also shows that favourites keep the
// order they were marked in.
TEST(HostState, SavesTheParameterTreeWithTheBookkeepingAsWrappedXml)
{
    Processor processor;
    processor.loadFactoryPreset(12);
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());
    processor.loadFactoryPreset(5);
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());

    const auto state = savedState(processor);
    const auto* bytes = static_cast<const unsigned char*>(state.getData());
    // The layout written by JUCE's copyXmlToBinary is four fixed marker bytes, then a 32-bit
    // little-endian text length at offset 4, then the UTF-8 text from offset 8, then one zero
    // byte. More than 9 bytes means at least one character of text.
    ASSERT_GT(state.getSize(), 9u);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x43);
    EXPECT_EQ(bytes[2], 0x32);
    EXPECT_EQ(bytes[3], 0x21);
    // The stored length counts neither the 8 header bytes nor the terminator, hence size minus 9.
    // For example, a 1009-byte state carries 1000 bytes of text.
    const auto textLength = juce::ByteOrder::littleEndianInt(bytes + 4);
    EXPECT_EQ(textLength, state.getSize() - 9);
    EXPECT_EQ(bytes[state.getSize() - 1], 0);
    const auto text =
        juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), static_cast<int>(textLength));
    // The text is a single line. Since the favourite keys below are joined by a newline, the
    // writer must escape that newline inside the attribute.
    EXPECT_FALSE(text.containsAnyOf("\r\n"));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "TalvaneVeskParameters");

    // Attribute order is part of the format: StringArray equality compares position by position,
    // so writing the attributes in another order fails here.
    const juce::StringArray expectedNames{
        "currentPresetName",   "currentPresetCategory",   "currentPresetIsFactory",   "currentFactoryIndex",
        "favouritePresetKeys", "talvaneVeskStateVersion", "matrixTargetSchemaVersion"};
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add(xml->getAttributeName(i));
    EXPECT_EQ(names, expectedNames);

    const auto& preset5 = processor.getPresetData(5);
    EXPECT_EQ(xml->getStringAttribute("currentPresetName"), preset5.name);
    EXPECT_EQ(xml->getStringAttribute("currentPresetCategory"), preset5.category);
    EXPECT_EQ(xml->getStringAttribute("currentPresetIsFactory"), "1");
    EXPECT_EQ(xml->getStringAttribute("currentFactoryIndex"), "5");
    EXPECT_EQ(xml->getStringAttribute("favouritePresetKeys"),
              "F:" + processor.getPresetData(12).name + "\nF:" + preset5.name);
    // Both version numbers are pinned as exact text, so changing either one also means changing
    // these expectations.
    EXPECT_EQ(xml->getStringAttribute("talvaneVeskStateVersion"), "102");
    EXPECT_EQ(xml->getStringAttribute("matrixTargetSchemaVersion"), "3");

    // One child per parameter in the tree's own format, holding the real-range value.
    EXPECT_EQ(xml->getNumChildElements(), static_cast<int>(parameterSpecs.size()));
    for (const auto& spec : parameterSpecs)
    {
        const auto* child = xml->getChildByAttribute("id", spec.id);
        ASSERT_NE(child, nullptr) << spec.id;
        EXPECT_EQ(child->getTagName(), "PARAM");
        // The attribute is read as a double and cast to float before the exact comparison. A match
        // shows that the written text brings back the parameter's float value unchanged.
        EXPECT_EQ(static_cast<float>(child->getDoubleAttribute("value")), raw(processor, spec.id)) << spec.id;
    }

    // No favourites make an empty text, still written.
    Processor other;
    const auto otherXml = savedXml(other);
    // Present but empty is checked apart from absent, because FavouritesAreReadOneKeyPerLine shows
    // that an absent attribute clears the favourites on restore.
    EXPECT_TRUE(otherXml->hasAttribute("favouritePresetKeys"));
    EXPECT_EQ(otherXml->getStringAttribute("favouritePresetKeys"), "");
}

// Save in one instance, restore in a fresh one: every parameter, the bookkeeping and the favourites
// come back, and saving again gives the same bytes.
TEST(HostState, RoundTripRestoresEveryParameterAndTheBookkeeping)
{
    // The second setup saves its user preset file into this folder.
    const auto folder = uniqueTestFolder("talvane-host-state");
    ASSERT_TRUE(folder.createDirectory());

    // Each setup changes what kind of preset is current, so the round trip is checked both for an
    // edited factory preset and for a user preset.
    struct Setup
    {
        const char* description;
        std::function<void(Processor&)> prepare;
    };
    const Setup setups[] = {
        {"a factory preset, edited", [](Processor& p) { p.loadFactoryPreset(77); }},
        {"a user preset",
         [&](Processor& p)
         {
             // A failed ASSERT inside the lambda returns from the lambda only; gtest still records
             // the failure for the test.
             ASSERT_TRUE(p.saveCurrentPresetToFile(folder.getChildFile("Night Shift.qxpreset"), "Night Shift",
                                                   "User"));
         }},
    };

    // The seed is advanced twice per setup, so each randomisation differs: seeds 1 and 2 for the
    // first setup, 3 and 4 for the second.
    juce::int64 seed = 1;
    for (const auto& setup : setups)
    {
        SCOPED_TRACE(setup.description);
        Processor original;
        original.loadFactoryPreset(3);
        // Preset 3 is marked before the setup switches away from it, so its favourite must survive
        // while another preset is current.
        ASSERT_TRUE(original.toggleCurrentPresetFavourite());
        randomiseParameters(original, seed++);
        setup.prepare(original);
        // Toggling only when the preset is not yet a favourite keeps the current preset marked, so
        // the restored instance must report it as a favourite.
        if (!original.isCurrentPresetFavourite())
        {
            ASSERT_TRUE(original.toggleCurrentPresetFavourite());
        }
        // Randomising after the preset change makes the parameters differ from every preset. The
        // restore must therefore take the values from the state rather than reload a preset.
        randomiseParameters(original, seed++);
        const auto state = savedState(original);

        Processor restored;
        restore(restored, state);

        EXPECT_EQ(rawValues(restored), rawValues(original));
        EXPECT_EQ(bookkeepingOf(restored), bookkeepingOf(original));
        EXPECT_TRUE(restored.isPresetFavourite(original.getPresetData(3).name, true));
        EXPECT_EQ(restored.isCurrentPresetFavourite(), true);
        // An identical re-save shows that the restore dropped nothing and that saving gives the
        // same bytes for the same state.
        EXPECT_EQ(savedState(restored), state);
    }

    folder.deleteRecursively();
}

// (Adopted from the preset library's work, which had to wait for the host state.)
TEST(HostState, FavouritesSurviveTheHostState)
{
    Processor processor;
    processor.loadFactoryPreset(77);
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());
    const auto state = savedState(processor);

    Processor restored;
    restore(restored, state);
    EXPECT_TRUE(restored.isPresetFavourite(processor.getPresetData(77).name, true));
    // The Favourites category holds exactly the one marked name, so nothing else is added on
    // restore.
    EXPECT_EQ(restored.getFactoryPresetNames("Favourites"),
              juce::StringArray{processor.getPresetData(77).name});
}

// A user preset saved under a file name with control characters: its name reaches the state, and
// the state must stay readable with that name and its favourite in it.
TEST(HostState, UserPresetNamedWithControlCharactersSurvivesTheHostState)
{
    const auto folder = uniqueTestFolder("talvane-state-names");
    ASSERT_TRUE(folder.createDirectory());
    Processor processor;
    // The name's control characters each come back as a space. In "Odd\x01Name\x1f\nEnd", \x01
    // gives the first space and the adjacent \x1f and \n give two, so the result is "Odd Name
    // End".
    ASSERT_TRUE(processor.saveCurrentPresetToFile(folder.getChildFile("odd.qxpreset"), "Odd\x01Name\x1f\nEnd",
                                                  "User"));
    EXPECT_EQ(processor.getCurrentPresetName(), "Odd Name  End");
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());

    Processor restored;
    restore(restored, savedState(processor));
    EXPECT_EQ(bookkeepingOf(restored), bookkeepingOf(processor));
    // The second argument is false for this user preset and true for the factory names checked in
    // the earlier tests.
    EXPECT_TRUE(restored.isPresetFavourite("Odd Name  End", false));
    folder.deleteRecursively();
}

TEST(HostState, BookkeepingIsRestoredAsStoredOrFoundByName)
{
    Processor reference;
    // Indices 0 and 150 provide a first and a later factory name for the cases that look a preset
    // up by its name.
    const auto firstName = reference.getPresetData(0).name;
    const auto laterName = reference.getPresetData(150).name;

    struct Case
    {
        const char* description;
        std::vector<std::pair<const char*, juce::String>> attributes;
        juce::String expectedName;
        bool expectedFactory;
        int expectedIndex;
    };
    // The expectations trace these rules. A factory flag without an index looks the name up:
    // laterName gives 150, while an unknown name or one in other case gives no factory preset and
    // -1. Indices of 999 or beyond int range end at 239, and -7 ends at -1. A non-numeric index
    // counts as absent. When nothing is stored, the fresh instance's first preset name stays.
    const Case cases[] = {
        {"as stored",
         {{"currentPresetName", "Own Name"},
          {"currentPresetCategory", "User"},
          {"currentPresetIsFactory", "0"},
          {"currentFactoryIndex", "-1"}},
         "Own Name",
         false,
         -1},
        {"factory flag, no index, first factory name",
         {{"currentPresetName", firstName}, {"currentPresetIsFactory", "1"}},
         firstName,
         true,
         0},
        {"factory flag, no index, a later factory name",
         {{"currentPresetName", laterName}, {"currentPresetIsFactory", "1"}},
         laterName,
         true,
         150},
        {"factory flag, no index, an unknown name",
         {{"currentPresetName", "Gone Preset"}, {"currentPresetIsFactory", "1"}},
         "Gone Preset",
         false,
         -1},
        {"names compare exactly",
         {{"currentPresetName", laterName.toUpperCase()}, {"currentPresetIsFactory", "true"}},
         laterName.toUpperCase(),
         false,
         -1},
        {"index above the factory",
         {{"currentPresetIsFactory", "1"}, {"currentFactoryIndex", "999"}},
         firstName,
         true,
         239},
        {"index below -1",
         {{"currentPresetIsFactory", "1"}, {"currentFactoryIndex", "-7"}},
         firstName,
         true,
         -1},
        {"index beyond the int range",
         {{"currentPresetIsFactory", "1"}, {"currentFactoryIndex", "99999999999999"}},
         firstName,
         true,
         239},
        {"index that is no number counts as absent",
         {{"currentPresetName", laterName}, {"currentPresetIsFactory", "1"}, {"currentFactoryIndex", "nan"}},
         laterName,
         true,
         150},
        {"nothing stored: the name stays, no factory preset", {}, firstName, false, -1},
        {"index without the flag", {{"currentFactoryIndex", "42"}}, firstName, false, 42},
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        Processor processor;
        auto xml = savedXml(processor);
        // All four bookkeeping attributes are removed first, so each case holds only the
        // attributes it lists and the rest really are absent.
        for (const auto* key :
             {"currentPresetName", "currentPresetCategory", "currentPresetIsFactory", "currentFactoryIndex"})
            xml->removeAttribute(key);
        for (const auto& [key, value] : testCase.attributes)
            xml->setAttribute(key, value);

        // Recorded because, when a case stores no category, the restore must leave the category
        // the instance already had.
        const auto categoryBefore = processor.getCurrentPresetCategory();
        restore(processor, *xml);

        EXPECT_EQ(processor.getCurrentPresetName(), testCase.expectedName);
        EXPECT_EQ(processor.isCurrentPresetFactory(), testCase.expectedFactory);
        EXPECT_EQ(TalvaneVeskProcessorTestAccess(processor).currentFactoryIndex(), testCase.expectedIndex);
        if (!xml->hasAttribute("currentPresetCategory"))
        {
            EXPECT_EQ(processor.getCurrentPresetCategory(), categoryBefore);
        }
    }
}

TEST(HostState, FavouritesAreReadOneKeyPerLine)
{
    struct Case
    {
        juce::String stored;
        juce::String savedAgain;
    };
    const Case cases[] = {
        // Empty and blank lines go; line ends of every kind split.
        {"F:Velvet Root\r\n\r\n   \r\nU:Mine", "F:Velvet Root\nU:Mine"},
        {"F:A\rU:B\n\nF:C", "F:A\nU:B\nF:C"},
        // Keys are taken as they are: not trimmed, duplicates kept.
        {" F:A \nF:A\nF:A", " F:A \nF:A\nF:A"},
        {"", ""},
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.stored.quoted());
        Processor processor;
        // The instance starts with one favourite. The empty case then shows that a stored list
        // replaces the existing favourites rather than adding to them.
        ASSERT_TRUE(processor.toggleCurrentPresetFavourite());
        auto xml = savedXml(processor);
        xml->setAttribute("favouritePresetKeys", testCase.stored);
        restore(processor, *xml);
        EXPECT_EQ(savedXml(processor)->getStringAttribute("favouritePresetKeys"), testCase.savedAgain);
    }

    // A state without favourites clears those of the instance.
    Processor processor;
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());
    auto xml = savedXml(processor);
    // This removes the attribute instead of setting it empty; the checks below show that absence
    // also clears the favourites.
    xml->removeAttribute("favouritePresetKeys");
    restore(processor, *xml);
    EXPECT_FALSE(processor.isCurrentPresetFavourite());
    EXPECT_TRUE(processor.getFactoryPresetNames("Favourites").isEmpty());
}

TEST(HostState, OlderTargetSchemasMigrate)
{
    struct Case
    {
        const char* schema;       // nullptr: the attribute is absent (schema 1)
        const char* storedTarget; // nullptr: the child has no value
        int expectedTarget;
        bool expectedEnabled; // the slot is stored switched on
    };
    // Traced from the cases: with no attribute, 0 or 1, targets are read as schema 1. There 127
    // (also 127.4, rounded) becomes 0 and switches the slot off, while 128 and 130 move up by one.
    // Schema 2 maps differently (40 to 1, 200 to 122, 300 to 128), and a target that lands on 0
    // keeps the slot on. Schema 3 and later, 7 included, are taken unchanged.
    const Case cases[] = {
        {nullptr, "127", 0, false},
        {"1", "127", 0, false},
        {"0", "127", 0, false},
        {nullptr, "130", 131, true},
        {nullptr, "128", 129, true},
        {nullptr, "127.4", 0, false},
        {nullptr, "127.5", 129, true}, // rounds to 128
        {nullptr, "126.5", migrateMatrixTargetIndex(126, 1), true},
        {nullptr, nullptr, 0, true},
        {"2", "127", 129, true},
        {"2", "40", 1, true},
        {"2", "20", 0, true},
        {"2", "200", 122, true},
        {"2", "300", 128, true},
        {"2.9", "40", 1, true}, // the schema is read as an integer
        {"3", "20", 20, true},
        {"3", "127", 127, true},
        {"7", "20", 20, true},
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(juce::String(testCase.schema ? testCase.schema : "absent") + ", target " +
                     (testCase.storedTarget ? testCase.storedTarget : "absent"));
        Processor processor;
        auto xml = savedXml(processor);
        if (testCase.schema == nullptr)
            xml->removeAttribute("matrixTargetSchemaVersion");
        else
            xml->setAttribute("matrixTargetSchemaVersion", testCase.schema);

        // Edits go through the returned reference into the tree, so the restore sees them.
        auto& target = parameterChild(*xml, slotID(4, "Target"));
        if (testCase.storedTarget == nullptr)
            target.removeAttribute("value");
        else
            target.setAttribute("value", testCase.storedTarget);
        // Source 2 and amount 0.5 give slot 4 a live routing with its enable stored as 1, so any
        // switch-off in the expectations comes from the target migration.
        parameterChild(*xml, slotID(4, "Source")).setAttribute("value", 2);
        parameterChild(*xml, slotID(4, "Amount")).setAttribute("value", 0.5);
        parameterChild(*xml, slotID(4, "Enabled")).setAttribute("value", 1);

        restore(processor, *xml);
        EXPECT_EQ(raw(processor, "matrix4Target"), static_cast<float>(testCase.expectedTarget));
        EXPECT_EQ(raw(processor, "matrix4Enabled"), testCase.expectedEnabled ? 1.0f : 0.0f);
        // Whatever schema was stored, the state saves back as schema 3, so a later restore reads
        // the migrated targets as current.
        EXPECT_EQ(savedXml(processor)->getStringAttribute("matrixTargetSchemaVersion"), "3");
    }
}

// States from before the enables: sources switch on, slots switch on exactly when they route
// something (after migration), and an enable that is stored is kept.
TEST(HostState, MissingEnablesAreRepaired)
{
    struct Slot
    {
        int source;
        int target;
        float amount;
        bool expectedEnabled;
    };
    // A slot is expected on only with a non-zero source, a non-zero target and an amount that is
    // not negligible. An amount of 0.0000005 counts as nothing, while -0.002 counts, so negative
    // amounts route too.
    const Slot schema3Slots[] = {
        {3, 20, 0.5f, true},     {0, 20, 0.5f, false}, {3, 20, 0.0000005f, false}, {3, 0, 0.5f, false},
        {11, 157, -0.25f, true}, {3, 20, 0.0f, false}, {1, 1, -0.002f, true},
    };
    const Slot schema1Slots[] = {
        {3, 20, 0.5f, false},  // 20 has no successor in schema 3
        {3, 127, 0.5f, false}, // removed in schema 2
        {3, 130, 0.5f, true},  // 131
    };

    for (const bool olderSchema : {false, true})
    {
        SCOPED_TRACE(olderSchema ? "schema 1" : "schema 3");
        Processor source;
        const auto* slots = olderSchema ? schema1Slots : schema3Slots;
        // The counts match the arrays above. Slots beyond them get source, target and amount 0 and
        // are expected off.
        const int slotCount = olderSchema ? 3 : 7;

        auto xml = savedXml(source);
        if (olderSchema)
            xml->removeAttribute("matrixTargetSchemaVersion");
        // All 12 slots get explicit values and lose their enable child, so every slot depends on
        // the repair.
        for (int slot = 1; slot <= 12; ++slot)
        {
            const auto& setting = slot <= slotCount ? slots[slot - 1] : Slot{0, 0, 0.0f, false};
            parameterChild(*xml, slotID(slot, "Source")).setAttribute("value", setting.source);
            parameterChild(*xml, slotID(slot, "Target")).setAttribute("value", setting.target);
            parameterChild(*xml, slotID(slot, "Amount")).setAttribute("value", setting.amount);
            removeParameterChild(*xml, slotID(slot, "Enabled"));
        }
        // Every modulation source's enable child is removed too, so the repair must switch each
        // one on.
        for (const auto* id : {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                               "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"})
            removeParameterChild(*xml, id);

        // The instance holds the opposite of what the repair must give, so nothing passes by
        // keeping a current value.
        Processor processor;
        for (const auto* id : {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                               "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"})
            setPlain(processor, id, 0.0f);
        // Each slot starts at the opposite of its expectation: 0 where it must end on and 1 where
        // it must end off.
        for (int slot = 1; slot <= 12; ++slot)
            setPlain(processor, slotID(slot, "Enabled").toRawUTF8(),
                     slot <= slotCount && slots[slot - 1].expectedEnabled ? 0.0f : 1.0f);

        restore(processor, *xml);

        for (const auto* id : {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                               "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"})
            EXPECT_EQ(raw(processor, id), 1.0f) << id;
        for (int slot = 1; slot <= 12; ++slot)
        {
            const bool expected = slot <= slotCount && slots[slot - 1].expectedEnabled;
            EXPECT_EQ(raw(processor, slotID(slot, "Enabled").toRawUTF8()), expected ? 1.0f : 0.0f)
                << "slot " << slot;
        }
    }

    // A stored enable is kept, even when the slot routes nothing; a stored source switch too.
    Processor processor;
    auto xml = savedXml(processor);
    // Source 0 would make slot 3 route nothing, yet its stored enable of 1 must stay. A stored
    // lfo2 switch of 0 must likewise not be turned on by the repair.
    parameterChild(*xml, slotID(3, "Source")).setAttribute("value", 0);
    parameterChild(*xml, slotID(3, "Enabled")).setAttribute("value", 1);
    parameterChild(*xml, "lfo2Enabled").setAttribute("value", 0);
    restore(processor, *xml);
    EXPECT_EQ(raw(processor, "matrix3Enabled"), 1.0f);
    EXPECT_EQ(raw(processor, "lfo2Enabled"), 0.0f);
}

// The tree's own rules, which the repair relies on: a parameter without a child keeps its value,
// a child without a value gives the default.
TEST(HostState, MissingChildrenKeepTheCurrentValueAndMissingValuesGiveTheDefault)
{
    Processor processor;
    setPlain(processor, "filter1Cutoff", 1234.0f);
    setPlain(processor, "reverbAmount", 0.77f);
    auto xml = savedXml(processor);
    // With the child removed, the value set after saving (345) must stay, not the 1234 that was
    // saved.
    removeParameterChild(*xml, "filter1Cutoff");
    // The child stays but without a value, so reverbAmount must fall back to its spec default
    // instead of the saved 0.77.
    parameterChild(*xml, "reverbAmount").removeAttribute("value");

    setPlain(processor, "filter1Cutoff", 345.0f);
    restore(processor, *xml);
    EXPECT_EQ(raw(processor, "filter1Cutoff"), 345.0f);
    EXPECT_EQ(raw(processor, "reverbAmount"), findParameterSpec("reverbAmount")->defaultValue);
}

// A damaged or hand-edited project can carry numbers that no float holds. Left in the tree they
// would make the parameter NaN or infinite; instead those parameters take their defaults.
TEST(HostState, ValuesThatAreNotFiniteGiveTheDefault)
{
    // The values 1e39, -1e39 and 1e400 are finite numbers as text but lie beyond float's largest
    // value, about 3.4e38, so they become infinite once held as a float.
    const char* const notFinite[] = {"nan", "-nan", "inf", "-inf", "Infinity", "1e39", "-1e39", "1e400"};
    const char* const ids[] = {"filter1Cutoff", "lfo1Rate",    "mainVeskCore",
                               "reverbAmount",  "lfo1Enabled", "matrix2Amount"};

    for (const auto* text : notFinite)
    {
        SCOPED_TRACE(text);
        Processor processor;
        randomiseParameters(processor, 11);
        auto xml = savedXml(processor);
        // Each text is written to all six IDs at once, and every one of them must come back at its
        // own default.
        for (const auto* id : ids)
            parameterChild(*xml, id).setAttribute("value", text);
        // Under schema 1 a target that is no number reads as target 0.
        xml->removeAttribute("matrixTargetSchemaVersion");
        parameterChild(*xml, slotID(6, "Target")).setAttribute("value", text);

        restore(processor, *xml);
        for (const auto* id : ids)
            EXPECT_EQ(raw(processor, id), findParameterSpec(id)->defaultValue) << id;
        EXPECT_EQ(raw(processor, "matrix6Target"), 0.0f);
        // Every parameter is checked, not only the six that were edited, so a side effect of the
        // repair elsewhere would also fail.
        EXPECT_TRUE(everyParameterInRange(processor));
    }

    // Finite values out of range are clamped, as everywhere.
    Processor processor;
    auto xml = savedXml(processor);
    // 1e30 fits in a float but lies above the cutoff's maximum. -3e38 lies just inside float's
    // range, below reverbAmount's minimum. 12 exceeds mainVeskCore's maximum. Each is expected at
    // its nearest bound.
    parameterChild(*xml, "filter1Cutoff").setAttribute("value", "1e30");
    parameterChild(*xml, "reverbAmount").setAttribute("value", "-3e38");
    parameterChild(*xml, "mainVeskCore").setAttribute("value", "12");
    restore(processor, *xml);
    EXPECT_EQ(raw(processor, "filter1Cutoff"), findParameterSpec("filter1Cutoff")->maximum);
    EXPECT_EQ(raw(processor, "reverbAmount"), findParameterSpec("reverbAmount")->minimum);
    EXPECT_EQ(raw(processor, "mainVeskCore"), findParameterSpec("mainVeskCore")->maximum);
}

// Whatever the bytes, nothing crashes, and data that is not our wrapped tree changes nothing.
TEST(HostState, DataThatIsNotOurStateChangesNothing)
{
    Processor source;
    randomiseParameters(source, 21);
    source.loadFactoryPreset(9);
    const auto ownState = savedState(source);
    // The text sits between the 8-byte header and the trailing zero byte, hence offset 8 and size
    // minus 9.
    const auto ownText = juce::String::fromUTF8(static_cast<const char*>(ownState.getData()) + 8,
                                                static_cast<int>(ownState.getSize()) - 9);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> inputs;
    const auto add = [&inputs](const juce::String& name, const void* data, size_t size)
    { inputs.emplace_back(name, juce::MemoryBlock(data, size)); };
    const auto addText = [&](const juce::String& name, const juce::String& text)
    {
        const auto block = stateXml::wrappedState(text);
        add(name, block.getData(), block.getSize());
    };

    // Cuts at 1, 8 and 9 bytes give part of the marker, a header with no text, and a header with
    // one text byte.
    add("one byte", ownState.getData(), 1);
    add("the header alone", ownState.getData(), 8);
    add("the header and one byte", ownState.getData(), 9);
    // Further cuts are made every 211 bytes, from 10 up to 30 bytes short of the end. Each one
    // leaves the stored length larger than the data.
    for (size_t length = 10; length < ownState.getSize() - 30; length += 211)
        add("cut to " + juce::String(length), ownState.getData(), length);

    juce::Random random(5);
    for (int i = 0; i < 40; ++i)
    {
        // nextInt(4000) gives 0 to 3999, so the +1 keeps blocks between 1 and 4000 bytes and never
        // empty.
        juce::MemoryBlock block(static_cast<size_t>(random.nextInt(4000) + 1));
        random.fillBitsRandomly(block.getData(), block.getSize());
        if (i % 2 == 1) // our magic and length, then noise
            std::memcpy(block.getData(), ownState.getData(), std::min<size_t>(8, block.getSize()));
        add("noise " + juce::String(i), block.getData(), block.getSize());
    }

    {
        // A length field larger than the data, and a negative one.
        auto block = ownState;
        // Element 1 of the 32-bit view is the length field at offset 4. 0x7fffffff is the largest
        // positive int and 0x80000000 is negative when read as signed.
        static_cast<juce::uint32*>(block.getData())[1] = 0x7fffffff;
        // Halving the block makes the oversized length reach past the end of the data as well.
        juce::MemoryBlock cut(block.getData(), block.getSize() / 2);
        add("length beyond the data", cut.getData(), cut.getSize());
        static_cast<juce::uint32*>(block.getData())[1] = 0x80000000u;
        add("negative length", block.getData(), block.getSize());
    }

    // Another plug-in's state, and well-formed trees of other types.
    addText("another plug-in", "<?xml version=\"1.0\"?><PLUGINSTATE gain=\"0.5\"><PARAM id=\"filter1Cutoff\" "
                               "value=\"99\"/></PLUGINSTATE>");
    // This is well-formed XML with another root, built from the preset format.
    addText("a preset tree", source.presetToValueTree(source.captureCurrentPresetData()).toXmlString());
    // The root name must match exactly: one letter short and lower case both count as foreign.
    addText("our tree's children under another root",
            ownText.replace("TalvaneVeskParameters", "TalvaneVeskParameter"));
    addText("our root's name in other letters",
            ownText.replace("TalvaneVeskParameters", "talvaneveskparameters"));
    addText("plain text", "filter1Cutoff=99");
    // Dropping the last 30 characters removes the root's closing part.
    addText("an unclosed root", ownText.dropLastCharacters(30));

    // Markup that JUCE's parser cannot take safely: a self-naming entity recurses without end and
    // deep nesting exhausts the stack. Neither is refused by the parser itself.
    addText("a self-naming entity", "<!DOCTYPE TalvaneVeskParameters [<!ENTITY a "
                                    "\"x&a;y\">]><TalvaneVeskParameters currentPresetName=\"&a;\"/>");
    // An unknown entity, a CDATA section and a comment inside our root are also expected to change
    // nothing. The last two carry a filter1Cutoff of 99 that must not be applied.
    addText("an unknown entity", "<TalvaneVeskParameters currentPresetName=\"&a;\"/>");
    addText("a character data section", "<TalvaneVeskParameters><![CDATA[<x>]]><PARAM id=\"filter1Cutoff\" "
                                        "value=\"99\"/></TalvaneVeskParameters>");
    addText(
        "a comment",
        "<TalvaneVeskParameters><!-- --><PARAM id=\"filter1Cutoff\" value=\"99\"/></TalvaneVeskParameters>");
    {
        // (repeatedString: appending piece by piece takes minutes at these lengths)
        addText("nesting 200000 deep",
                "<TalvaneVeskParameters>" + juce::String::repeatedString("<a>", 200000));
        addText("nesting hidden behind an entity",
                "<TalvaneVeskParameters>" +
                    juce::String::repeatedString("<a x=\"&z\" y=';'></a>\" >", 100000));
    }

    Processor processor;
    randomiseParameters(processor, 22);
    // The instance has random values, factory preset 200 and a favourite, so any partial change
    // shows up in the saved bytes.
    processor.loadFactoryPreset(200);
    ASSERT_TRUE(processor.toggleCurrentPresetFavourite());
    const auto before = savedState(processor);

    // Null data, zero size and negative size go straight to setStateInformation, bypassing the
    // wrapping helper.
    processor.setStateInformation(nullptr, 0);
    processor.setStateInformation(ownState.getData(), 0);
    processor.setStateInformation(ownState.getData(), -5);
    EXPECT_EQ(savedState(processor), before);

    // All inputs are restored into the same instance one after another, so a change from any
    // earlier input would also fail the later comparisons with before.
    for (const auto& [name, data] : inputs)
    {
        SCOPED_TRACE(name);
        restore(processor, data);
        EXPECT_EQ(savedState(processor), before);
    }
}

// Damage inside an accepted tree never leaves a parameter out of range or not finite.
TEST(HostState, DamagedTreesLeaveEveryParameterInRange)
{
    Processor source;
    // Saved as single-line text so that each round parses a fresh, identical tree from the same
    // string.
    const auto xmlText = savedXml(source)->toString(juce::XmlElement::TextFormat().singleLine());
    // The junk covers overflow, non-numeric text, empty text, hex, spaces around a number, more
    // digits than an int holds, a lone sign, a tiny subnormal, the largest float, a prefixed
    // string, a fraction and negative zero.
    const char* const junk[] = {
        "1e300", "-1e300",       "abc",         "",    "0x10", "nan", " 7 ", "99999999999999999999", "-",
        "1e-45", "3.4028235e38", "base64:AAAA", "2.5", "-0.0"};

    juce::Random random(31);
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE(round);
        Processor processor;
        auto xml = juce::parseXML(xmlText);
        ASSERT_NE(xml, nullptr);
        if (random.nextBool())
            xml->removeAttribute("matrixTargetSchemaVersion");
        // Both bookkeeping attributes also get junk, and the factory index must still end between
        // -1 and 239.
        xml->setAttribute("currentFactoryIndex", junk[random.nextInt(std::size(junk))]);
        xml->setAttribute("currentPresetIsFactory", junk[random.nextInt(std::size(junk))]);

        for (int change = 0; change < 40; ++change)
        {
            // nextInt picks among the current children, whose number changes as removals and
            // copies pile up. Case 2 deletes the child and case 3 appends a duplicate.
            auto* child = xml->getChildElement(random.nextInt(xml->getNumChildElements()));
            switch (random.nextInt(4))
            {
            case 0:
                child->setAttribute("value", junk[random.nextInt(std::size(junk))]);
                break;
            case 1:
                child->removeAttribute("value");
                break;
            case 2:
                xml->removeChildElement(child, true);
                break;
            default:
                // The copy repeats an id, so the restore meets the same parameter twice.
                xml->addChildElement(new juce::XmlElement(*child));
                break;
            }
        }
        restore(processor, *xml);
        EXPECT_TRUE(everyParameterInRange(processor));
        const int index = TalvaneVeskProcessorTestAccess(processor).currentFactoryIndex();
        EXPECT_TRUE(index >= -1 && index < 240) << index;
    }

    // Bytes flipped anywhere in our own state: taken or refused, never out of range.
    const auto state = savedState(source);
    for (int round = 0; round < 200; ++round)
    {
        auto damaged = state;
        // Each round flips between 1 and 8 bytes (1 + round % 8). Positions run from offset 8 to
        // size minus 2, so the header and the final zero byte stay intact.
        for (int flip = 0; flip < 1 + round % 8; ++flip)
            static_cast<char*>(
                damaged.getData())[8 + random.nextInt(static_cast<int>(damaged.getSize()) - 9)] =
                static_cast<char>(random.nextInt(256));
        Processor processor;
        restore(processor, damaged);
        // ASSERT stops at the first bad round, keeping the failure to a single message with its
        // round number.
        ASSERT_TRUE(everyParameterInRange(processor)) << "round " << round;
    }
}

// Restoring changes the parameters, the bookkeeping and the favourites, and nothing else: no preset
// is applied, no reset is asked for, the cached user presets and the performance state stay.
TEST(HostState, RestoringAppliesNoPresetAndResetsNothing)
{
    const auto folder = uniqueTestFolder("talvane-host-state");
    ASSERT_TRUE(folder.createDirectory());

    Processor source;
    source.loadFactoryPreset(30);
    randomiseParameters(source, 41);
    const auto state = savedState(source);

    Processor processor;
    ASSERT_TRUE(processor.saveCurrentPresetToFile(folder.getChildFile("Kept.qxpreset"), "Kept", "User"));
    TalvaneVeskProcessorTestAccess access(processor);
    // The checks after the restore read back a mod wheel of 0.75 and two held notes on key 40, the
    // values this call leaves.
    access.disturbPerformanceState();

    restore(processor, state);
    EXPECT_EQ(rawValues(processor), rawValues(source));
    EXPECT_FALSE(access.resetRequested());
    // Eleven categories, and the user preset "Kept" still found at index 240, show the cached
    // presets were neither cleared nor rebuilt.
    EXPECT_EQ(processor.getFactoryCategories().size(), 11);
    EXPECT_EQ(processor.findFactoryPresetIndex("User", "Kept"), 240);
    EXPECT_EQ(access.modWheel(), 0.75f);
    EXPECT_EQ(access.heldNoteCount(40), 2);

    folder.deleteRecursively();
}

// Attributes and children the instrument does not know travel on with the state.
TEST(HostState, UnknownAttributesAndChildrenAreCarried)
{
    Processor processor;
    auto xml = savedXml(processor);
    xml->setAttribute("laterVersionSetting", "kept");
    auto* extra = xml->createNewChildElement("Extra");
    extra->setAttribute("a", 1);
    extra->createNewChildElement("Inner")->setAttribute("b", "2");
    restore(processor, *xml);

    const auto saved = savedXml(processor);
    EXPECT_EQ(saved->getStringAttribute("laterVersionSetting"), "kept");
    const auto* carried = saved->getChildByName("Extra");
    ASSERT_NE(carried, nullptr);
    // The false argument makes attribute order count as well, so the extra child must come back
    // exactly.
    EXPECT_TRUE(carried->isEquivalentTo(extra, false));

    // Restoring what was saved gives the same bytes again.
    const auto state = savedState(processor);
    Processor again;
    restore(again, state);
    EXPECT_EQ(savedState(again), state);
}

// The host saves and restores on its own thread while blocks run: the audio side takes no lock and
// sees whole values only.
TEST(HostState, SaveAndRestoreWhileBlocksRun)
{
    Processor first, second, processor;
    randomiseParameters(first, 51);
    randomiseParameters(second, 52);
    const auto firstState = savedState(first), secondState = savedState(second);

    // Prepared for 48 kHz and 256-sample blocks, matching the buffer the audio thread renders
    // into.
    processor.prepareToPlay(48000.0, 256);
    std::atomic<long> allocations{0};
    std::atomic<int> blocksDone{0};
    std::atomic<bool> running{true};
    std::atomic<bool> allFinite{true};
    // The audio thread renders blocks until running is cleared. It counts allocations inside
    // processBlock and scans the output for values that are not finite.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                midi.clear();
                // A note-on at sample 0 and a note-off at sample 200 start and end a note in every
                // block, keeping voices busy while states change.
                midi.addEvent(juce::MidiMessage::noteOn(1, 40, 0.8f), 0);
                midi.addEvent(juce::MidiMessage::noteOff(1, 40), 200);
                {
                    // Only processBlock runs inside the guard's scope, so a single allocation or
                    // free on the audio side fails the zero check. The sample scan below stays
                    // outside the guard's scope.
                    const ScopedAllocationGuard guard;
                    processor.processBlock(buffer, midi);
                    allocations += guard.allocations() + guard.deallocations();
                }
                ++blocksDone;
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (!std::isfinite(buffer.getSample(channel, i)))
                            allFinite = false;
            }
        });

    // Waits for the first block so that the restores overlap running audio from the start.
    while (blocksDone.load() == 0)
        std::this_thread::yield();
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        // Alternates the two states. Cycle 39 is odd, so the last restore is secondState, which is
        // why the final values are compared with second.
        restore(processor, cycle % 2 == 0 ? firstState : secondState);
        juce::MemoryBlock scratch;
        // Saving runs in the same loop, so saving as well as restoring overlaps the audio blocks.
        processor.getStateInformation(scratch);
    }
    running = false;
    audio.join();

    EXPECT_TRUE(allFinite.load());
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(blocksDone.load(), 1);
    EXPECT_EQ(rawValues(processor), rawValues(second));
}
