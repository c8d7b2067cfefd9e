// The block callback as a host drives it, in-process: notes sound through the voice, the matrix
// and the effects; resets, runaway guards, the low-end restore and the output activity.

#include "processor/AudioCallback.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorRendering.h"
#include "processor/ProcessorTestAccess.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Processor = TalvaneVeskAudioProcessor;
using rendering::Note;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Every parameter at its layout default, prepared for 48 kHz and 512-sample blocks.
struct DefaultProcessor
{
    DefaultProcessor(int channels = 2)
    {
        rendering::setOutputChannels(processor, channels);
        access.restoreLayoutDefaults();
        processor.prepareToPlay(sampleRate, blockSize);
    }

    void switchEffects(float on) { rendering::switchEffects(processor, on); }

    Processor processor;
    TalvaneVeskProcessorTestAccess access{processor};
};

// One block of a buffer the host hands over.
juce::AudioBuffer<float> processOneBlock(Processor& processor, int channels, juce::MidiBuffer midi = {},
                                         int samples = blockSize)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    buffer.clear();
    processor.processBlock(buffer, midi);
    return buffer;
}

juce::MidiBuffer noteOnAt(int position, int note = 36)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), position);
    return midi;
}
} // namespace

// A held note sounds, finite and bounded, in mono and in stereo, with and without the effects,
// and the output is silent again once the release and every tail have ended.
TEST(AudioCallback, HeldNoteSoundsAndFallsSilentAfterRelease)
{
    for (const int channels : {1, 2})
        for (const bool effects : {false, true})
        {
            SCOPED_TRACE(testing::Message() << channels << " channels, effects " << effects);
            DefaultProcessor p(channels);
            p.switchEffects(effects ? 1.0f : 0.0f);
            const int second = static_cast<int>(sampleRate);
            const auto out = rendering::render(p.processor, channels, blockSize, 12 * second / blockSize,
                                               {{0, 36, 0.8f}, {second / 2, 36, 0.0f}});

            EXPECT_TRUE(rendering::allFinite(out));
            EXPECT_GT(rendering::rms(out, 0, second / 2), 0.05);
            EXPECT_LT(rendering::peak(out), 2.0f);
            for (int c = 0; c < channels; ++c)
                EXPECT_GT(out.getMagnitude(c, 0, second / 2), 0.1f) << "channel " << c;
            // The dry voice ends within a second; the longest tails within ten.
            if (effects)
                EXPECT_LT(rendering::peak(out, 11 * second), 1e-6f);
            else
                EXPECT_EQ(rendering::peak(out, 2 * second), 0.0f);
            if (effects)
            {
                EXPECT_GT(rendering::peak(out, 2 * second, second), 1e-5f) << "the tails ring on";
            }
        }
}

// Telemetry the editor polls carries the block's values.
TEST(AudioCallback, PublishesTelemetryEveryBlock)
{
    DefaultProcessor p;
    const auto firstPhase = p.processor.getLfoPhaseSnapshot().lfoPhase[0];
    processOneBlock(p.processor, 2, noteOnAt(0));
    for (int i = 0; i < 20; ++i)
        processOneBlock(p.processor, 2);

    const auto voice = p.processor.getEnvelopeTelemetrySnapshot()[0];
    EXPECT_TRUE(voice.active);
    EXPECT_EQ(voice.note, 36);
    EXPECT_GT(voice.amp, 0.0f);
    EXPECT_GT(p.processor.getGuiOutputActivity(), 0.5f);
    EXPECT_NE(p.processor.getLfoPhaseSnapshot().lfoPhase[0], firstPhase);
}

// A note-on inside a block starts at its own sample, not at the block start.
TEST(AudioCallback, NoteOnAtAnOffsetStartsThere)
{
    for (const bool effects : {false, true})
    {
        DefaultProcessor p;
        p.switchEffects(effects ? 1.0f : 0.0f);
        const auto block = processOneBlock(p.processor, 2, noteOnAt(300));
        EXPECT_EQ(rendering::peak(block, 0, 300), 0.0f) << "effects " << effects;
        EXPECT_GT(rendering::peak(block, 300, 64), 0.0f) << "effects " << effects;
    }
}

// The reset request silences the next block, drops the MIDI it carries and stops the held note;
// the block after it plays again.
TEST(AudioCallback, ResetRequestSilencesExactlyOneBlock)
{
    DefaultProcessor p;
    p.switchEffects(1.0f);
    processOneBlock(p.processor, 2, noteOnAt(0));
    ASSERT_GT(rendering::peak(processOneBlock(p.processor, 2)), 0.1f);

    p.processor.requestPanic();
    p.processor.requestPanic();
    auto midi = noteOnAt(10, 48);
    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    p.processor.processBlock(buffer, midi);
    EXPECT_EQ(rendering::peak(buffer), 0.0f);
    EXPECT_TRUE(midi.isEmpty());
    EXPECT_EQ(p.processor.getGuiOutputActivity(), 0.0f);

    EXPECT_EQ(rendering::peak(processOneBlock(p.processor, 2)), 0.0f)
        << "neither the held note nor the note of the reset block sounds, and no tail rings";
    EXPECT_GT(rendering::peak(processOneBlock(p.processor, 2, noteOnAt(0))), 0.1f);
}

