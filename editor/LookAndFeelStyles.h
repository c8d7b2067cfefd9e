#pragma once

#include <juce_graphics/juce_graphics.h>

// The part of the button look-and-feel's text painting that is plain arithmetic, by style: where
// the text goes, how high and in which colour. The look-and-feels themselves are in PluginEditor.cpp.
namespace buttonstyle
{
struct TextLook
{
    juce::Rectangle<int> area;
    float fontHeight = 13.0f;
    juce::Colour colour;
    bool litTab = false; // drawn over a glow
};

TextLook textLook(const juce::String& componentID, int width, int height, bool toggledOn, bool hovered);
} // namespace buttonstyle
