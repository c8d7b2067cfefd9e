/*
 * Processor members that hand preset naming, value-tree conversion and file reading and writing
 * straight to presetFileFormat, so the format code itself never needs the processor.
 */
#include "processor/PluginProcessor.h"
#include "processor/PresetFileFormat.h"

juce::String TalvaneVeskAudioProcessor::storablePresetName(const juce::String& presetName)
{
    return presetFileFormat::storablePresetName(presetName);
}

juce::ValueTree TalvaneVeskAudioProcessor::presetToValueTree(const PresetData& preset) const
{
    return presetFileFormat::toTree(preset);
}

TalvaneVeskAudioProcessor::PresetData
TalvaneVeskAudioProcessor::presetFromValueTree(const juce::ValueTree& tree) const
{
    return presetFileFormat::fromTree(tree);
}

bool TalvaneVeskAudioProcessor::readPresetFile(const juce::File& file, PresetData& preset) const
{
    return presetFileFormat::read(file, preset);
}

bool TalvaneVeskAudioProcessor::writePresetFile(const juce::File& file, const PresetData& preset) const
{
    return presetFileFormat::write(file, preset);
}
