#pragma once

#include <juce_core/juce_core.h>
#include <string>

// Host states in tests: saved from and restored into a processor (ours in-process, or one hosted
// through VST3), their parameter children edited, and text wrapped by hand as a state.
namespace stateXml
{
template <typename Processor> juce::MemoryBlock savedState(Processor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

template <typename Processor> void restoreState(Processor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

// The wrapping by hand (magic, text length, text, zero byte), so that text the XML classes would
// never write can be fed in; and the text inside a wrapping.
inline juce::MemoryBlock wrappedState(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock wrappedState(const juce::String& text)
{
    return wrappedState(text.toStdString());
}

inline std::string stateText(const juce::MemoryBlock& state)
{
    if (state.getSize() < 9)
        return {};
    return std::string(static_cast<const char*>(state.getData()) + 8, state.getSize() - 9);
}

// The PARAM child of that ID, added when the state has none.
inline juce::XmlElement& parameterChild(juce::XmlElement& state, const juce::String& id)
{
    auto* child = state.getChildByAttribute("id", id);
    if (child == nullptr)
    {
        child = state.createNewChildElement("PARAM");
        child->setAttribute("id", id);
    }
    return *child;
}

inline void removeParameterChild(juce::XmlElement& state, const juce::String& id)
{
    while (auto* child = state.getChildByAttribute("id", id))
        state.removeChildElement(child, true);
}
} // namespace stateXml
