#pragma once

#include <juce_core/juce_core.h>

// The ID of one of a matrix slot's parameters: slot 1 to 12, part "Enabled", "Source", "Target" or
// "Amount". Builds a string: message thread only.
inline juce::String matrixSlotParameterID(int slot, const char* part)
{
    return "matrix" + juce::String(slot) + part;
}
