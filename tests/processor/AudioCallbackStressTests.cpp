// The block callback under a host's full range of conditions: rates, block sizes, channel counts,
// automation of everything, and no heap use per block.

#include "processor/PluginProcessor.h"
#include "processor/ProcessorRendering.h"
#include "processor/ProcessorTestAccess.h"
#include "support/AllocationGuard.h"
#include "support/LegacyParameters.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Processor = TalvaneVeskAudioProcessor;

// A matrix slot that makes the block-to-block modulation audible.
void routeLfoToCutoff(Processor& processor)
{
    // Sets the route as plain values: filter 1 on, and matrix slot 1 on from source 1 to the
    // cutoff's target index at amount 0.8. LFO 1 runs at full depth and rate 3.
    rendering::setPlain(processor, "filter1Enabled", 1.0f);
    rendering::setPlain(processor, "matrix1Enabled", 1.0f);
    rendering::setPlain(processor, "matrix1Source", 1.0f); // LFO 1
    rendering::setPlain(processor, "matrix1Target",
                        static_cast<float>(processor.findMatrixTargetIndex("filter1Cutoff")));
    rendering::setPlain(processor, "matrix1Amount", 0.8f);
    rendering::setPlain(processor, "lfo1Depth", 1.0f);
    rendering::setPlain(processor, "lfo1Rate", 3.0f);
}

std::vector<rendering::Note> riff(int length)
{
    std::vector<rendering::Note> notes;
    // Note starts come every sixth of the length. Notes step by 7 semitones modulo 24 above 28, so
    // they stay within 28..51, and velocity cycles through 0.5..0.9.
    for (int start = 0, step = 0; start < length; start += length / 6, ++step)
    {
        const int note = 28 + (step * 7) % 24;
        notes.push_back({start, note, 0.5f + 0.1f * static_cast<float>(step % 5)});
        // A second entry for the same note at velocity 0, a ninth of the length after its start.
        notes.push_back({start + length / 9, note, 0.0f});
    }
    return notes;
}
} // namespace

// Any rate from 22.05 to 192 kHz, any block size down to one sample, mono or stereo: the note
// sounds, finite and bounded.
TEST(AudioCallbackStress, SweepOfRatesBlockSizesAndChannels)
{
    // 5 rates × 4 block sizes × 2 channel counts gives 40 fresh processors.
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (const int size : {1, 17, 128, 4096})
            for (const int channels : {1, 2})
            {
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz, " << size << " samples, " << channels << " ch");
                Processor processor;
                ASSERT_TRUE(rendering::setOutputChannels(processor, channels));
                rendering::switchEffects(processor, 1.0f);
                routeLfoToCutoff(processor);
                processor.prepareToPlay(rate, size);

                // A quarter of a second at the rate, in whole blocks.
                const int length = static_cast<int>(rate / 4);
                const int blocks = std::max(1, length / size);
                const auto out = rendering::render(processor, channels, size, blocks, riff(blocks * size));
                EXPECT_TRUE(rendering::allFinite(out));
                // A peak under 4 together with an RMS over 0.01 means the riff sounds without
                // running away.
                EXPECT_LT(rendering::peak(out), 4.0f);
                EXPECT_GT(rendering::rms(out), 0.01);
            }
}

// Every parameter set at random before every block, notes coming and going, for thousands of
// blocks of varying size: the output stays finite and far from the runaway limit.
TEST(AudioCallbackStress, RandomAutomationOfEveryParameterEveryBlock)
{
    for (const int channels : {2, 1})
    {
        Processor processor;
        ASSERT_TRUE(rendering::setOutputChannels(processor, channels));
        processor.prepareToPlay(48000.0, 256);
        auto& parameters = processor.getParameters();
        // Stereo, then mono, each with its own seed: 2005 and 1005.
        juce::Random random(channels * 1000 + 5);

        juce::AudioBuffer<float> buffer(channels, 256);
        juce::MidiBuffer midi;
        float loudest = 0.0f;
        int silentBlocks = 0;
        constexpr int blocks = 3000;
        for (int block = 0; block < blocks; ++block)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost(random.nextFloat());
            midi.clear();
            // Sizes vary from 1 to 256, never above the 256 announced to prepareToPlay.
            const int size = 1 + random.nextInt(256);
            // About one block in four starts a note, one in six sends all-notes-off, and one in
            // five each sends a controller 1 move and channel pressure. Each event lands at a
            // random sample within the block.
            if (random.nextInt(4) == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 24 + random.nextInt(48), random.nextFloat()),
                              random.nextInt(size));
            if (random.nextInt(6) == 0)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), random.nextInt(size));
            if (random.nextInt(5) == 0)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, random.nextInt(128)),
                              random.nextInt(size));
            if (random.nextInt(5) == 0)
                midi.addEvent(juce::MidiMessage::channelPressureChange(1, random.nextInt(128)),
                              random.nextInt(size));

            // Content is not kept and extra space is not cleared, and reallocation is avoided, so
            // the buffer resizes within its first 256-sample allocation.
            buffer.setSize(channels, size, false, false, true);
            processor.processBlock(buffer, midi);
            ASSERT_TRUE(rendering::allFinite(buffer)) << "block " << block;
            const float blockPeak = rendering::peak(buffer);
            loudest = std::max(loudest, blockPeak);
            // Counts blocks with a peak of exactly zero; fewer than half may be silent.
            silentBlocks += blockPeak == 0.0f ? 1 : 0;
        }
        EXPECT_LT(loudest, 4.0f) << channels << " channels";
        EXPECT_LT(silentBlocks, blocks / 2) << "the notes mostly sound";
    }
}

