// The preset and state readers on their own. This file is also built with AddressSanitizer and
// UndefinedBehaviorSanitizer (tests/sanitized), so the damaged inputs here run under both.

#include "processor/HostStateReader.h"
#include "processor/PresetFileFormat.h"
#include "processor/StoredTreeReader.h"
#include "processor/StoredXml.h"
#include "support/StoredInputs.h"
#include "tests/processor/PresetRecordChecks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
const juce::Identifier stateType{"TalvaneVeskParameters"};

juce::ValueTree read(const std::string& text, const StoredXmlLimits& limits)
{
    return readStoredXml(text.data(), text.size(), limits);
}

constexpr StoredXmlLimits generousLimits{1 << 20, 64, 1000, 1000, 10000, 1024, 1 << 16, true};

// What a restore keeps where a state says nothing, as a fresh instance would have it.
HostStateFallbacks freshFallbacks()
{
    HostStateFallbacks fallbacks;
    fallbacks.presetName = "Velvet Root";
    fallbacks.presetCategory = "Soft Foundations";
    fallbacks.factoryIndex = 0;
    fallbacks.factoryPresetNames = {"Velvet Root", "Round Root", "Deep Floor"};
    for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
        fallbacks.parameterValues[index] = parameterSpecs[index].defaultValue;
    return fallbacks;
}

std::optional<RestoredHostState> readState(const juce::MemoryBlock& bytes)
{
    return readHostState(bytes.getData(), static_cast<int>(bytes.getSize()), stateType, freshFallbacks());
}

