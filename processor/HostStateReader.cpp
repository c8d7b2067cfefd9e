#include "processor/HostStateReader.h"

#include "processor/HostStateKeys.h"
#include "processor/NearestInteger.h"
#include "processor/ParameterIDs.h"
#include "processor/StoredTreeReader.h"
#include "processor/StoredXml.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// The wrapping that copyXmlToBinary writes: magic, text length, the text, a zero byte.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;

// A state is about 360 elements in some 20 kB; the favourites are its longest attribute.
constexpr StoredXmlLimits hostStateLimits{
    16 << 20, // bytes
    64,       // nesting depth (our states are two levels deep; unknown children are carried along)
    8192,     // elements
    4096,     // attributes of one element
    32768,    // attributes in all
    1024,     // bytes of a name
    4 << 20,  // bytes of an attribute's value
    false,    // comments and character data sections: our writer emits none
};

// The parameter tree's own child format.
const juce::Identifier parameterChildType{"PARAM"};
const juce::Identifier parameterIdKey{"id"};
constexpr const char* parameterValueKey = "value";

// Where each parameter ID stands in the table, and which slot a matrix target ID belongs to.
const std::unordered_map<juce::String, std::size_t>& parameterIndexByID()
{
    static const auto table = []
    {
        std::unordered_map<juce::String, std::size_t> indices;
        for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
            indices.emplace(parameterSpecs[index].id, index);
        return indices;
    }();
    return table;
}

std::size_t indexOf(const char* parameterID)
{
    return static_cast<std::size_t>(findParameterIndex(parameterID));
}

juce::ValueTree unwrapStateTree(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes ||
        juce::ByteOrder::littleEndianInt(data) != binaryXmlMagic)
        return {};

    const auto textLength =
        static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (textLength <= 0)
        return {};

    const auto bytes = static_cast<std::size_t>(std::min(sizeInBytes - binaryXmlHeaderBytes, textLength));
    return readStoredXml(static_cast<const char*>(data) + binaryXmlHeaderBytes, bytes, hostStateLimits);
}

void restoreBookkeeping(const StoredTreeReader& root, const HostStateFallbacks& fallbacks,
                        RestoredHostState& restored)
{
    restored.presetName = root.readString(presetNameKey, fallbacks.presetName);
    restored.presetCategory = root.readString(presetCategoryKey, fallbacks.presetCategory);
    restored.presetIsFactory = root.readBool(presetIsFactoryKey, false);

    const int lastFactoryIndex = std::max(fallbacks.factoryPresetNames.size() - 1, -1);
    const bool hasIndex = root.holdsNumber(factoryIndexKey);
    const int storedIndex = hasIndex ? root.readInt(factoryIndexKey, -1)
                                     : (restored.presetIsFactory ? fallbacks.factoryIndex : -1);
    restored.factoryIndex = std::clamp(storedIndex, -1, lastFactoryIndex);

    // A factory preset stored by name alone is found again by name, if the factory still has it.
    if (restored.presetIsFactory && !hasIndex)
    {
        restored.factoryIndex = fallbacks.factoryPresetNames.indexOf(restored.presetName);
        restored.presetIsFactory = restored.factoryIndex >= 0;
    }

    restored.favourites = juce::StringArray::fromLines(root.readString(favouritesKey, {}));
    restored.favourites.removeEmptyStrings(true);
}

// A number that no float holds ("nan", "inf", "1e39") would reach the parameter as NaN or infinity
// and pass its range's clamp; without it the parameter takes its default. A number the tree keeps is
// kept as the float the parameter reads, so that JUCE never reads the stored text.
void keepOnlyFiniteValue(juce::ValueTree& child)
{
    if (!child.hasProperty(parameterValueKey))
        return;
    const StoredTreeReader reader(child);
    if (reader.holdsFloat(parameterValueKey))
        child.setProperty(parameterValueKey, static_cast<double>(reader.readFloat(parameterValueKey, 0.0f)),
                          nullptr);
    else
        child.removeProperty(parameterValueKey, nullptr);
}

