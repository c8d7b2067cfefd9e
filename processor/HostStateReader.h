#pragma once

#include "processor/MatrixTargets.h"
#include "processor/ParameterTable.h"

#include <array>
#include <juce_data_structures/juce_data_structures.h>
#include <optional>

// Reading a host state: the bytes a host hands back, unwrapped, parsed and checked, and turned into
// what the processor applies. Needs nothing of the processor, so that it can be built and tried on
// its own.

// The sources whose enable parameters came after the first states; a state without one switches it
// on.
inline constexpr std::array<const char*, 9> sourceEnableIDs{
    "lfo1Enabled",    "lfo2Enabled",    "lfo3Enabled",    "rnd1Enabled",   "rnd2Enabled",
    "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"};

// What a restore keeps where the state says nothing.
struct HostStateFallbacks
{
    juce::String presetName;
    juce::String presetCategory;
    int factoryIndex = -1;
    // The factory presets' names, in order.
    juce::StringArray factoryPresetNames;
    // Every parameter's current plain value, in table order.
    std::array<float, parameterCount> parameterValues{};
};

struct RestoredHostState
{
    // For the parameter tree to replace its state with: one child for every parameter, each value a
    // finite number or absent (the parameter's default), matrix targets in the current schema.
    juce::ValueTree parameters;

    juce::String presetName;
    juce::String presetCategory;
    bool presetIsFactory = false;
    int factoryIndex = -1;
    juce::StringArray favourites;

    // The enables that the state did not hold, and the slots whose stored target was removed.
    std::array<bool, sourceEnableIDs.size()> sourceEnableMissing{};
    std::array<bool, matrixSlotCount> slotEnableMissing{};
    std::array<bool, matrixSlotCount> slotTargetRemoved{};
};

// The state in the bytes, or nothing when they are not a wrapped tree of this type within the
// reader's limits (then nothing is to change).
std::optional<RestoredHostState> readHostState(const void* data, int sizeInBytes,
                                               const juce::Identifier& treeType,
                                               const HostStateFallbacks& fallbacks);

// The state's bytes for a tree: the tree's XML on one line, wrapped as JUCE's copyXmlToBinary does.
void writeHostState(const juce::ValueTree& tree, juce::MemoryBlock& destination);
