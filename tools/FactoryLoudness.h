#pragma once

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

// How loud a factory preset sounds while a note is held: the measurement behind the factory
// output trims, shared by the trim tool and the test that checks the levelled library.
namespace factoryloudness
{
struct Settings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    // Notes across a bass line's usual range; their powers are averaged.
    std::vector<int> notes{28, 36, 43};
    float velocity = 0.8f;
    // The attack settles first; the sustained part is what the trims level.
    double settleSeconds = 0.5;
    double measureSeconds = 1.5;
};

// One biquad section in direct form I, double precision so the measurement adds no noise of
// its own.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The frequency weighting of broadcast loudness meters (a high shelf near 1.7 kHz and a high
// pass near 38 Hz), derived for any sample rate.
inline std::vector<Biquad> kWeighting(double sampleRate)
{
    const double pi = 3.14159265358979323846;
    Biquad shelf;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(pi * f0 / sampleRate);
        const double vh = std::pow(10.0, gainDb / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    Biquad highPass;
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(pi * f0 / sampleRate);
        const double a0 = 1.0 + k / q + k * k;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    return {shelf, highPass};
}

// Renders one held note from silence and returns the weighted mean square summed over the
// channels, taken after the settle time.
inline double heldNotePower(TalvaneVeskAudioProcessor& processor, int note, const Settings& settings)
{
    const int channels = processor.getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer(channels, settings.blockSize);
    juce::MidiBuffer midi;

    // Start every note from silent engines, so no tail of the previous sound is measured.
    processor.requestPanic();
    buffer.clear();
    processor.processBlock(buffer, midi);

    std::vector<std::vector<Biquad>> weighting(static_cast<size_t>(channels),
                                               kWeighting(settings.sampleRate));
    const auto settleSamples = static_cast<long long>(settings.settleSeconds * settings.sampleRate);
    const auto totalSamples =
        settleSamples + static_cast<long long>(settings.measureSeconds * settings.sampleRate);

    double sum = 0.0;
    long long measured = 0;
    for (long long start = 0; start < totalSamples; start += settings.blockSize)
    {
        buffer.clear();
        midi.clear();
        if (start == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, settings.velocity), 0);
        processor.processBlock(buffer, midi);

        for (int i = 0; i < settings.blockSize; ++i)
        {
            const bool counted = start + i >= settleSamples && start + i < totalSamples;
            for (int ch = 0; ch < channels; ++ch)
            {
                double y = buffer.getSample(ch, i);
                for (auto& stage : weighting[static_cast<size_t>(ch)])
                    y = stage.process(y);
                if (counted)
                    sum += y * y;
            }
            measured += counted ? 1 : 0;
        }
    }

    midi.clear();
    midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
    buffer.clear();
    processor.processBlock(buffer, midi);
    return measured > 0 ? sum / static_cast<double>(measured) : 0.0;
}

// Loudness in dB (the broadcast meters' scale, ungated) of the current sound's held notes.
inline double measureCurrentSound(TalvaneVeskAudioProcessor& processor, const Settings& settings)
{
    double power = 0.0;
    for (const int note : settings.notes)
        power += heldNotePower(processor, note, settings);
    power /= static_cast<double>(settings.notes.size());
    return -0.691 + 10.0 * std::log10(std::max(power, 1.0e-12));
}

// Loudness in dB of a factory preset's held notes.
inline double measurePreset(TalvaneVeskAudioProcessor& processor, int presetIndex, const Settings& settings)
{
    processor.loadFactoryPreset(presetIndex);
    return measureCurrentSound(processor, settings);
}

// The output level is 33 dB per unit of the "output" parameter.
constexpr double outputDecibelsPerUnit = 33.0;

// How far the preset's loudness moves per dB of output gain near its own level. The output stage
// saturates, so this is well below 1 and differs between sounds; the trim levelling divides by
// it. Measured as the secant over the given step below the preset's level.
inline double outputSlope(TalvaneVeskAudioProcessor& processor, int presetIndex, double loudnessDb,
                          const Settings& settings, double stepDb = 2.0)
{
    processor.loadFactoryPreset(presetIndex);
    const float output = processor.readParameter("output", 0.0f);
    const auto lowered = static_cast<float>(output - stepDb / outputDecibelsPerUnit);
    processor.writeParameter("output", lowered);
    // The parameter keeps a grid, so the step actually taken is read back.
    const double taken = (output - processor.readParameter("output", 0.0f)) * outputDecibelsPerUnit;
    const double quieter = measureCurrentSound(processor, settings);
    return taken > 0.0 ? (loudnessDb - quieter) / taken : 1.0;
}

// A processor ready to measure: prepared at the settings' rate and block size.
inline void prepare(TalvaneVeskAudioProcessor& processor, const Settings& settings)
{
    processor.setRateAndBufferSizeDetails(settings.sampleRate, settings.blockSize);
    processor.prepareToPlay(settings.sampleRate, settings.blockSize);
}
} // namespace factoryloudness
