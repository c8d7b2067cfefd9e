#pragma once

#include "engine/TalvaneTypes.h"
#include "processor/FactoryPresetTables.h"
#include "processor/PluginProcessor.h"

// The expansion of the factory descriptions into preset records. Only the processor's build of
// its factory list and the tests use these.

// A compact row as a full description, with the five values it does not store derived from
// the others.
FactoryPresetSpec expandCompactFactoryPresetSpec(const CompactFactoryPresetSpec& row);

// One description in, one complete preset record out (before the output trim).
TalvaneVeskAudioProcessor::PresetData buildFactoryPreset(const FactoryPresetSpec& spec);
