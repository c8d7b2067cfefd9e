#pragma once

#include <juce_core/juce_core.h>

// A folder name under the temp directory that no other test process will pick. CTest runs
// tests as parallel processes, and a "first free name" choice races between them.
inline juce::File uniqueTestFolder(const juce::String& prefix)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile(prefix + "-" + juce::Uuid().toString());
}
