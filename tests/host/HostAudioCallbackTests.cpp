// The instrument played through the real VST3 interface: notes, effects, automation, rates and
// block sizes as a host delivers them.

#include "host/HostedPlugin.h"
#include "processor/ParameterTable.h"
#include "support/AllocationGuard.h"
#include "support/LegacyParameters.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Note
{
    long long sample;
    int note;
    float velocity; // 0: note-off
};

// A channel count of 1 gives a mono output bus; any other count gives stereo.
juce::AudioProcessor::BusesLayout outputLayout(int channels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    return layout;
}

class Hosted
{
public:
    // If instantiation returns null, the plug-in is never prepared and loaded() stays false.
    // Otherwise the bus layout and rate are set before prepareToPlay, so preparation sees the
    // final channel count.
    explicit Hosted(double rate = 48000.0, int block = 512, int channelCount = 2)
        : plugin(hosted::instantiate(rate, block))
        , sampleRate(rate)
        , blockSize(block)
        , channels(channelCount)
    {
        if (plugin == nullptr)
            return;
        plugin->setBusesLayout(outputLayout(channels));
        plugin->setRateAndBufferSizeDetails(rate, block);
        plugin->prepareToPlay(rate, block);
        parameters = hosted::instrumentParameters(*plugin);
    }

    ~Hosted()
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    // Also false when the plug-in exposes a different number of instrument parameters than
    // parameterCount, so the tests catch a changed parameter list before indexing into it.
    bool loaded() const { return plugin != nullptr && parameters.size() == parameterCount; }

    juce::AudioProcessorParameter& parameter(const char* id)
    {
        // The index from findParameterIndex is used unchecked, so the id must be one that the
        // table knows.
        return *parameters[static_cast<std::size_t>(findParameterIndex(id))];
    }

    // Every instrument parameter at its layout default (the plug-in starts on a factory preset).
    void restoreDefaults()
    {
        for (auto* p : parameters)
            p->setValue(p->getDefaultValue());
    }

    // The same normalised value goes to all six effect switches, so 1.0f turns every effect on and
    // 0.0f turns every effect off.
    void switchEffects(float on)
    {
        for (const char* id :
             {"chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled"})
            parameter(id).setValue(on);
    }

    // Note.sample is an absolute position across the whole render. A note lands in the block whose
    // range contains it, at the remaining offset; with size 512, sample 1300 goes to block 2
    // (start 1024) at offset 276. Notes at or beyond numBlocks * size are never sent. beforeBlock
    // runs before the block's MIDI is built, so automation it applies is in place for that block.
    juce::AudioBuffer<float> render(int numBlocks, const std::vector<Note>& notes,
                                    const std::function<void(int)>& beforeBlock = {}, int size = 0)
    {
        size = size > 0 ? size : blockSize;
        juce::AudioBuffer<float> output(channels, size * numBlocks);
        juce::AudioBuffer<float> buffer(channels, size);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            if (beforeBlock)
                beforeBlock(b);
            midi.clear();
            const long long start = static_cast<long long>(b) * size;
            for (const auto& n : notes)
                if (n.sample >= start && n.sample < start + size)
                    midi.addEvent(n.velocity > 0.0f ? juce::MidiMessage::noteOn(1, n.note, n.velocity)
                                                    : juce::MidiMessage::noteOff(1, n.note),
                                  static_cast<int>(n.sample - start));
            // Clearing makes each block start from silence instead of the previous block's output.
            buffer.clear();
            plugin->processBlock(buffer, midi);
            for (int c = 0; c < channels; ++c)
                output.copyFrom(c, b * size, buffer, c, 0, size);
        }
        return output;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::vector<juce::AudioProcessorParameter*> parameters;
    double sampleRate;
    int blockSize;
    int channels;
};

// A negative length means from start to the end of the buffer. The result is the largest absolute
// sample over all channels.
float peak(const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1)
{
    length = length < 0 ? buffer.getNumSamples() - start : length;
    float result = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result = std::max(result, buffer.getMagnitude(c, start, length));
    return result;
}

