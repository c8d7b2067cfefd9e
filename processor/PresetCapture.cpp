#include "processor/ParameterReads.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetFields.h"

namespace
{
float fieldValue(const TalvaneVeskPresetData& preset, const PresetScalarField& field)
{
    if (field.real != nullptr)
        return preset.*field.real;
    if (field.integer != nullptr)
        return static_cast<float>(preset.*field.integer);
    return preset.*field.flag ? 1.0f : 0.0f;
}

void setFieldFromRaw(TalvaneVeskPresetData& preset, const PresetScalarField& field, float raw)
{
    if (field.real != nullptr)
        preset.*field.real = raw;
    else if (field.integer != nullptr)
        preset.*field.integer = parameterReads::nearestIntegerTiesToEven(raw);
    else
        preset.*field.flag = raw >= 0.5f;
}
} // namespace

TalvaneVeskAudioProcessor::PresetData TalvaneVeskAudioProcessor::captureCurrentPresetData() const
{
    PresetData preset;
    preset.name = currentPresetName;
    preset.category = currentPresetCategory;

    // A parameter the tree lacks leaves its field at the record's default.
    const auto capture = [this, &preset](const auto& fields)
    {
        for (const auto& field : fields)
            setFieldFromRaw(preset, field, readParameter(field.parameterID, fieldValue(preset, field)));
    };

    capture(presetSoundFields);

    for (int slot = 0; slot < PresetData::numMatrixSlots; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        preset.matrixEnabled[index] = readParameter(matrixSlotParameterID(slot + 1, "Enabled"), 0.0f) >= 0.5f;
        preset.matrixSource[index] = parameterReads::nearestIntegerTiesToEven(
            readParameter(matrixSlotParameterID(slot + 1, "Source"), 0.0f));
        preset.matrixTarget[index] = parameterReads::nearestIntegerTiesToEven(
            readParameter(matrixSlotParameterID(slot + 1, "Target"), 0.0f));
        preset.matrixAmount[index] = readParameter(matrixSlotParameterID(slot + 1, "Amount"), 0.0f);
    }

    capture(presetLegacyFields);
    capture(presetEffectsFields);
    return preset;
}

void TalvaneVeskAudioProcessor::applyPresetData(const PresetData& preset)
{
    // The bookkeeping changes first, so listeners called during the writes see the new preset.
    // A factory loader sets the factory flag and index again once this returns.
    currentPresetName = preset.name;
    currentPresetCategory = preset.category;
    currentPresetIsFactory = false;
    currentFactoryIndex = -1;

    // Each write is one change gesture; the parameter clamps and snaps the value to its range, and
    // writeParameter leaves out a value that is not a number at all, so it can never stick in a
    // parameter and travel on with the host's project.
    const auto apply = [this, &preset](const auto& fields)
    {
        for (const auto& field : fields)
            writeParameter(field.parameterID, fieldValue(preset, field));
    };

    apply(presetSoundFields);

    for (int slot = 0; slot < PresetData::numMatrixSlots; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        writeParameter(matrixSlotParameterID(slot + 1, "Enabled"), preset.matrixEnabled[index] ? 1.0f : 0.0f);
        writeParameter(
            matrixSlotParameterID(slot + 1, "Source"),
            static_cast<float>(juce::jlimit(0, matrixSourceCount - 1, preset.matrixSource[index])));
        writeParameter(
            matrixSlotParameterID(slot + 1, "Target"),
            static_cast<float>(juce::jlimit(0, matrixTargetCount - 1, preset.matrixTarget[index])));
        writeParameter(matrixSlotParameterID(slot + 1, "Amount"),
                       juce::jlimit(-1.0f, 1.0f, preset.matrixAmount[index]));
    }

    apply(presetLegacyFields);
    apply(presetEffectsFields);
}
