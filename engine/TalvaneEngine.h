#pragma once

#include <array>
#include <juce_audio_basics/juce_audio_basics.h>

// One telemetry slot describing the state of a voice for the editor's displays.
struct EnvelopeTelemetryVoice
{
    bool active = false;
    bool gate = false;
    bool releasing = false;
    int note = -1;
    float secondsSinceStart = 0.0f;
    float secondsSinceRelease = 0.0f;
    float amp = 0.0f;
    float punch = 0.0f;
    float body = 0.0f;
    float growl = 0.0f;
    float filter = 0.0f;
    float velocity = 0.0f;
    float motionValue = 0.0f;
};

// Per-block parameter record of the voice engine, filled by the processor.
struct TalvaneEngineParameters
{
};

// The monophonic bass voice engine: note stack, glide, envelopes, oscillators and filters.
class TalvaneEngine
{
public:
    static constexpr int telemetrySlotCount = 24;
    using EnvelopeTelemetrySnapshot = std::array<EnvelopeTelemetryVoice, telemetrySlotCount>;

    TalvaneEngine() = default;

    void prepare(double sampleRate, int maximumBlockSize, int numOutputChannels);
    void reset();
    void process(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                 const TalvaneEngineParameters& p);

    EnvelopeTelemetrySnapshot getEnvelopeTelemetrySnapshot() const;

private:
    double sampleRate = 44100.0;
    int numOutputChannels = 2;
};
