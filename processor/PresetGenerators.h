#pragma once

#include "processor/PresetData.h"

#include <juce_core/juce_core.h>

// Inspire and Evolve with the random source handed in. The processor's createRandomTalvanePreset and
// evolveCurrentTalvanePreset call these with a fresh, randomly seeded juce::Random each time; tests
// pass a seeded one so a failure can be replayed.
//
// Every draw of a call comes from the one generator, in a fixed order: the order decides which draw
// feeds which field, so reordering the code changes the sounds a seed gives.
namespace talvanePresetGenerators
{
// A complete preset around one of the eight bass archetypes, category "Inspire Bass".
TalvaneVeskPresetData createRandomPreset(juce::Random& random);

// A small random variation of the given sound, as "Evolved Talvane Bass" in "User".
TalvaneVeskPresetData evolvePreset(const TalvaneVeskPresetData& current, juce::Random& random);
} // namespace talvanePresetGenerators
