#include "processor/ParameterReads.h"
#include "processor/PluginProcessor.h"
#include "processor/StoredTreeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// The host state: what the host stores with its project and hands back when the project opens.
// It is the parameter tree's state as binary-wrapped XML, with the current preset's bookkeeping,
// the favourites and two version numbers as attributes of the root.
//
// State versions ("talvaneVeskStateVersion", written on every save, read by nothing: it tells a
// later reader which layout it is looking at):
//   102  the parameter tree with the current preset's name, category, factory flag and factory
//        index, the favourite keys (one per line) and the matrix target schema.
//
// Matrix target schemas ("matrixTargetSchemaVersion"; a state without one is schema 1):
//   1  the first target table; its target 127 was removed later without a successor, so a slot
//      stored with it is switched off on restore.
//   2  207 targets: schema 1 without target 127.
//   3  the current 158 targets (MatrixTargets.h), the only schema written.
// States from before the source and matrix slot enables have no such parameters; restoring
// switches every source on and works out each slot's enable from its routing.

namespace
{
constexpr int stateVersion = 102;

// Root attributes, in the order they are written.
constexpr const char* presetNameKey = "currentPresetName";
constexpr const char* presetCategoryKey = "currentPresetCategory";
constexpr const char* presetIsFactoryKey = "currentPresetIsFactory";
constexpr const char* factoryIndexKey = "currentFactoryIndex";
constexpr const char* favouritesKey = "favouritePresetKeys";
constexpr const char* stateVersionKey = "talvaneVeskStateVersion";
constexpr const char* targetSchemaKey = "matrixTargetSchemaVersion";

// The parameter tree's own child format.
const juce::Identifier parameterChildType{"PARAM"};
const juce::Identifier parameterIdKey{"id"};
constexpr const char* parameterValueKey = "value";

// The wrapping that copyXmlToBinary writes: magic, text length, the text, a zero byte.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;

// Our states are two levels deep. Unknown children are carried along, so some slack, but far less
// than the nesting that would exhaust a host thread's stack in the recursive parser.
constexpr int maxMarkupDepth = 64;

constexpr std::array<const char*, 9> sourceEnableIDs{"lfo1Enabled",    "lfo2Enabled",    "lfo3Enabled",
                                                     "rnd1Enabled",    "rnd2Enabled",    "modEnv1Enabled",
                                                     "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"};

// A slot's amount at or below this routes nothing.
constexpr float negligibleSlotAmount = 1e-6f;

// Skips one entity reference as the parser reads it, or returns false for any other than those
// our writer emits (the five named ones and character numbers). The parser reads an unknown name
// up to the next ';' wherever that is, and may read the expansion as markup, so the scan below
// could no longer tell where elements begin.
bool skipEntity(juce::String::CharPointerType& character)
{
    for (const auto* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
    {
        const auto length = static_cast<int>(std::strlen(name));
        if (juce::CharacterFunctions::compareUpTo(character, juce::CharPointer_ASCII(name), length) == 0)
        {
            character += length;
            return true;
        }
    }

    if (*character != '#')
        return false;
    ++character;

    const bool hexadecimal = *character == 'x';
    if (hexadecimal)
        ++character;

    const int maxDigits = hexadecimal ? 8 : 12;
    int digits = 0;
    for (; digits <= maxDigits; ++character, ++digits)
    {
        const auto c = *character;
        const bool isDigit =
            hexadecimal ? juce::CharacterFunctions::getHexDigitValue(c) >= 0 : (c >= '0' && c <= '9');
        if (!isDigit)
            break;
    }

    if (digits == 0 || digits > maxDigits || *character != ';')
        return false;
    ++character;
    return true;
}

// JUCE's parser descends once per nesting level on the caller's stack and expands the entities a
// document type declares (one that names itself recurses without end). So the text is scanned the
// way the parser will read it, and refused when it holds a declaration, comment or character data
// section (our writer emits none), an entity other than ours, markup inside a tag, or nesting
// deeper than maxMarkupDepth. The scan errs towards counting too deep, never too shallow.
bool isPlainShallowMarkup(const juce::String& text)
{
    int depth = 0;
    auto character = text.getCharPointer();

    while (!character.isEmpty())
    {
        const auto c = *character;
        if (c == '&')
        {
            ++character;
            if (!skipEntity(character))
                return false;
            continue;
        }

        ++character;
        if (c != '<')
            continue;

        const auto next = *character;
        if (next == '!')
            return false;

        if (next == '?')
        {
            const auto end = character.indexOf(juce::CharPointer_ASCII("?>"));
            if (end < 0)
                return false;
            character += end + 2;
            continue;
        }

        if (next == '/')
        {
            // A closing tag ends at its first '>', whatever comes before it.
            const auto end = character.indexOf(static_cast<juce::juce_wchar>('>'));
            if (end < 0)
                return false;
            character += end + 1;
            depth = std::max(0, depth - 1);
            continue;
        }

        if (++depth > maxMarkupDepth)
            return false;

        juce::juce_wchar quote = 0, previous = 0;
        for (;;)
        {
            if (character.isEmpty())
                return false;

            const auto inTag = *character;
            if (inTag == '<')
                return false;
            if (inTag == '&')
            {
                ++character;
                if (!skipEntity(character))
                    return false;
                previous = ';';
                continue;
            }

            ++character;
            if (quote != 0)
            {
                if (inTag == quote)
                    quote = 0;
            }
            else if (inTag == '"' || inTag == '\'')
            {
                quote = inTag;
            }
            else if (inTag == '>')
            {
                break;
            }
            previous = inTag;
        }

        if (previous == '/')
            --depth;
    }

    return true;
}

// The XML inside copyXmlToBinary's wrapping, parsed as getXmlFromBinary would, or nothing when the
// bytes are not such a wrapping or the text is not markup of the plain kind we write.
std::unique_ptr<juce::XmlElement> unwrapStateXml(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes ||
        juce::ByteOrder::littleEndianInt(data) != binaryXmlMagic)
        return {};

    const auto textLength =
        static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (textLength <= 0)
        return {};

    const auto text = juce::String::fromUTF8(static_cast<const char*>(data) + binaryXmlHeaderBytes,
                                             std::min(sizeInBytes - binaryXmlHeaderBytes, textLength));
    if (!isPlainShallowMarkup(text))
        return {};
    return juce::parseXML(text);
}

// Every direct child of the tree whose "id" is the given parameter ID (normally one).
std::vector<juce::ValueTree> childrenWithID(const juce::ValueTree& tree, const juce::String& parameterID)
{
    std::vector<juce::ValueTree> children;
    for (const auto& child : tree)
        if (child.getProperty(parameterIdKey).toString() == parameterID)
            children.push_back(child);
    return children;
}

bool hasChildWithID(const juce::ValueTree& tree, const juce::String& parameterID)
{
    return tree.getChildWithProperty(parameterIdKey, parameterID).isValid();
}

struct PresetBookkeeping
{
    juce::String name;
    juce::String category;
    bool isFactory = false;
    int factoryIndex = -1;
};

PresetBookkeeping
restoredBookkeeping(const StoredTreeReader& root, const PresetBookkeeping& current,
                    const juce::Array<TalvaneVeskAudioProcessor::PresetData>& factoryPresets)
{
    PresetBookkeeping restored;
    restored.name = root.readString(presetNameKey, current.name);
    restored.category = root.readString(presetCategoryKey, current.category);
    restored.isFactory = root.readBool(presetIsFactoryKey, false);

    const int lastFactoryIndex = std::max(factoryPresets.size() - 1, -1);
    const bool hasIndex = root.holdsNumber(factoryIndexKey);
    const int storedIndex =
        hasIndex ? root.readInt(factoryIndexKey, -1) : (restored.isFactory ? current.factoryIndex : -1);
    restored.factoryIndex = std::clamp(storedIndex, -1, lastFactoryIndex);

    // A factory preset stored by name alone is found again by name, if the factory still has it.
    if (restored.isFactory && !hasIndex)
    {
        restored.factoryIndex = -1;
        for (int i = 0; i < factoryPresets.size(); ++i)
        {
            if (factoryPresets.getReference(i).name == restored.name)
            {
                restored.factoryIndex = i;
                break;
            }
        }
        restored.isFactory = restored.factoryIndex >= 0;
    }

    return restored;
}

juce::StringArray restoredFavourites(const StoredTreeReader& root)
{
    auto keys = juce::StringArray::fromLines(root.readString(favouritesKey, {}));
    keys.removeEmptyStrings(true);
    return keys;
}

// A number that no float holds ("nan", "inf", "1e39") would reach the parameter as NaN or
// infinity and pass its range's clamp; without it the parameter takes its default.
void dropNonFiniteValues(juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (parameters.getParameter(child.getProperty(parameterIdKey).toString()) == nullptr)
            continue;
        if (child.hasProperty(parameterValueKey) && !StoredTreeReader(child).holdsFloat(parameterValueKey))
            child.removeProperty(parameterValueKey, nullptr);
    }
}

