#pragma once

#include <juce_core/juce_core.h>

// The parameter children of a saved state's XML, for tests that edit a state before restoring it.
namespace stateXml
{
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