// Every parameter has a child, and every value the tree holds for one is a number that a float holds.
::testing::AssertionResult holdsEveryParameterAsANumber(const juce::ValueTree& parameters)
{
    for (const auto& spec : parameterSpecs)
    {
        const auto child = parameters.getChildWithProperty("id", spec.id);
        if (!child.isValid())
            return ::testing::AssertionFailure() << spec.id << " has no child";
        if (const auto* value = child.getPropertyPointer("value"))
        {
            if (value->isString())
                return ::testing::AssertionFailure() << spec.id << " holds text " << value->toString();
            const auto number = static_cast<double>(*value);
            if (!std::isfinite(static_cast<float>(number)))
                return ::testing::AssertionFailure() << spec.id << " = " << number;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// For any well-formed document the tree is the one JUCE's own parser and ValueTree::fromXml give.
TEST(StoredXml, ReadsTheTreeThatJucesParserReads)
{
    const std::string documents[] = {
        storedInputs::earlierDocuments("*.qxpreset", false).front(),
        storedInputs::earlierDocuments("state-*.bin", true).front(),
        "<!-- by hand --><?pi x?>\n<Root b='2' a=\"&amp;&lt;&gt;&quot;&apos;&#233;&#x6F22;\">text"
        "<Child x=\"1\"><Inner/></Child><![CDATA[<not an element>]]><Child x=\"2\"/></Root>\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R n=\"\xc3\xa9\xe6\xbc\xa2 \xf0\x9f\x8e\xb8\" e=\"\"/>",
    };
    for (const auto& text : documents)
    {
        SCOPED_TRACE(text.substr(0, 60));
        const auto tree = read(text, generousLimits);
        ASSERT_TRUE(tree.isValid());
        const auto parsedByJuce =
            juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
        ASSERT_NE(parsedByJuce, nullptr);
        const auto expected = juce::ValueTree::fromXml(*parsedByJuce);
        EXPECT_TRUE(tree.isEquivalentTo(expected)) << tree.toXmlString() << "\n" << expected.toXmlString();
    }
}

TEST(StoredXml, RefusesMalformedDocumentsAndAnyOverALimitAsAWhole)
{
    constexpr StoredXmlLimits limits{200, 3, 4, 3, 5, 8, 10, false};
    const auto repeat = [](const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };

    // Each limit exactly met is taken; one more is refused.
    const std::pair<std::string, bool> cases[] = {
        {"<a/>", true},
        {"<a><b><c/></b></a>", true},
        {"<a><b><c><d/></c></b></a>", false}, // depth
        {"<a>" + repeat("<b/>", 3) + "</a>", true},
        {"<a>" + repeat("<b/>", 4) + "</a>", false}, // elements
        {"<a x='1' y='2' z='3'/>", true},
        {"<a w='0' x='1' y='2' z='3'/>", false}, // attributes of one element
        {"<a x='1' y='2'><b x='1' y='2' z='3'/></a>", true},
        {"<a x='1' y='2' z='3'><b x='1' y='2' z='3'/></a>", false}, // attributes in all
        {"<a abcdefgh='1'/>", true},
        {"<a abcdefghi='1'/>", false}, // name
        {"<abcdefghi/>", false},
        {"<a x='0123456789'/>", true},
        {"<a x='01234567890'/>", false},                                       // value
        {"<a x='&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;'/>", true}, // decoded, ten bytes
        {"<a>" + repeat(" ", 200) + "</a>", false},                            // bytes
        {"<a><!-- note --></a>", false}, // comments refused by these limits
        {"<a><![CDATA[x]]></a>", false},
        {"<a x='1' x='2'/>", false}, // duplicate attribute
        {"<a x='\xff'/>", false},    // invalid UTF-8
        {"<a x='\xc3'/>", false},
        {"<a x='&e;'/>", false}, // undefined entity
        {"<!DOCTYPE a [<!ENTITY e 'x'>]><a x='&e;'/>", false},
        {"<!DOCTYPE a SYSTEM 'file:///etc/hostname'><a/>", false},
        {"<a x='&#0;'/>", false},
        {"<a x='&#x110000;'/>", false},
        {"<a/><b/>", false},
        {"<a>", false},
        {"", false},
        {"\xef\xbb\xbf", false},
        {std::string("<a x='1'/>\0", 11), false},
    };
    for (const auto& [text, accepted] : cases)
    {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(read(text, limits).isValid(), accepted);
    }
}

// Numbers in stored text are read as JUCE reads them, without JUCE's overflow on long exponents.
TEST(StoredNumbers, ReadAsJuceReadsThemWithoutItsOverflow)
{
    const char* const texts[] = {"0.3000000119209290",
                                 "8000.0",
                                 "-2.5",
                                 " 7 ",
                                 "1e-3",
                                 "2.5E+3",
                                 ".5",
                                 "5.",
                                 "0x10",
                                 "abc",
                                 "",
                                 "-",
                                 "1e",
                                 "007",
                                 "1e-45",
                                 "-0.0",
                                 "99999999999999999999",
                                 "12abc",
                                 "\t-4.25e1xyz"};
    for (const auto* text : texts)
    {
        SCOPED_TRACE(text);
        juce::ValueTree tree("T");
        tree.setProperty("v", juce::String(text), nullptr);
        EXPECT_EQ(StoredTreeReader(tree).readFloat("v", -99.0f), juce::String(text).getFloatValue());
    }

    // Numbers no float holds count as absent (an int read takes the digits they start with, as JUCE
    // does); tiny ones are zero.
    struct Extreme
    {
        const char* text;
        float asFloat;
        int asInt;
    };
    const Extreme extremes[] = {
        {"1e99999999999", -99.0f, -99},
        {"-1e99999999999", -99.0f, -99},
        {"1e39", -99.0f, 1},
        {"nan", -99.0f, -99},
        {"-Infinity", -99.0f, -99},
        {"1e-99999999999", 0.0f, 1},
        {"-1e-400", 0.0f, -1},
        {"1e308", -99.0f, 1},
        {"3.4028236e38", -99.0f, 3},
    };
    for (const auto& extreme : extremes)
    {
        SCOPED_TRACE(extreme.text);
        juce::ValueTree tree("T");
        tree.setProperty("v", juce::String(extreme.text), nullptr);
        EXPECT_EQ(StoredTreeReader(tree).readFloat("v", -99.0f), extreme.asFloat);
        EXPECT_EQ(StoredTreeReader(tree).readInt("v", -99), extreme.asInt);
    }
}

// The inputs that broke the earlier readers: the well-formed ones read, the others refused.
TEST(StoredInputs, MalformedFixturesAtTheReaders)
{
    ASSERT_EQ(storedInputs::fixtureFiles("malformed-input", "*-*").size(),
              static_cast<int>(std::size(storedInputs::malformedInputs)));

    for (const auto& input : storedInputs::malformedInputs)
    {
        SCOPED_TRACE(input.fileName);
        const auto bytes = input.bytes();
        ASSERT_GT(bytes.getSize(), 0u);
        if (input.isPreset())
        {
            const auto preset = presetFileFormat::fromBytes(bytes.getData(), bytes.getSize());
            EXPECT_EQ(preset.has_value(), input.readable);
            if (preset)
            {
                EXPECT_EQ(preset->output, TalvaneVeskPresetData{}.output);
            }
        }
        else
        {
            const auto state = readState(bytes);
            EXPECT_EQ(state.has_value(), input.readable);
            if (state)
            {
                EXPECT_TRUE(holdsEveryParameterAsANumber(state->parameters));
            }
        }
    }
}

// Damaged presets: each is refused or read into a record of finite values, and a record read is
// written and read again to the same record (or refused by the writer, when its reader would refuse it).
TEST(StoredInputs, MutatedPresetsAreRefusedOrReadBackAlike)
{
    storedInputs::Mutator mutator(storedInputs::earlierDocuments("*.qxpreset", false), 2801);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const auto text = mutator.next();
        const auto preset = presetFileFormat::fromBytes(text.data(), text.size());
        if (!preset)
            continue;
        ++accepted;
        SCOPED_TRACE("round " + std::to_string(round));
        for (const auto& field : presetSoundFields)
        {
            if (field.real != nullptr)
            {
                ASSERT_TRUE(std::isfinite((*preset).*field.real)) << field.key;
            }
        }

        const auto written = presetFileFormat::toBytes(*preset);
        if (!written)
            continue;
        const auto again = presetFileFormat::fromBytes(written->getData(), written->getSize());
        ASSERT_TRUE(again.has_value());
        presetChecks::expectSameRecord(*preset, *again);
        if (::testing::Test::HasFailure())
            break;
    }
    // Enough of both kinds to mean something.
    EXPECT_GT(accepted, 200);
    EXPECT_LT(accepted, 2800);
}

// Damaged states: each is refused, or read into a tree whose every parameter is a finite number,
// and such a tree written and read again gives the same tree and bookkeeping.
TEST(StoredInputs, MutatedStatesAreRefusedOrReadBackAlike)
{
    storedInputs::Mutator mutator(storedInputs::earlierDocuments("*.bin", true), 2802);
    juce::Random random(2803);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        auto bytes = stateXml::wrappedState(mutator.next());
        // Now and then the wrapping itself is damaged.
        if (random.nextInt(10) == 0)
            static_cast<char*>(bytes.getData())[random.nextInt(9)] ^=
                static_cast<char>(1 << random.nextInt(8));

        const auto state = readState(bytes);
        if (!state)
            continue;
        ++accepted;
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(holdsEveryParameterAsANumber(state->parameters));
        ASSERT_GE(state->factoryIndex, -1);
        ASSERT_LE(state->factoryIndex, 2);

        juce::MemoryBlock written;
        writeHostState(state->parameters, written);
        const auto again = readState(written);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(again->parameters.isEquivalentTo(state->parameters));
        EXPECT_EQ(again->presetName, state->presetName);
        EXPECT_EQ(again->presetCategory, state->presetCategory);
        EXPECT_EQ(again->presetIsFactory, state->presetIsFactory);
        EXPECT_EQ(again->factoryIndex, state->factoryIndex);
        EXPECT_EQ(again->favourites, state->favourites);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(accepted, 200);
    EXPECT_LT(accepted, 2800);
}
