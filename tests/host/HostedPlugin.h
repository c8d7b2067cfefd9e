#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

// Loads the built .vst3 bundle through JUCE's VST3 hosting, as a host would.
namespace hosted
{
inline juce::String bundlePath()
{
    return TALVANE_VST3_BUNDLE;
}

inline std::unique_ptr<juce::PluginDescription> describe(juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundlePath());
    if (found.isEmpty())
        return {};
    return std::make_unique<juce::PluginDescription>(*found.getFirst());
}

inline std::unique_ptr<juce::AudioPluginInstance> instantiate(double sampleRate = 48000.0,
                                                              int blockSize = 512)
{
    juce::VST3PluginFormat format;
    const auto description = describe(format);
    if (description == nullptr)
        return {};
    juce::String error;
    return format.createInstanceFromDescription(*description, sampleRate, blockSize, error);
}
} // namespace hosted
