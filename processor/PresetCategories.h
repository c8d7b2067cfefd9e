#pragma once

#include <juce_core/juce_core.h>

// The category names the preset library gives a meaning of its own; the editor's category lists
// offer and compare the same ones.
namespace presetCategories
{
inline const juce::String allSounds{"All Sounds"};
inline const juce::String favourites{"Favourites"};
inline const juce::String user{"User"};
} // namespace presetCategories