// A runaway block after the voice (here: values left in a buffer the voice takes as already
// silent) resets the voice and the effects and comes out silent; the modulation runs on and the
// next note plays.
TEST(AudioCallback, RunawayAfterTheVoiceSilencesTheBlock)
{
    for (const float runaway :
         {20.0f, -20.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(runaway);
        DefaultProcessor p;
        p.switchEffects(1.0f);
        processOneBlock(p.processor, 2, noteOnAt(0));
        processOneBlock(p.processor, 2);
        p.access.dryLowState() = 0.25f;
        const auto phaseBefore = p.processor.getLfoPhaseSnapshot().lfoPhase[0];

        juce::AudioBuffer<float> buffer(2, blockSize);
        buffer.clear();
        const_cast<float*>(buffer.getReadPointer(1))[100] = runaway; // keeps the buffer's "clear" flag
        juce::MidiBuffer midi;
        p.processor.processBlock(buffer, midi);

        EXPECT_EQ(rendering::peak(buffer), 0.0f);
        EXPECT_EQ(p.processor.getGuiOutputActivity(), 0.0f);
        EXPECT_EQ(p.access.dryLowState(), 0.0f);
        EXPECT_FALSE(p.access.voiceEngine().getVoice().active);
        EXPECT_FALSE(p.access.fxEngine().hasActiveTail());
        EXPECT_NE(p.processor.getLfoPhaseSnapshot().lfoPhase[0], phaseBefore) << "the modulation runs on";

        EXPECT_EQ(rendering::peak(processOneBlock(p.processor, 2)), 0.0f) << "the held note was dropped";
        const auto next = processOneBlock(p.processor, 2, noteOnAt(0));
        EXPECT_GT(rendering::peak(next), 0.1f);
        EXPECT_TRUE(rendering::allFinite(next));
    }
}

// A runaway after the effects and the low-end restore is caught by the second guard.
TEST(AudioCallback, RunawayAfterTheEffectsSilencesTheBlock)
{
    DefaultProcessor p;
    p.switchEffects(1.0f);
    processOneBlock(p.processor, 2, noteOnAt(0));
    p.access.dryLowState() = std::numeric_limits<float>::quiet_NaN();

    const auto block = processOneBlock(p.processor, 2);
    EXPECT_EQ(rendering::peak(block), 0.0f);
    EXPECT_EQ(p.access.dryLowState(), 0.0f);
    EXPECT_EQ(p.access.wetLowStateLeft(), 0.0f);
    EXPECT_EQ(p.access.wetLowStateRight(), 0.0f);
    EXPECT_EQ(p.processor.getGuiOutputActivity(), 0.0f);

    const auto next = processOneBlock(p.processor, 2, noteOnAt(0));
    EXPECT_GT(rendering::peak(next), 0.1f);
    EXPECT_TRUE(rendering::allFinite(next));
}

// A matrix slot moves the sound: the mod wheel, routed with a negative amount, closes the filter
// on the voice's low fundamental.
TEST(AudioCallback, MatrixRouteMovesTheSound)
{
    const auto renderWithWheel = [](bool routed)
    {
        DefaultProcessor p;
        rendering::setPlain(p.processor, "filter1Enabled", 1.0f);
        rendering::setPlain(p.processor, "filter1Cutoff", 120.0f);
        rendering::setPlain(p.processor, "filter1KeyTrack", 0.0f);
        if (routed)
        {
            rendering::setPlain(p.processor, "matrix1Enabled", 1.0f);
            rendering::setPlain(p.processor, "matrix1Source", 10.0f); // Mod Wheel
            rendering::setPlain(p.processor, "matrix1Target",
                                static_cast<float>(p.processor.findMatrixTargetIndex("filter1Cutoff")));
            rendering::setPlain(p.processor, "matrix1Amount", -1.0f);
        }
        juce::MidiBuffer wheel;
        wheel.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 0);
        processOneBlock(p.processor, 2, wheel);
        const auto out = rendering::render(p.processor, 2, blockSize, 40, {{0, 36, 0.8f}});
        return std::make_pair(rendering::rms(out),
                              p.processor.getModulationLedAmountForParameter("filter1Cutoff"));
    };

    const auto [openRms, openLed] = renderWithWheel(false);
    const auto [closedRms, closedLed] = renderWithWheel(true);
    EXPECT_EQ(openLed, 0.0f);
    EXPECT_LT(closedLed, -0.1f);
    EXPECT_GT(openRms, 0.1);
    EXPECT_LT(closedRms, 0.7 * openRms) << "the closed filter takes the fundamental away";
}