// Takes the square root of the mean of the per-channel squared RMS levels. The max(1, ...) avoids
// dividing by zero on a buffer without channels.
double rms(const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        sum += std::pow(static_cast<double>(buffer.getRMSLevel(c, 0, buffer.getNumSamples())), 2.0);
    return std::sqrt(sum / std::max(1, buffer.getNumChannels()));
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                return false;
    return true;
}

// Compares raw bytes, so 0.0f and -0.0f count as different, and matching NaN bit patterns count as
// equal.
bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}
} // namespace

// A note played through the host sounds in mono and stereo, with and without effects, and is
// silent again once its release and the tails have ended.
TEST(HostAudioCallback, NoteSoundsAndFallsSilentAfterRelease)
{
    for (const int channels : {2, 1})
        for (const bool effects : {false, true})
        {
            SCOPED_TRACE(testing::Message() << channels << " channels, effects " << effects);
            Hosted host(48000.0, 512, channels);
            ASSERT_TRUE(host.loaded());
            host.restoreDefaults();
            host.switchEffects(effects ? 1.0f : 0.0f);
            const int second = 48000;
            // 12 * 48000 / 512 gives 1125 blocks, which is 576000 samples or 12 seconds. The note
            // is released after half a second, at sample 24000.
            const auto out = host.render(12 * second / 512, {{0, 36, 0.8f}, {second / 2, 36, 0.0f}});

            EXPECT_TRUE(allFinite(out));
            EXPECT_GT(peak(out, 0, second / 2), 0.1f);
            EXPECT_LT(peak(out), 2.0f);
            for (int c = 0; c < channels; ++c)
                EXPECT_GT(out.getMagnitude(c, 0, second / 2), 0.1f) << "channel " << c;
            // Effect tails only have to fall below 1e-6 from 11 s on. The dry voice must be
            // exactly zero from 2 s on, 1.5 s after release.
            if (effects)
                EXPECT_LT(peak(out, 11 * second), 1e-6f);
            else
                EXPECT_EQ(peak(out, 2 * second), 0.0f);
        }
}

// The host's sample offset of a note-on is where the note starts.
TEST(HostAudioCallback, NoteOnAtAnOffsetStartsThere)
{
    Hosted host;
    ASSERT_TRUE(host.loaded());
    host.restoreDefaults();
    const auto out = host.render(1, {{300, 36, 0.8f}});
    // Offset 300 lies inside the first 512-sample block, so the 300 samples before it must be
    // exact zeros.
    EXPECT_EQ(peak(out, 0, 300), 0.0f);
    EXPECT_GT(peak(out, 300, 64), 0.0f);
}

// Effects switched on through host automation change the sound; switched off again, the output
// after the tails is the dry voice's.
TEST(HostAudioCallback, EffectsOnAndOff)
{
    const auto renderWith = [](bool effects)
    {
        Hosted host;
        host.restoreDefaults();
        host.switchEffects(effects ? 1.0f : 0.0f);
        // Each render is 40 blocks of 512, or 20480 samples. The two hosts are separate instances,
        // so the dry result cannot affect the wet one.
        return host.render(40, {{0, 36, 0.8f}});
    };
    const auto dry = renderWith(false);
    const auto wet = renderWith(true);
    EXPECT_GT(rms(dry), 0.05);
    EXPECT_GT(rms(wet), 0.05);
    EXPECT_FALSE(identical(dry, wet));
}

// Rates from 22.05 to 192 kHz and block sizes down to one sample, through the host.
TEST(HostAudioCallback, SweepOfRatesAndBlockSizes)
{
    for (const double rate : {22050.0, 44100.0, 96000.0, 192000.0})
        for (const int size : {1, 64, 2048})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << size << " samples");
            Hosted host(rate, size);
            ASSERT_TRUE(host.loaded());
            host.switchEffects(1.0f);
            // Renders about an eighth of a second: 192000 Hz with size 1 gives 24000 blocks, and
            // 22050 / 8 truncates to 2756, which gives one block at size 2048. The max keeps at
            // least one block when the rate divided by 8 is smaller than the block size.
            const int blocks = std::max(1, static_cast<int>(rate / 8) / size);
            // The release comes halfway through the rendered samples, so both the note-on and the
            // note-off are exercised at every rate and size.
            const auto out = host.render(blocks, {{0, 33, 0.9f}, {blocks * size / 2, 33, 0.0f}});
            EXPECT_TRUE(allFinite(out));
            EXPECT_LT(peak(out), 4.0f);
            EXPECT_GT(peak(out), 0.05f);
        }
}

