#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <memory>
#include <vector>

// Loads the built .vst3 bundle through JUCE's VST3 hosting, as a host would.
namespace hosted
{
inline juce::String bundlePath()
{
    return TALVANE_VST3_BUNDLE;
}

// The module binary inside the bundle, as its platform names it.
inline juce::File moduleFile()
{
    const auto contents = juce::File(bundlePath()).getChildFile("Contents");
#if JUCE_WINDOWS
    return contents.getChildFile("x86_64-win").getChildFile("Talvane Vesk.vst3");
#else
    return contents.getChildFile("x86_64-linux").getChildFile("Talvane Vesk.so");
#endif
}

inline std::unique_ptr<juce::PluginDescription> describe(juce::VST3PluginFormat& format)
{
    // JUCE's Linux host opens the bundle; its Windows host wants the module file itself.
#if JUCE_WINDOWS
    const auto pluginPath = moduleFile().getFullPathName();
#else
    const auto pluginPath = bundlePath();
#endif
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, pluginPath);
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

// The VST3 parameter ID a host stores automation under for one of our string IDs.
inline juce::String vst3ParameterID(const char* parameterID)
{
    return juce::String(juce::String(parameterID).hashCode() & 0x7fffffff);
}

// Parameters the plug-in framework adds to every instrument: its bypass, its program
// selector (only when there is more than one program) and the hidden parameters through
// which VST3 delivers MIDI controllers.
inline bool isFrameworkParameter(juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName(256);
    return name == "Bypass" || name == "Program" || name.startsWith("MIDI CC ");
}

// JUCE's VST3 host stores a plug-in's state as its own binary-wrapped XML, with the component's
// state (what the plug-in's getStateInformation gave, plus the plug-in framework's trailer) in base64
// in an "IComponent" element. These reach in and out of that wrapping.
inline juce::MemoryBlock componentState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    const auto wrapping =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    juce::MemoryBlock component;
    if (wrapping != nullptr)
        if (const auto* element = wrapping->getChildByName("IComponent"))
            component.fromBase64Encoding(element->getAllSubText());
    return component;
}

// The plug-in's own state, read back as its XML.
inline std::unique_ptr<juce::XmlElement> pluginState(juce::AudioPluginInstance& instance)
{
    const auto component = componentState(instance);
    return juce::AudioProcessor::getXmlFromBinary(component.getData(), static_cast<int>(component.getSize()));
}

// Every parameter's value as the plug-in's state stores it, by parameter ID.
inline std::map<juce::String, juce::String> storedParameterValues(const juce::XmlElement& state)
{
    std::map<juce::String, juce::String> values;
    for (const auto* child : state.getChildWithTagNameIterator("PARAM"))
        values[child->getStringAttribute("id")] = child->getStringAttribute("value");
    return values;
}

// Restores a component state as a host does on opening a project.
inline void setComponentState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& component)
{
    juce::XmlElement wrapping("VST3PluginState");
    wrapping.createNewChildElement("IComponent")->addTextElement(component.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(wrapping, hostState);
    instance.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

inline void setPluginState(juce::AudioPluginInstance& instance, const juce::XmlElement& state)
{
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary(state, component);
    setComponentState(instance, component);
}

inline std::vector<juce::AudioProcessorParameter*> instrumentParameters(juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> ours;
    for (auto* parameter : plugin.getParameters())
        if (!isFrameworkParameter(*parameter))
            ours.push_back(parameter);
    return ours;
}
} // namespace hosted
