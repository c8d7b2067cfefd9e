/*
 * Helpers for audio tests. render plays scheduled notes through a processor in consecutive blocks
 * of one fixed size and joins the blocks into a single buffer. peak, rms, allFinite, firstAbove
 * and identical then measure that buffer. setPlain, switchEffects and setOutputChannels change
 * parameters and the bus layout as a host would, before or between render calls.
 */
#pragma once

#include "processor/PluginProcessor.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Drives a processor block by block as a host does and keeps what it played.
namespace rendering
{
// Notes need not be sorted: render scans the whole list for every block.
struct Note
{
    long long sample; // absolute position from the first rendered sample
    int note;
    float velocity; // 0: note-off
};

// Plays the notes over numBlocks blocks; `beforeBlock` may change parameters between blocks.
inline juce::AudioBuffer<float> render(TalvaneVeskAudioProcessor& processor, int numChannels, int blockSize,
                                       int numBlocks, const std::vector<Note>& notes,
                                       const std::function<void(int block)>& beforeBlock = {})
{
    juce::AudioBuffer<float> output(numChannels, blockSize * numBlocks);
    juce::AudioBuffer<float> block(numChannels, blockSize);
    juce::MidiBuffer midi;
    // One MIDI buffer and one block buffer are reused for all blocks. The block passed in still
    // holds the previous block's output.
    for (int b = 0; b < numBlocks; ++b)
    {
        if (beforeBlock)
            beforeBlock(b);
        midi.clear();
        // Block b covers samples from b*blockSize up to the next block's start. For blockSize 256,
        // a note at sample 600 lands in block 2 at offset 88.
        const long long start = static_cast<long long>(b) * blockSize;
        for (const auto& n : notes)
            if (n.sample >= start && n.sample < start + blockSize)
            {
                // A velocity above 0 sends a note-on and anything else a note-off, always on MIDI
                // channel 1.
                const auto message = n.velocity > 0.0f ? juce::MidiMessage::noteOn(1, n.note, n.velocity)
                                                       : juce::MidiMessage::noteOff(1, n.note);
                midi.addEvent(message, static_cast<int>(n.sample - start));
            }
        processor.processBlock(block, midi);
        for (int c = 0; c < numChannels; ++c)
            output.copyFrom(c, b * blockSize, block, c, 0, blockSize);
    }
    return output;
}

inline float peak(const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1)
{
    // A negative length means from start to the end of the buffer.
    if (length < 0)
        length = buffer.getNumSamples() - start;
    float result = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            result = std::max(result, std::abs(buffer.getSample(c, i)));
    return result;
}

inline double rms(const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            sum += static_cast<double>(buffer.getSample(c, i)) * buffer.getSample(c, i);
    // The mean is taken over every channel and sample in the range; max(1, ...) makes an empty
    // range give 0 instead of dividing by zero.
    return std::sqrt(sum / std::max(1, length * buffer.getNumChannels()));
}

inline bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                return false;
    return true;
}

// The first sample of any channel whose magnitude exceeds the threshold, or -1.
inline int firstAbove(const juce::AudioBuffer<float>& buffer, float threshold)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (std::abs(buffer.getSample(c, i)) > threshold)
                return i;
    return -1;
}

// Requires equal shapes and exact sample equality with no tolerance, so a buffer containing NaN
// never compares identical.
inline bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(c, i) != b.getSample(c, i))
                return false;
    return true;
}

// Sets a parameter to a plain (real-range) value, as a host's automation would.
inline void setPlain(TalvaneVeskAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        return;
    }
    // The plain value is mapped to 0..1 through the parameter's own range, and the host is
    // notified as for automation.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

inline constexpr const char* effectSwitches[] = {"chorus",       "upperWidthFx", "dimension",
                                                 "delayEnabled", "reverb",       "sparkleGlowEnabled"};

// Every switch in the list gets the same plain value.
inline void switchEffects(TalvaneVeskAudioProcessor& processor, float on)
{
    for (const char* id : effectSwitches)
        setPlain(processor, id, on);
}

// One channel gives the mono output layout; the processor starts in stereo. False when the
// processor refuses the layout.
inline bool setOutputChannels(TalvaneVeskAudioProcessor& processor, int channels)
{
    // Any count other than 1 changes nothing and returns true, relying on the stereo layout the
    // processor starts with.
    if (channels != 1)
        return true;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(juce::AudioChannelSet::mono());
    return processor.setBusesLayout(layout);
}
} // namespace rendering
