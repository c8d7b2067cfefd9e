#include "engine/TalvaneModulationEngine.h"

#include <algorithm>

void TalvaneModulationEngine::prepare(double newSampleRate)
{
    sampleRate = std::max(newSampleRate, 1.0);
    reset();
}

void TalvaneModulationEngine::reset() {}

TalvaneModulationFrame TalvaneModulationEngine::processBlock(int, const TalvaneModulationParameters&,
                                                             const juce::MidiBuffer&)
{
    return {};
}
