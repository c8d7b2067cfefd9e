#include "processor/PresetFileFormat.h"

#include "processor/MatrixTargets.h"
#include "processor/ParameterIDs.h"
#include "processor/PresetFields.h"
#include "processor/StoredTreeReader.h"
#include "processor/StoredXml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Preset file format versions (the "formatVersion" property):
//   1  the first files: the output level as "gain", one "filterEnabled" switch for both filters,
//      the glass mix as "sparkleMix", no matrix slot enables, no matrix target schema.
//   2  the current files: "output", one switch per filter, "glassMix" (and "sparkleMix" again for
//      readers of version 1), matrix slot enables, "matrixTargetSchemaVersion".
// Readers never look at the format version; every older key is recognised by its name.

namespace
{
const juce::Identifier presetTreeType{"TalvaneVeskPreset"};
constexpr int presetFormatVersion = 2;

// A preset file is one element of about 300 attributes in some 13 kB; the size cap also keeps a
// device or a huge file from being read without end.
constexpr StoredXmlLimits presetFileLimits{
    1 << 20, // bytes
    64,      // nesting depth
    256,     // elements
    4096,    // attributes of one element
    4096,    // attributes in all
    1024,    // bytes of a name
    1 << 16, // bytes of an attribute's value
    true,    // comments and character data sections (a file edited by hand)
};

juce::var propertyValue(const TalvaneVeskPresetData& preset, const PresetScalarField& field)
{
    if (field.real != nullptr)
        return static_cast<double>(preset.*field.real);
    if (field.integer != nullptr)
        return preset.*field.integer;
    return preset.*field.flag;
}

void readField(const StoredTreeReader& reader, const PresetScalarField& field, TalvaneVeskPresetData& preset)
{
    if (field.real != nullptr)
        preset.*field.real = reader.readFloat(field.key, preset.*field.real);
    else if (field.integer != nullptr)
        preset.*field.integer = reader.readInt(field.key, preset.*field.integer);
    else
        preset.*field.flag = reader.readBool(field.key, preset.*field.flag);
}

// The preset's slots count from 0, the parameters from 1.
juce::String matrixKey(int slot, const char* part)
{
    return matrixSlotParameterID(slot + 1, part);
}

// The file's bytes, or nothing when it cannot be read or is too large to be a preset.
std::optional<juce::MemoryBlock> readPresetFileBytes(const juce::File& file)
{
    if (!file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream input(file);
    if (input.failedToOpen())
        return std::nullopt;

    juce::MemoryBlock data;
    input.readIntoMemoryBlock(data, static_cast<juce::pointer_sized_int>(presetFileLimits.maxBytes + 1));
    if (data.getSize() > presetFileLimits.maxBytes)
        return std::nullopt;
    return data;
}
} // namespace

namespace presetFileFormat
{
juce::String storablePresetName(const juce::String& presetName)
{
    // The host state joins favourite keys, which carry preset names, with line breaks; and XML
    // cannot hold control characters other than tab, nor U+FFFE and U+FFFF, even as references,
    // so a name holding one would make the state and the preset file unreadable.
    const auto storable = [](juce::juce_wchar c)
    { return (c >= 0x20 || c == '\t') && !(c >= 0xd800 && c <= 0xdfff) && c != 0xfffe && c != 0xffff; };

    juce::String name;
    name.preallocateBytes(presetName.getNumBytesAsUTF8());
    for (auto p = presetName.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        name += storable(c) ? c : juce::juce_wchar(' ');
    }
    return name;
}

juce::ValueTree toTree(const TalvaneVeskPresetData& preset)
{
    juce::ValueTree tree(presetTreeType);
    const auto set = [&tree](const char* key, const juce::var& value)
    { tree.setProperty(key, value, nullptr); };

    set("formatVersion", presetFormatVersion);
    set("product", JucePlugin_Name);
    set("pluginVersion", JucePlugin_VersionString);
    set("name", preset.name);
    set("category", preset.category);
    set("matrixTargetSchemaVersion", currentMatrixTargetSchema);
    set("output", static_cast<double>(preset.output));

    for (const auto& field : presetSoundFields)
        set(field.key, propertyValue(preset, field));

    for (const auto& field : presetEffectsFields)
    {
        set(field.key, propertyValue(preset, field));
        // Files of the first format read the glass mix from here.
        if (field.real == &TalvaneVeskPresetData::glassMix)
            set("sparkleMix", static_cast<double>(preset.glassMix));
    }

    for (int slot = 0; slot < TalvaneVeskPresetData::numMatrixSlots; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        set(matrixKey(slot, "Enabled").toRawUTF8(), preset.matrixEnabled[index]);
        set(matrixKey(slot, "Source").toRawUTF8(), preset.matrixSource[index]);
        set(matrixKey(slot, "Target").toRawUTF8(), preset.matrixTarget[index]);
        set(matrixKey(slot, "Amount").toRawUTF8(), static_cast<double>(preset.matrixAmount[index]));
    }

    return tree;
}

TalvaneVeskPresetData fromTree(const juce::ValueTree& tree)
{
    const StoredTreeReader reader(tree);
    TalvaneVeskPresetData preset;

    preset.name = storablePresetName(reader.readString("name", preset.name));
    preset.category = reader.readString("category", "User");
    const int schema = reader.readInt("matrixTargetSchemaVersion", 1);

    // Older files keep the output level as "gain", which is not clamped before it stands in.
    preset.output =
        juce::jlimit(0.0f, 1.0f, reader.readFloat("output", reader.readFloat("gain", preset.output)));

    for (const auto& field : presetSoundFields)
        readField(reader, field, preset);

    for (const auto& field : presetEffectsFields)
        readField(reader, field, preset);

    // Older files switch both filters with one "filterEnabled" and hold the glass mix only as
    // "sparkleMix"; the newer keys win where present.
    const bool bothFiltersEnabled = reader.readBool("filterEnabled", false);
    preset.filter1Enabled = reader.readBool("filter1Enabled", bothFiltersEnabled);
    preset.filter2Enabled = reader.readBool("filter2Enabled", bothFiltersEnabled);
    preset.glassMix =
        reader.readFloat("glassMix", reader.readFloat("sparkleMix", TalvaneVeskPresetData{}.glassMix));

    for (int slot = 0; slot < TalvaneVeskPresetData::numMatrixSlots; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        const int source =
            juce::jlimit(0, matrixSourceCount - 1, reader.readInt(matrixKey(slot, "Source").toRawUTF8(), 0));
        const int storedTarget = reader.readInt(matrixKey(slot, "Target").toRawUTF8(), 0);
        const int target = migrateMatrixTargetIndex(storedTarget, schema);
        const float amount =
            juce::jlimit(-1.0f, 1.0f, reader.readFloat(matrixKey(slot, "Amount").toRawUTF8(), 0.0f));

        // Files without slot enables meant a slot to run when it routes something somewhere.
        const bool routesSomething = source >= 1 && target >= 1 && std::abs(amount) > 0.000001f;
        // Target 127 of the first schema was removed without a successor: such a slot goes quiet.
        const bool lostTarget = schema <= 1 && storedTarget == schema1RemovedTarget;

        preset.matrixSource[index] = source;
        preset.matrixTarget[index] = target;
        preset.matrixAmount[index] = amount;
        preset.matrixEnabled[index] =
            !lostTarget && reader.readBool(matrixKey(slot, "Enabled").toRawUTF8(), routesSomething);
    }

    return preset;
}

std::optional<TalvaneVeskPresetData> fromBytes(const void* data, std::size_t size)
{
    // Parsed from memory: external entities are never resolved against the file system.
    const auto tree = readStoredXml(data, size, presetFileLimits);
    if (!tree.hasType(presetTreeType))
        return std::nullopt;
    return fromTree(tree);
}

std::optional<juce::MemoryBlock> toBytes(const TalvaneVeskPresetData& preset)
{
    const auto xml = toTree(preset).createXml();
    if (xml == nullptr)
        return std::nullopt;

    juce::MemoryOutputStream text;
    xml->writeTo(text, {});
    if (!fromBytes(text.getData(), text.getDataSize()))
        return std::nullopt;
    return text.getMemoryBlock();
}

bool read(const juce::File& file, TalvaneVeskPresetData& preset)
{
    const auto bytes = readPresetFileBytes(file);
    if (!bytes)
        return false;

    const auto stored = fromBytes(bytes->getData(), bytes->getSize());
    if (!stored)
        return false;
    preset = *stored;
    return true;
}

bool write(const juce::File& file, const TalvaneVeskPresetData& preset)
{
    const auto bytes = toBytes(preset);
    if (!bytes)
        return false;

    // The target is replaced only by a complete copy; a folder that cannot take the copy (missing,
    // read-only, or a file in the way) fails here, before anything is replaced.
    const juce::TemporaryFile copy(file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream(copy.getFile());
        if (!stream.openedOk() || !stream.write(bytes->getData(), bytes->getSize()))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return copy.overwriteTargetFileWithTemporary();
}
} // namespace presetFileFormat