// With every effect off and every tail ended the effects engine is not run: the output is the
// voice's own and the restore filters do not move. Switched on, the effects change the sound.
TEST(AudioCallback, EffectsOffLeaveTheVoiceAlone)
{
    DefaultProcessor dry;
    const auto voiceOnly = rendering::render(dry.processor, 2, blockSize, 30, {{0, 36, 0.8f}});
    EXPECT_EQ(dry.access.dryLowState(), 0.0f);
    EXPECT_EQ(dry.access.wetLowStateLeft(), 0.0f);
    EXPECT_EQ(dry.access.wetLowStateRight(), 0.0f);
    // The dry copy of the last block is the block itself.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(dry.access.dryBuffer().getSample(0, i), voiceOnly.getSample(0, 29 * blockSize + i));

    // A mix at the threshold is not enough to run the effects.
    DefaultProcessor threshold;
    rendering::setPlain(threshold.processor, "chorus", 1.0f);
    rendering::setPlain(threshold.processor, "chorusMix", 0.0001f);
    const auto atThreshold = rendering::render(threshold.processor, 2, blockSize, 30, {{0, 36, 0.8f}});
    EXPECT_TRUE(rendering::identical(atThreshold, voiceOnly));

    for (const char* effect : rendering::effectSwitches)
    {
        DefaultProcessor wet;
        rendering::setPlain(wet.processor, effect, 1.0f);
        const auto withEffect = rendering::render(wet.processor, 2, blockSize, 30, {{0, 36, 0.8f}});
        EXPECT_FALSE(rendering::identical(withEffect, voiceOnly)) << effect;
        EXPECT_NE(wet.access.wetLowStateLeft(), 0.0f) << effect;
        EXPECT_TRUE(rendering::allFinite(withEffect)) << effect;
    }
}

// The low band under the effects is rebuilt from the dry voice: a reverb at full mix leaves the
// bass's level about where it was, while it changes what lies above.
TEST(AudioCallback, LowEndRestoreKeepsTheBass)
{
    const auto lowBandRms = [](const juce::AudioBuffer<float>& buffer)
    {
        // A one-pole low pass at about 100 Hz, enough to compare two renders of the same note.
        double sum = 0.0;
        float state = 0.0f;
        const float a = 1.0f - std::exp(-2.0f * 3.14159265f * 100.0f / static_cast<float>(sampleRate));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            state += a * (buffer.getSample(0, i) - state);
            sum += static_cast<double>(state) * state;
        }
        return std::sqrt(sum / buffer.getNumSamples());
    };

    DefaultProcessor dry;
    const auto voiceOnly = rendering::render(dry.processor, 2, blockSize, 60, {{0, 28, 0.8f}});
    DefaultProcessor wet;
    rendering::setPlain(wet.processor, "reverb", 1.0f);
    rendering::setPlain(wet.processor, "reverbMix", 1.0f);
    const auto reverberant = rendering::render(wet.processor, 2, blockSize, 60, {{0, 28, 0.8f}});

    EXPECT_NEAR(lowBandRms(reverberant) / lowBandRms(voiceOnly), 1.0, 0.25);
}

// A host that sends a larger block than it announced gets it processed in full.
TEST(AudioCallback, LargerBlockThanAnnouncedIsProcessedInFull)
{
    DefaultProcessor p;
    p.switchEffects(1.0f);
    const auto block = processOneBlock(p.processor, 2, noteOnAt(0), 2 * blockSize);
    EXPECT_GE(p.access.dryBuffer().getNumSamples(), 2 * blockSize);
    EXPECT_GT(rendering::peak(block, blockSize + blockSize / 2), 0.1f);
    EXPECT_TRUE(rendering::allFinite(block));
}

// The same notes render the same samples twice, in any split into blocks.
TEST(AudioCallback, RendersTheSameWhateverTheBlockSplit)
{
    const std::vector<Note> notes{{0, 36, 0.8f}, {5000, 43, 0.6f}, {9000, 43, 0.0f}, {12000, 36, 0.0f}};
    const int length = 24 * blockSize;
    const auto renderWith = [&](int size)
    {
        DefaultProcessor p;
        p.switchEffects(1.0f);
        return rendering::render(p.processor, 2, size, length / size, notes);
    };
    const auto reference = renderWith(blockSize);
    EXPECT_GT(rendering::rms(reference), 0.05);
    EXPECT_TRUE(rendering::identical(renderWith(blockSize), reference)) << "the same split twice";
    for (const int size : {1, 3, 64, 256})
    {
        EXPECT_TRUE(rendering::identical(renderWith(size), reference)) << size << "-sample blocks";
    }
}
