/*
 * Checks that a hosted instance with no notes always returns silent blocks, across five prepare,
 * process and release cycles at different rates, block sizes and output layouts. Each block is
 * first filled with noise, so passed-through input would show up.
 */
#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
// Values fall in [-1, 1), so any input left unchanged shows as a nonzero peak.
void fillWithNoise(juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, random.nextFloat() * 2.0f - 1.0f);
}

// A single output bus and no input bus; setBusesLayout must accept it in mono and in stereo.
juce::AudioProcessor::BusesLayout outputLayout(const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(set);
    return layout;
}
} // namespace

// With no note played, whatever the host leaves in its buffers, every block comes back silent,
// across repeated switching on and off at different rates, sizes and channel counts.
TEST(HostProcessing, PrepareProcessReleaseCyclesStaySilentWithoutNotes)
{
    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);

    struct Cycle
    {
        double sampleRate;
        int blockSize;
        juce::AudioChannelSet output;
    };
    // A one-sample block and a 4096-sample block at 192 kHz bracket the extremes.
    const Cycle cycles[] = {
        {48000.0, 512, juce::AudioChannelSet::stereo()},   {44100.0, 64, juce::AudioChannelSet::stereo()},
        {96000.0, 1024, juce::AudioChannelSet::mono()},    {22050.0, 1, juce::AudioChannelSet::stereo()},
        {192000.0, 4096, juce::AudioChannelSet::stereo()},
    };
    // A fixed seed makes a failing block reproducible.
    juce::Random random(3);
    for (const auto& cycle : cycles)
    {
        SCOPED_TRACE(juce::String(cycle.sampleRate) + " Hz, " + juce::String(cycle.blockSize) + " samples");
        ASSERT_TRUE(plugin->setBusesLayout(outputLayout(cycle.output)));
        plugin->setRateAndBufferSizeDetails(cycle.sampleRate, cycle.blockSize);
        plugin->prepareToPlay(cycle.sampleRate, cycle.blockSize);

        juce::AudioBuffer<float> buffer(cycle.output.size(), cycle.blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            // Refilled every block, so a block that writes nothing still fails.
            fillWithNoise(buffer, random);
            plugin->processBlock(buffer, midi);
            // getMagnitude is the peak absolute value, so zero requires every sample to be exactly
            // zero.
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                ASSERT_EQ(buffer.getMagnitude(channel, 0, buffer.getNumSamples()), 0.0f)
                    << "block " << block << ", channel " << channel;
        }
        // Released before the next cycle changes the layout, as a host does.
        plugin->releaseResources();
    }
}
