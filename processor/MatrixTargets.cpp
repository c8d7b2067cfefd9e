/*
 * Makes the matrix tables in MatrixTargets.h available through the processor: source and target
 * display names, each target's parameter ID, and the lookup from a parameter ID back to its target
 * index. Each getter that takes an index clamps it rather than rejecting it, so -3 gives entry 0
 * ("Off") and 500 gives the last target, 157.
 */
#include "processor/MatrixTargets.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

juce::StringArray TalvaneVeskAudioProcessor::getMatrixSourceNames()
{
    juce::StringArray names;
    for (const auto* name : matrixSourceNames)
        names.add(name);
    return names;
}

juce::String TalvaneVeskAudioProcessor::getMatrixSourceName(int index)
{
    return matrixSourceNames[static_cast<std::size_t>(std::clamp(index, 0, matrixSourceCount - 1))];
}

juce::StringArray TalvaneVeskAudioProcessor::getMatrixTargetNames()
{
    // Built on the first call and returned as a copy after that; the source list above is rebuilt
    // on every call.
    static const juce::StringArray names = []
    {
        juce::StringArray list;
        for (const auto& target : getMatrixTargetDescriptors())
            list.add(target.displayName);
        return list;
    }();
    return names;
}

juce::String TalvaneVeskAudioProcessor::getMatrixTargetName(int index)
{
    return getMatrixTargetDescriptors()[static_cast<std::size_t>(std::clamp(index, 0, matrixTargetCount - 1))]
        .displayName;
}

juce::String TalvaneVeskAudioProcessor::getMatrixTargetParameterID(int index)
{
    return getMatrixTargetDescriptors()[static_cast<std::size_t>(std::clamp(index, 0, matrixTargetCount - 1))]
        .parameterID;
}

int TalvaneVeskAudioProcessor::findMatrixTargetIndex(juce::StringRef parameterID) const
{
    // Gives 0 for an empty ID or one that no target modulates, and the first match otherwise.
    return matrixTargetIndexOf(std::string_view(parameterID.text.getAddress()));
}