// Automating the legacy parameters changes no sample of the output.
TEST(AudioCallbackStress, LegacyParametersChangeNothingThatIsHeard)
{
    // The list and this count of 66 must change together.
    ASSERT_EQ(std::size(legacyParameters), 66u);
    // Two renders with the same setup and the same seed; only one of them moves the legacy
    // parameters before every block, through the callback given to render.
    const auto renderWith = [](bool automateLegacy)
    {
        Processor processor;
        rendering::switchEffects(processor, 1.0f);
        routeLfoToCutoff(processor);
        processor.prepareToPlay(48000.0, 256);
        juce::Random random(3);
        constexpr int blocks = 300;
        return rendering::render(processor, 2, 256, blocks, riff(blocks * 256),
                                 [&](int)
                                 {
                                     if (!automateLegacy)
                                         return;
                                     for (const char* id : legacyParameters)
                                         if (auto* parameter = processor.apvts.getParameter(id))
                                             parameter->setValueNotifyingHost(random.nextFloat());
                                 });
    };
    const auto reference = renderWith(false);
    EXPECT_GT(rendering::rms(reference), 0.01);
    EXPECT_TRUE(rendering::identical(renderWith(true), reference));

    // Each legacy ID must still resolve to a parameter, so identical output cannot come from the
    // parameters being absent.
    for (const char* id : legacyParameters)
        EXPECT_NE(findParameterIndex(id), -1) << id;
}

// While the host keeps to the block size and channel count it announced, a block allocates and
// frees nothing: notes, controllers, SysEx, matrix routes, every effect, automation between blocks.
TEST(AudioCallbackStress, BlocksNeitherAllocateNorFree)
{
    for (const int channels : {2, 1})
    {
        Processor processor;
        ASSERT_TRUE(rendering::setOutputChannels(processor, channels));
        rendering::switchEffects(processor, 1.0f);
        routeLfoToCutoff(processor);
        constexpr int announced = 512;
        processor.prepareToPlay(48000.0, announced);

        juce::AudioBuffer<float> buffer(channels, announced);
        juce::MidiBuffer midi;
        // The test's own MIDI storage is reserved before the loop.
        midi.ensureSize(1024);
        juce::Random random(9);
        long allocations = 0;
        long deallocations = 0;
        for (int block = 0; block < 400; ++block)
        {
            midi.clear();
            // Every third block is the full announced 512 samples; the rest are 1..512.
            const int size = block % 3 == 0 ? announced : 1 + random.nextInt(announced);
            if (block % 7 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 30 + block % 24, 0.8f), random.nextInt(size));
            if (block % 11 == 0)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, block % 128), 0);
            // All-notes-off at the block's last sample, the furthest position an event can take.
            if (block % 13 == 0)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), size - 1);
            if (block % 17 == 0)
            {
                const juce::uint8 sysex[] = {0x7e, 0x7f, 0x06, 0x01, 0x10, 0x20, 0x30, 0x40};
                midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), 0);
            }
            // The panic is requested outside the guard, so only its handling inside processBlock
            // is counted.
            if (block % 50 == 0)
                processor.requestPanic();
            // A plain value change before each block, 200 Hz rising to 599 Hz over the 400 blocks.
            rendering::setPlain(processor, "filter1Cutoff", 200.0f + static_cast<float>(block));
            buffer.setSize(channels, size, false, false, true);

            // The guard counts only this thread's heap calls within its scope, which holds just
            // processBlock.
            const ScopedAllocationGuard guard;
            processor.processBlock(buffer, midi);
            allocations += guard.allocations();
            deallocations += guard.deallocations();
        }
        EXPECT_EQ(allocations, 0) << channels << " channels";
        EXPECT_EQ(deallocations, 0) << channels << " channels";
    }
}

// The guard itself sees what a block would do wrong, on its own thread only.
TEST(AudioCallbackStress, AllocationGuardSeesHeapUse)
{
    const ScopedAllocationGuard guard;
    {
        // make_unique of a vector of 100 ints allocates twice, once for the vector object and once
        // for its storage, and both are freed at the closing brace.
        auto vector = std::make_unique<std::vector<int>>(100);
        juce::ignoreUnused(vector);
    }
    EXPECT_EQ(guard.allocations(), 2);
    EXPECT_EQ(guard.deallocations(), 2);

    // Only when the guard also watches malloc can a JUCE buffer's allocation be seen.
    if (ScopedAllocationGuard::watchesMalloc())
    {
        const ScopedAllocationGuard inner;
        juce::AudioBuffer<float> buffer(2, 64);
        EXPECT_GE(inner.allocations(), 1) << "JUCE's buffers use malloc";
    }

    // Each thread counts its own.
    long seenThere = -1;
    // The other thread's own guard must see exactly 1, the vector's storage. seenThere starts at
    // -1, so a lambda that never ran also fails.
    std::thread other(
        [&seenThere]
        {
            const ScopedAllocationGuard there;
            std::vector<int> vector(100);
            seenThere = there.allocations();
        });
    other.join();
    EXPECT_EQ(seenThere, 1);
}
