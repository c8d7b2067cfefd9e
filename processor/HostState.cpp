#include "processor/HostStateKeys.h"
#include "processor/HostStateReader.h"
#include "processor/ParameterReads.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The host state: what the host stores with its project and hands back when the project opens.
// It is the parameter tree's state as binary-wrapped XML, with the current preset's bookkeeping,
// the favourites and two version numbers as attributes of the root (HostStateKeys.h); the reading
// is in HostStateReader.

namespace
{
// A slot's amount at or below this routes nothing.
constexpr float negligibleSlotAmount = 1e-6f;

void setWithHostNotification(juce::RangedAudioParameter* parameter, float realValue)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(realValue));
}
} // namespace

void TalvaneVeskAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty(presetNameKey, currentPresetName, nullptr);
    state.setProperty(presetCategoryKey, currentPresetCategory, nullptr);
    state.setProperty(presetIsFactoryKey, currentPresetIsFactory, nullptr);
    state.setProperty(factoryIndexKey, currentFactoryIndex, nullptr);
    state.setProperty(favouritesKey, favouriteKeys.joinIntoString("\n"), nullptr);
    state.setProperty(stateVersionKey, stateVersion, nullptr);
    state.setProperty(targetSchemaKey, currentMatrixTargetSchema, nullptr);
    writeHostState(state, destData);
}

void TalvaneVeskAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    HostStateFallbacks fallbacks;
    fallbacks.presetName = currentPresetName;
    fallbacks.presetCategory = currentPresetCategory;
    fallbacks.factoryIndex = currentFactoryIndex;
    for (const auto& preset : factoryPresets)
        fallbacks.factoryPresetNames.add(preset.name);
    for (int index = 0; index < parameterCount; ++index)
        fallbacks.parameterValues[static_cast<std::size_t>(index)] = parameterValues.raw(index);

    // Anything that is not our wrapped tree is ignored and changes nothing.
    const auto restored = readHostState(data, sizeInBytes, apvts.state.getType(), fallbacks);
    if (!restored)
        return;

    const bool presetChanged =
        restored->presetName != currentPresetName || restored->presetCategory != currentPresetCategory ||
        restored->presetIsFactory != currentPresetIsFactory ||
        restored->factoryIndex != currentFactoryIndex || restored->favourites != favouriteKeys;

    currentPresetName = restored->presetName;
    currentPresetCategory = restored->presetCategory;
    currentPresetIsFactory = restored->presetIsFactory;
    currentFactoryIndex = restored->factoryIndex;
    favouriteKeys = restored->favourites;

    // Every parameter has a child now: one without a value takes its default.
    apvts.replaceState(restored->parameters);

    for (std::size_t i = 0; i < sourceEnableIDs.size(); ++i)
        if (restored->sourceEnableMissing[i])
            setWithHostNotification(apvts.getParameter(sourceEnableIDs[i]), 1.0f);

    // Reads the values just restored, so the targets are the migrated ones.
    for (int slot = 1; slot <= matrixSlotCount; ++slot)
    {
        if (!restored->slotEnableMissing[static_cast<std::size_t>(slot - 1)])
            continue;
        const auto read = [&](const char* part)
        { return readParameter(matrixSlotParameterID(slot, part), 0.0f); };
        const bool routesSomething = parameterReads::nearestIntegerTiesToEven(read("Source")) > 0 &&
                                     parameterReads::nearestIntegerTiesToEven(read("Target")) > 0 &&
                                     std::abs(read("Amount")) > negligibleSlotAmount;
        setWithHostNotification(apvts.getParameter(matrixSlotParameterID(slot, "Enabled")),
                                routesSomething ? 1.0f : 0.0f);
    }

    for (int slot = 1; slot <= matrixSlotCount; ++slot)
        if (restored->slotTargetRemoved[static_cast<std::size_t>(slot - 1)])
            setWithHostNotification(apvts.getParameter(matrixSlotParameterID(slot, "Enabled")), 0.0f);

    pendingHostReports.noteStateRestored();
    if (presetChanged)
        noteHostPresetChange();
}