// Rewrites the slots' targets of an older schema into the current one. Returns, per slot, whether
// its stored target was schema 1's removed one.
std::array<bool, matrixSlotCount> migrateSlotTargets(juce::ValueTree& tree, int schema)
{
    std::array<bool, matrixSlotCount> lostTarget{};
    if (schema >= currentMatrixTargetSchema)
        return lostTarget;

    for (int slot = 1; slot <= matrixSlotCount; ++slot)
    {
        for (auto child : childrenWithID(tree, matrixSlotParameterID(slot, "Target")))
        {
            const int stored = parameterReads::nearestIntegerTiesToEven(
                StoredTreeReader(child).readFloat(parameterValueKey, 0.0f));
            child.setProperty(parameterValueKey, migrateMatrixTargetIndex(stored, schema), nullptr);
            if (schema <= 1 && stored == schema1RemovedTarget)
                lostTarget[static_cast<std::size_t>(slot - 1)] = true;
        }
    }

    tree.setProperty(targetSchemaKey, currentMatrixTargetSchema, nullptr);
    return lostTarget;
}

// JUCE 7's tree gives a parameter without a child its default; a state from before the parameter
// existed keeps the instance's current value instead, so the child is added with that value.
void addMissingChildren(juce::ValueTree& tree, const TalvaneVeskAudioProcessor& processor)
{
    for (const auto& spec : parameterSpecs)
    {
        if (hasChildWithID(tree, spec.id))
            continue;
        juce::ValueTree child(parameterChildType);
        child.setProperty(parameterIdKey, spec.id, nullptr);
        child.setProperty(parameterValueKey, processor.readParameter(spec.id, spec.defaultValue), nullptr);
        tree.appendChild(child, nullptr);
    }
}

