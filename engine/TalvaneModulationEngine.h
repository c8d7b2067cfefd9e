#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Per-block parameter record of the modulation engine, filled by the processor.
struct TalvaneModulationParameters
{
};

// What the modulation engine produces for one block.
struct TalvaneModulationFrame
{
};

// Three LFOs, two smooth random sources and four motion envelopes.
class TalvaneModulationEngine
{
public:
    void prepare(double sampleRate);
    void reset();
    TalvaneModulationFrame processBlock(int numSamples, const TalvaneModulationParameters& p,
                                        const juce::MidiBuffer& midi);

private:
    double sampleRate = 44100.0;
};
