#include "processor/PluginProcessor.h"
#include "processor/PresetFields.h"
#include "processor/StoredTreeReader.h"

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

// A preset file is about 13 kB; nothing near this size can be one, and the cap keeps a device
// or a huge file from being read without end.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// Every element the XML parser descends into costs stack on the way in and out. A preset file has
// a single element, so a file with more markup than this is not one of ours.
constexpr int maxMarkupOpenings = 256;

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

juce::String matrixKey(int slot, const char* part)
{
    return "matrix" + juce::String(slot + 1) + part;
}

// The file's text, or nothing when it cannot be read or is far too large to be a preset.
std::optional<juce::String> readPresetFileText(const juce::File& file)
{
    if (!file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream input(file);
    if (input.failedToOpen())
        return std::nullopt;

    juce::MemoryBlock data;
    input.readIntoMemoryBlock(data, static_cast<juce::pointer_sized_int>(maxPresetFileBytes + 1));
    if (static_cast<juce::int64>(data.getSize()) > maxPresetFileBytes)
        return std::nullopt;

    return juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
}

// JUCE's parser expands the entities that a document type declaration defines, and it recurses
// without end on an entity that names itself. Our files never carry one, so refuse them outright;
// refuse as well markup deep enough to exhaust the stack.
bool isSafeToParse(const juce::String& text)
{
    if (text.containsIgnoreCase("<!DOCTYPE"))
        return false;

    int openings = 0;
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character)
        if (*character == '<' && ++openings > maxMarkupOpenings)
            return false;
    return true;
}
} // namespace

juce::String TalvaneVeskAudioProcessor::withoutLineBreaks(const juce::String& presetName)
{
    // The host state joins favourite keys, which carry preset names, with line breaks.
    return presetName.replaceCharacter('\r', ' ').replaceCharacter('\n', ' ');
}

juce::ValueTree TalvaneVeskAudioProcessor::presetToValueTree(const PresetData& preset) const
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
        if (field.real == &PresetData::glassMix)
            set("sparkleMix", static_cast<double>(preset.glassMix));
    }

    for (int slot = 0; slot < PresetData::numMatrixSlots; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        set(matrixKey(slot, "Enabled").toRawUTF8(), preset.matrixEnabled[index]);
        set(matrixKey(slot, "Source").toRawUTF8(), preset.matrixSource[index]);
        set(matrixKey(slot, "Target").toRawUTF8(), preset.matrixTarget[index]);
        set(matrixKey(slot, "Amount").toRawUTF8(), static_cast<double>(preset.matrixAmount[index]));
    }

    return tree;
}

TalvaneVeskAudioProcessor::PresetData
TalvaneVeskAudioProcessor::presetFromValueTree(const juce::ValueTree& tree) const
{
    const StoredTreeReader reader(tree);
    PresetData preset;

    preset.name = withoutLineBreaks(reader.readString("name", preset.name));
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
    preset.glassMix = reader.readFloat("glassMix", reader.readFloat("sparkleMix", PresetData{}.glassMix));

    for (int slot = 0; slot < PresetData::numMatrixSlots; ++slot)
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
        const bool lostTarget = schema <= 1 && storedTarget == 127;

        preset.matrixSource[index] = source;
        preset.matrixTarget[index] = target;
        preset.matrixAmount[index] = amount;
        preset.matrixEnabled[index] =
            !lostTarget && reader.readBool(matrixKey(slot, "Enabled").toRawUTF8(), routesSomething);
    }

    return preset;
}

bool TalvaneVeskAudioProcessor::readPresetFile(const juce::File& file, PresetData& preset) const
{
    // The text is parsed on its own: a document built on the file would resolve external entities
    // against the file system.
    const auto text = readPresetFileText(file);
    if (!text || !isSafeToParse(*text))
        return false;

    const auto xml = juce::parseXML(*text);
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.hasType(presetTreeType))
        return false;

    preset = presetFromValueTree(tree);
    return true;
}

bool TalvaneVeskAudioProcessor::writePresetFile(const juce::File& file, const PresetData& preset) const
{
    const auto xml = presetToValueTree(preset).createXml();
    return xml != nullptr && xml->writeTo(file, {});
}