void setWithHostNotification(juce::RangedAudioParameter* parameter, float realValue)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(realValue));
}
} // namespace

void TalvaneVeskAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty(presetNameKey, currentPresetName, nullptr);
    state.setProperty(presetCategoryKey, currentPresetCategory, nullptr);
    state.setProperty(presetIsFactoryKey, currentPresetIsFactory, nullptr);
    state.setProperty(factoryIndexKey, currentFactoryIndex, nullptr);
    state.setProperty(favouritesKey, favouriteKeys.joinIntoString("\n"), nullptr);
    state.setProperty(stateVersionKey, stateVersion, nullptr);
    state.setProperty(targetSchemaKey, currentMatrixTargetSchema, nullptr);

    destData.reset();
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void TalvaneVeskAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Anything that is not our wrapped tree is ignored and changes nothing. (The tag is compared
    // exactly: XmlElement::hasTagName ignores case.)
    const auto xml = unwrapStateXml(data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != apvts.state.getType().toString())
        return;

    auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return;

    const StoredTreeReader root(tree);
    const auto bookkeeping = restoredBookkeeping(
        root, {currentPresetName, currentPresetCategory, currentPresetIsFactory, currentFactoryIndex},
        factoryPresets);
    currentPresetName = bookkeeping.name;
    currentPresetCategory = bookkeeping.category;
    currentPresetIsFactory = bookkeeping.isFactory;
    currentFactoryIndex = bookkeeping.factoryIndex;
    favouriteKeys = restoredFavourites(root);

    const int schema = root.readInt(targetSchemaKey, 1);
    dropNonFiniteValues(tree, apvts);
    const auto lostTarget = migrateSlotTargets(tree, schema);

    // Older states lack the enables; note which before the tree fills the gaps with current values.
    std::array<bool, sourceEnableIDs.size()> sourceEnableMissing{};
    for (std::size_t i = 0; i < sourceEnableIDs.size(); ++i)
        sourceEnableMissing[i] = !hasChildWithID(tree, sourceEnableIDs[i]);

    std::array<bool, matrixSlotCount> slotEnableMissing{};
    for (int slot = 1; slot <= matrixSlotCount; ++slot)
        slotEnableMissing[static_cast<std::size_t>(slot - 1)] =
            !hasChildWithID(tree, matrixSlotParameterID(slot, "Enabled"));

    // A parameter with a child takes its value (the default when it has none); one without keeps its
    // current value.
    addMissingChildren(tree, *this);
    apvts.replaceState(tree);

    for (std::size_t i = 0; i < sourceEnableIDs.size(); ++i)
        if (sourceEnableMissing[i])
            setWithHostNotification(apvts.getParameter(sourceEnableIDs[i]), 1.0f);

    // Reads the values just restored, so the targets are the migrated ones.
    for (int slot = 1; slot <= matrixSlotCount; ++slot)
    {
        if (!slotEnableMissing[static_cast<std::size_t>(slot - 1)])
            continue;
        const auto read = [&](const char* part)
        { return readParameter(matrixSlotParameterID(slot, part), 0.0f); };
        const bool routesSomething = parameterReads::nearestIntegerTiesToEven(read("Source")) > 0 &&
                                     parameterReads::nearestIntegerTiesToEven(read("Target")) > 0 &&
                                     std::abs(read("Amount")) > negligibleSlotAmount;
        setWithHostNotification(apvts.getParameter(matrixSlotParameterID(slot, "Enabled")),
                                routesSomething ? 1.0f : 0.0f);
    }

    for (int slot = 1; slot <= matrixSlotCount; ++slot)
        if (lostTarget[static_cast<std::size_t>(slot - 1)])
            setWithHostNotification(apvts.getParameter(matrixSlotParameterID(slot, "Enabled")), 0.0f);
}
