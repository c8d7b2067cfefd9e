#include "engine/TalvaneEngine.h"

void TalvaneEngine::prepare(double newSampleRate, int, int newNumOutputChannels)
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    numOutputChannels = newNumOutputChannels > 0 ? newNumOutputChannels : 1;
    reset();
}

void TalvaneEngine::reset() {}

void TalvaneEngine::process(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer&,
                            const TalvaneEngineParameters&)
{
    buffer.clear();
}

TalvaneEngine::EnvelopeTelemetrySnapshot TalvaneEngine::getEnvelopeTelemetrySnapshot() const
{
    return {};
}
