#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's one way to make a font: the default typeface at a height. JUCE 8 builds fonts from
// FontOptions instead; this is the single place that changes with it.
inline juce::Font editorFont(float height)
{
    return juce::Font(height);
}