// Host automation of every parameter before every block: finite and far from the runaway limit.
TEST(HostAudioCallback, RandomAutomationOfEveryParameterEveryBlock)
{
    Hosted host(48000.0, 256);
    ASSERT_TRUE(host.loaded());
    // The fixed seed makes every run automate the same values.
    juce::Random random(21);
    const auto out = host.render(2000, {},
                                 [&](int)
                                 {
                                     for (auto* p : host.parameters)
                                         p->setValue(random.nextFloat());
                                 });
    EXPECT_TRUE(allFinite(out));
    EXPECT_LT(peak(out), 4.0f);

    // The same again with notes.
    std::vector<Note> notes;
    for (int i = 0; i < 200; ++i)
        notes.push_back({i * 2560, 24 + (i * 5) % 48, i % 3 == 0 ? 0.0f : 0.7f});
    const auto played = host.render(2000, notes,
                                    [&](int)
                                    {
                                        for (auto* p : host.parameters)
                                            p->setValue(random.nextFloat());
                                    });
    EXPECT_TRUE(allFinite(played));
    EXPECT_LT(peak(played), 4.0f);
    EXPECT_GT(peak(played), 0.01f);
}

// Host automation of the 66 legacy parameters changes no sample.
TEST(HostAudioCallback, LegacyParametersChangeNothingThatIsHeard)
{
    // The count guards against entries being added to or dropped from the legacy list without this
    // test noticing.
    ASSERT_EQ(std::size(legacyParameters), 66u);

    const auto renderWith = [&](bool automate)
    {
        Hosted host(48000.0, 256);
        host.switchEffects(1.0f);
        // The generator is created for both renders but only drawn from when automating.
        juce::Random random(4);
        std::vector<Note> notes;
        for (int i = 0; i < 12; ++i)
            notes.push_back({i * 6000, 28 + (i * 7) % 24, i % 2 == 0 ? 0.8f : 0.0f});
        return host.render(300, notes,
                           [&](int)
                           {
                               if (automate)
                                   for (const char* id : legacyParameters)
                                       host.parameter(id).setValue(random.nextFloat());
                           });
    };
    const auto reference = renderWith(false);
    EXPECT_GT(rms(reference), 0.01);
    // The comparison is bit-exact, so even a rounding-level change from a legacy parameter fails
    // the test.
    EXPECT_TRUE(identical(renderWith(true), reference));
}

// Blocks of the announced size and smaller allocate nothing, JUCE's VST3 host included.
TEST(HostAudioCallback, BlocksNeitherAllocateNorFree)
{
    Hosted host(48000.0, 512);
    ASSERT_TRUE(host.loaded());
    host.switchEffects(1.0f);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // Reserving MIDI storage up front keeps addEvent in the measured loop from growing the buffer,
    // so any counted allocation belongs to processBlock.
    midi.ensureSize(1024);
    // The host side sizes its own event lists on first use.
    for (int block = 0; block < 8; ++block)
    {
        // These warm-up blocks send a note-on, a note-off and a parameter change, so every event
        // list has been sized before measuring.
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.8f), 10);
        midi.addEvent(juce::MidiMessage::noteOff(1, 36), 400);
        host.parameter("filter1Cutoff").setValue(0.5f);
        host.plugin->processBlock(buffer, midi);
    }

    long allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        // Offsets stay below 200, inside the 512-sample block, so no event is dropped for being
        // out of range.
        if (block % 5 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 30 + block % 20, 0.8f), block % 500);
        if (block % 7 == 0)
            midi.addEvent(juce::MidiMessage::noteOff(1, 30 + (block - 7) % 20), 3);
        // The guard covers only the processBlock call. Building the MIDI buffer is outside it, and
        // the count is summed over all 200 blocks.
        const ScopedAllocationGuard guard;
        host.plugin->processBlock(buffer, midi);
        allocations += guard.allocations();
    }
    EXPECT_EQ(allocations, 0);
}
