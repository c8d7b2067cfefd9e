#pragma once

#include "engine/TalvaneEngine.h"

#include <cmath>
#include <complex>
#include <vector>

namespace voicetest
{
// Builds one block's MIDI: events are added with their sample positions.
struct Midi
{
    juce::MidiBuffer buffer;

    Midi& on(int note, int velocity = 100, int position = 0)
    {
        buffer.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), position);
        return *this;
    }
    Midi& off(int note, int position = 0)
    {
        buffer.addEvent(juce::MidiMessage::noteOff(1, note), position);
        return *this;
    }
    Midi& cc(int controller, int value, int position = 0)
    {
        buffer.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), position);
        return *this;
    }
    Midi& raw(std::initializer_list<juce::uint8> bytes, int position = 0)
    {
        const std::vector<juce::uint8> data(bytes);
        buffer.addEvent(data.data(), static_cast<int>(data.size()), position);
        return *this;
    }
};

// An engine with its record and a reusable output buffer.
struct Rig
{
    TalvaneEngine engine;
    TalvaneEngineParameters params;
    juce::AudioBuffer<float> output;
    double sampleRate = 48000.0;

    explicit Rig(double rate = 48000.0, int channels = 2) : sampleRate(rate)
    {
        engine.prepare(rate, 4096, channels);
        output.setSize(channels, 4096);
    }

    // Renders one block with the given MIDI; the result stays in output.
    const juce::AudioBuffer<float>& block(int numSamples, const juce::MidiBuffer& midi = {})
    {
        output.setSize(output.getNumChannels(), numSamples, false, false, true);
        engine.process(output, midi, params);
        return output;
    }

    const juce::AudioBuffer<float>& block(int numSamples, const Midi& midi)
    {
        return block(numSamples, midi.buffer);
    }

    // Renders a number of samples in blocks without MIDI, collecting the given channel.
    std::vector<float> render(int numSamples, int blockSize = 256, int channel = 0)
    {
        std::vector<float> samples;
        samples.reserve(static_cast<size_t>(numSamples));
        while (numSamples > 0)
        {
            const int n = std::min(blockSize, numSamples);
            block(n);
            const float* data = output.getReadPointer(std::min(channel, output.getNumChannels() - 1));
            samples.insert(samples.end(), data, data + n);
            numSamples -= n;
        }
        return samples;
    }

    // Renders sample by sample and returns the number of samples until the predicate holds
    // (or -1 when it never does within the limit).
    template <typename Predicate> int samplesUntil(Predicate&& predicate, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (predicate(engine))
                return i;
            block(1);
        }
        return predicate(engine) ? limit : -1;
    }

    EnvelopeTelemetryVoice telemetry() const { return engine.getEnvelopeTelemetrySnapshot()[0]; }
    const TalvaneEngine::Voice& voice() const { return engine.getVoice(); }
};

inline std::vector<int> heldNotes(const TalvaneEngine& engine)
{
    std::vector<int> notes;
    const auto& stack = engine.getHeldNotes();
    for (int i = 0; i < stack.size(); ++i)
        notes.push_back(stack[i]);
    return notes;
}

// Magnitude of a sine's steady-state response: feed a sine, skip the settling part, then
// correlate with sine and cosine over whole periods.
template <typename Process>
double measureGain(Process&& process, double frequency, double sampleRate, float amplitude = 0.01f,
                   double settleSeconds = 0.2, double measureSeconds = 0.2)
{
    const int settle = static_cast<int>(settleSeconds * sampleRate);
    const int periods = std::max(1, static_cast<int>(measureSeconds * frequency));
    const int count = static_cast<int>(std::round(periods * sampleRate / frequency));
    double sumSin = 0.0;
    double sumCos = 0.0;
    for (int i = 0; i < settle + count; ++i)
    {
        const double phase = 2.0 * M_PI * frequency * i / sampleRate;
        const float y = process(amplitude * static_cast<float>(std::sin(phase)));
        if (i >= settle)
        {
            sumSin += y * std::sin(phase);
            sumCos += y * std::cos(phase);
        }
    }
    return 2.0 * std::hypot(sumSin, sumCos) / (count * amplitude);
}

inline double toDb(double gain)
{
    return 20.0 * std::log10(gain);
}

// The analogue prototype of the state-variable filter, evaluated where the bilinear transform
// with pre-warping at the cutoff maps the digital frequency (modes: 0 low-pass, 1 band-pass,
// 2 high-pass, 3 notch).
inline std::complex<double> svfPrototype(int mode, double frequency, double cutoff, double k,
                                         double sampleRate)
{
    const double w = std::tan(M_PI * frequency / sampleRate) / std::tan(M_PI * cutoff / sampleRate);
    const std::complex<double> s(0.0, w);
    const auto denominator = s * s + k * s + 1.0;
    std::complex<double> numerator = 1.0;
    if (mode == 1)
        numerator = s;
    else if (mode == 2)
        numerator = s * s;
    else if (mode == 3)
        numerator = s * s + 1.0;
    return numerator / denominator;
}

inline double svfPrototypeGain(int mode, double frequency, double cutoff, double k, double sampleRate)
{
    return std::abs(svfPrototype(mode, frequency, cutoff, k, sampleRate));
}

// Small-signal gain of tanh(g x) / tanh(g).
inline double softClipSlope(double g)
{
    return g / std::tanh(g);
}

} // namespace voicetest