// Rewrites a slot's target stored under an older schema into the current one. Returns whether it was
// schema 1's removed target.
bool migrateSlotTarget(juce::ValueTree& child, int schema)
{
    const int stored =
        parameterReads::nearestIntegerTiesToEven(StoredTreeReader(child).readFloat(parameterValueKey, 0.0f));
    child.setProperty(parameterValueKey, migrateMatrixTargetIndex(stored, schema), nullptr);
    return schema <= 1 && stored == schema1RemovedTarget;
}
} // namespace

std::optional<RestoredHostState> readHostState(const void* data, int sizeInBytes,
                                               const juce::Identifier& treeType,
                                               const HostStateFallbacks& fallbacks)
{
    // The type is compared exactly, as Identifiers compare.
    auto tree = unwrapStateTree(data, sizeInBytes);
    if (!tree.hasType(treeType))
        return std::nullopt;

    RestoredHostState restored;
    const StoredTreeReader root(tree);
    restoreBookkeeping(root, fallbacks, restored);

    const int schema = root.readInt(targetSchemaKey, 1);
    const bool migrateTargets = schema < currentMatrixTargetSchema;
    std::array<int, parameterCount> slotOfTarget{};
    for (int slot = 1; slot <= matrixSlotCount; ++slot)
        slotOfTarget[indexOf(matrixSlotParameterID(slot, "Target").toRawUTF8())] = slot;

    // One pass over the children, whatever their number; every child of a parameter counts, as the
    // parameter tree reads the first and carries the others.
    std::array<bool, parameterCount> present{};
    const auto& indexByID = parameterIndexByID();
    for (auto child : tree)
    {
        const auto* id = child.getPropertyPointer(parameterIdKey);
        if (id == nullptr)
            continue;
        const auto found = indexByID.find(id->toString());
        if (found == indexByID.end())
            continue;

        const auto index = found->second;
        present[index] = true;
        keepOnlyFiniteValue(child);
        if (const int slot = slotOfTarget[index];
            slot > 0 && migrateTargets && migrateSlotTarget(child, schema))
            restored.slotTargetRemoved[static_cast<std::size_t>(slot - 1)] = true;
    }
    if (migrateTargets)
        tree.setProperty(targetSchemaKey, currentMatrixTargetSchema, nullptr);

    for (std::size_t i = 0; i < sourceEnableIDs.size(); ++i)
        restored.sourceEnableMissing[i] = !present[indexOf(sourceEnableIDs[i])];
    for (int slot = 1; slot <= matrixSlotCount; ++slot)
        restored.slotEnableMissing[static_cast<std::size_t>(slot - 1)] =
            !present[indexOf(matrixSlotParameterID(slot, "Enabled").toRawUTF8())];

    // JUCE 7's tree gives a parameter without a child its default; a state from before the parameter
    // existed keeps the instance's current value instead, so the child is added with that value.
    for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
    {
        if (present[index])
            continue;
        juce::ValueTree child(parameterChildType);
        child.setProperty(parameterIdKey, parameterSpecs[index].id, nullptr);
        child.setProperty(parameterValueKey, fallbacks.parameterValues[index], nullptr);
        tree.appendChild(child, nullptr);
    }

    restored.parameters = tree;
    return restored;
}

void writeHostState(const juce::ValueTree& tree, juce::MemoryBlock& destination)
{
    destination.reset();
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return;

    {
        juce::MemoryOutputStream out(destination, false);
        out.writeInt(static_cast<int>(binaryXmlMagic));
        out.writeInt(0);
        xml->writeTo(out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte(0);
    }
    const auto textLength = static_cast<juce::uint32>(destination.getSize()) - binaryXmlHeaderBytes - 1;
    static_cast<juce::uint32*>(destination.getData())[1] = juce::ByteOrder::swapIfBigEndian(textLength);
}
