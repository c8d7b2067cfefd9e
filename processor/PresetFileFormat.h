#pragma once

#include "processor/PresetData.h"

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

// The preset record as the value tree and the XML text of a preset file, and back. Reading
// understands older keys and matrix target schemas, and refuses whatever is no preset document.
// Needs nothing of the processor.
namespace presetFileFormat
{
juce::ValueTree toTree(const TalvaneVeskPresetData& preset);
TalvaneVeskPresetData fromTree(const juce::ValueTree& tree);

// A file's bytes as a record, or nothing when they hold no preset document within the reader's
// limits.
std::optional<TalvaneVeskPresetData> fromBytes(const void* data, std::size_t size);
// The bytes of a file holding the record, or nothing when fromBytes would refuse them (a name so long
// that the file passes the size limit, say).
std::optional<juce::MemoryBlock> toBytes(const TalvaneVeskPresetData& preset);

// Files: false when the file cannot be read or holds no preset; false when it cannot be written or
// its reader would refuse it. A refused write leaves the file as it was.
bool read(const juce::File& file, TalvaneVeskPresetData& preset);
bool write(const juce::File& file, const TalvaneVeskPresetData& preset);

// A preset name fit for the favourites list, which the host state joins with line breaks, and
// for XML: line breaks and every other character XML cannot carry become spaces.
juce::String storablePresetName(const juce::String& presetName);
} // namespace presetFileFormat
