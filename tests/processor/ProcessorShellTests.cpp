/*
 * Tests the processor's plugin shell: its identity answers, bus layout rules, the rates and block
 * sizes prepareToPlay stores, how release, prepare and panic clear performance state, the host
 * program list over the factory presets, telemetry snapshots and editor creation. Private state is
 * read and disturbed through TalvaneVeskProcessorTestAccess. Several tests follow one order:
 * disturb the state, trigger release, prepare or panic, then check what was cleared and what was
 * kept.
 */
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
using Processor = TalvaneVeskAudioProcessor;
using Layout = juce::AudioProcessor::BusesLayout;

// A disabled input set, the default, means the layout gets no input bus at all.
Layout layoutWithOutput(const juce::AudioChannelSet& output, const juce::AudioChannelSet& input = {})
{
    Layout layout;
    if (!input.isDisabled())
        layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    return layout;
}

// Seed 7 makes the noise the same on every run; samples lie from -1 up to but not including 1.
juce::AudioBuffer<float> noisyBuffer(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    juce::Random random(7);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(channel, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}
} // namespace

TEST(ProcessorShell, AnswersItsIdentity)
{
    Processor processor;
    EXPECT_EQ(processor.getName(), "Talvane Vesk");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_FALSE(processor.supportsDoublePrecisionProcessing());
    EXPECT_FALSE(processor.supportsMPE());
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 100.0);
    EXPECT_EQ(processor.apvts.state.getType().toString(), "TalvaneVeskParameters");
    EXPECT_EQ(processor.apvts.undoManager, nullptr);
}

TEST(ProcessorShell, HasOneStereoOutputBusAndNoInput)
{
    Processor processor;
    EXPECT_EQ(processor.getBusCount(true), 0);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(processor.getBus(false, 0)->isEnabled());
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
}

// Only the output decides: mono or stereo is accepted with any input, even 5.1. Wider outputs, a
// disabled output and a layout with no buses are refused.
TEST(ProcessorShell, AcceptsMonoOrStereoOutputWhateverTheInputs)
{
    Processor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutWithOutput(mono)));
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutWithOutput(stereo)));
    EXPECT_TRUE(
        processor.isBusesLayoutSupported(layoutWithOutput(stereo, juce::AudioChannelSet::create5point1())));
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutWithOutput(mono, stereo)));

    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutWithOutput(juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutWithOutput(juce::AudioChannelSet::quadraphonic())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutWithOutput(juce::AudioChannelSet::disabled())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(Layout{}));

    // What the framework negotiates through the same answer.
    EXPECT_TRUE(processor.setBusesLayout(layoutWithOutput(mono)));
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 1);
    EXPECT_FALSE(processor.setBusesLayout(layoutWithOutput(juce::AudioChannelSet::create5point1())));
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 1);
}

TEST(ProcessorShell, PrepareCorrectsImpossibleRatesAndSizes)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    EXPECT_EQ(access.currentSampleRate(), 44100.0);
    EXPECT_EQ(access.currentBlockSize(), 0);
    EXPECT_EQ(access.dryBuffer().getNumChannels(), 0);

    struct Case
    {
        double sampleRate;
        int blockSize;
        double storedRate;
        int storedBlock;
    };
    // Traced from the table: a rate of 1000 or less, including 0 and negatives, becomes 44100,
    // while 1000.5 is kept. A block size below 1 becomes 1. The dry buffer gets the output channel
    // count and the stored block size.
    const Case cases[] = {
        {0.0, 0, 44100.0, 1},       {1000.0, 512, 44100.0, 512},    {1000.5, 64, 1000.5, 64},
        {-48000.0, -8, 44100.0, 1}, {96000.0, 4096, 96000.0, 4096}, {48000.0, 1, 48000.0, 1},
    };
    for (const auto& c : cases)
    {
        processor.prepareToPlay(c.sampleRate, c.blockSize);
        EXPECT_EQ(access.currentSampleRate(), c.storedRate) << c.sampleRate;
        EXPECT_EQ(access.currentBlockSize(), c.storedBlock) << c.blockSize;
        EXPECT_EQ(access.dryBuffer().getNumChannels(), 2);
        EXPECT_EQ(access.dryBuffer().getNumSamples(), c.storedBlock);
    }

    ASSERT_TRUE(processor.setBusesLayout(layoutWithOutput(juce::AudioChannelSet::mono())));
    // After the switch to mono the dry buffer follows with one channel, and block size 0 again
    // becomes 1.
    processor.prepareToPlay(48000.0, 0);
    EXPECT_EQ(access.dryBuffer().getNumChannels(), 1);
    EXPECT_EQ(access.dryBuffer().getNumSamples(), 1);
}

TEST(ProcessorShell, PrepareAndReleaseClearPerformanceStateButKeepActivity)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    processor.prepareToPlay(48000.0, 256);

    access.disturbPerformanceState();
    access.setGuiOutputActivity(0.6f);
    // Release clears what disturbPerformanceState set, mod wheel included. It keeps the GUI
    // activity, the prepared rate and the dry buffer size.
    processor.releaseResources();
    EXPECT_TRUE(access.performanceAndModulationStateCleared());
    EXPECT_EQ(access.modWheel(), 0.0f);
    EXPECT_EQ(processor.getGuiOutputActivity(), 0.6f);
    EXPECT_EQ(access.currentSampleRate(), 48000.0);
    EXPECT_EQ(access.dryBuffer().getNumSamples(), 256);

    access.disturbPerformanceState();
    processor.requestPanic();
    // Prepare clears the same state but does not consume the panic request; that stays pending for
    // the next processBlock.
    processor.prepareToPlay(44100.0, 128);
    EXPECT_TRUE(access.performanceAndModulationStateCleared());
    EXPECT_EQ(access.modWheel(), 0.0f);
    EXPECT_EQ(processor.getGuiOutputActivity(), 0.6f);
    EXPECT_TRUE(access.resetRequested()) << "prepare leaves a pending reset to the next block";
}

TEST(ProcessorShell, PanicRequestsCollapseIntoOneSilentResetThatKeepsTheModWheel)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    processor.prepareToPlay(48000.0, 64);

    access.disturbPerformanceState();
    access.setGuiOutputActivity(0.5f);
    processor.requestPanic();
    // Two requests before a block leave one pending flag.
    processor.requestPanic();
    EXPECT_TRUE(access.resetRequested());

    auto buffer = noisyBuffer(2, 64);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 40, 0.8f), 3);
    // The block that serves the reset clears the state, sets the mod wheel to 0.75 and zeroes the
    // GUI activity. It also empties the incoming MIDI, dropping the note-on, and writes silence
    // over the noisy input.
    processor.processBlock(buffer, midi);

    EXPECT_FALSE(access.resetRequested());
    EXPECT_TRUE(access.performanceAndModulationStateCleared());
    EXPECT_EQ(access.modWheel(), 0.75f);
    EXPECT_EQ(processor.getGuiOutputActivity(), 0.0f);
    EXPECT_TRUE(midi.isEmpty());
    EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f);

    // The second request was served by the same reset: the next block resets nothing. (The
    // block rebuilds the matrix offsets anyway, so the performance state is what shows it.)
    access.disturbPerformanceState();
    processor.processBlock(buffer, midi);
    EXPECT_EQ(access.heldNoteCount(40), 2);
    EXPECT_TRUE(access.sustainPedalDown());
}

TEST(ProcessorShell, ProgramListFollowsTheFactoryPresets)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    // Emptying the list and setting the index directly lets the test build the program list it
    // needs.
    access.factoryPresets().clearQuick();
    access.currentFactoryIndex() = 0;

    // No presets yet: still one (nameless) program, as hosts expect.
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "");
    EXPECT_EQ(processor.getProgramName(-1), "");

    for (int i = 0; i < 240; ++i)
    {
        TalvaneVeskAudioProcessor::PresetData preset;
        preset.name = "Preset " + juce::String(i);
        access.factoryPresets().add(preset);
    }
    EXPECT_EQ(processor.getNumPrograms(), 240);
    EXPECT_EQ(processor.getProgramName(17), "Preset 17");
    EXPECT_EQ(processor.getProgramName(240), "");

    // The stored factory index is clamped into the list: -1 gives 0 and 400 gives 239.
    const std::pair<int, int> currentPrograms[] = {{-1, 0}, {0, 0}, {12, 12}, {239, 239}, {400, 239}};
    for (const auto& [factoryIndex, program] : currentPrograms)
    {
        access.currentFactoryIndex() = factoryIndex;
        EXPECT_EQ(processor.getCurrentProgram(), program) << factoryIndex;
    }

    // Renaming is ignored; program names come only from the presets.
    processor.changeProgramName(17, "Renamed");
    EXPECT_EQ(processor.getProgramName(17), "Preset 17");
}

TEST(ProcessorShell, StartsWithThePresetBookkeepingOfItsFirstSound)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    // The first sound is factory preset 0 when the list is filled, otherwise Vesk Foundation in
    // Deep Lines. Either way it is marked factory at index 0.
    if (access.factoryPresets().isEmpty())
    {
        EXPECT_EQ(access.currentPresetName(), "Vesk Foundation");
        EXPECT_EQ(access.currentPresetCategory(), "Deep Lines");
    }
    else
    {
        EXPECT_EQ(access.currentPresetName(), access.factoryPresets().getReference(0).name);
        EXPECT_EQ(access.currentPresetCategory(), access.factoryPresets().getReference(0).category);
    }
    EXPECT_TRUE(access.currentPresetIsFactory());
    EXPECT_EQ(access.currentFactoryIndex(), 0);
}

TEST(ProcessorShell, TelemetryGettersCopyWholeSnapshots)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);

    const auto envelopes = processor.getEnvelopeTelemetrySnapshot();
    // The snapshot always holds 32 slots. Those from 24 up start idle: note -1, all flags false,
    // amplitude 0.
    ASSERT_EQ(envelopes.size(), 32u);
    for (std::size_t slot = 24; slot < envelopes.size(); ++slot)
    {
        EXPECT_EQ(envelopes[slot].note, -1) << slot;
        EXPECT_FALSE(envelopes[slot].active || envelopes[slot].gate || envelopes[slot].releasing) << slot;
        EXPECT_EQ(envelopes[slot].amp, 0.0f) << slot;
    }

    // Published LFO phases and random values come back in the snapshot by position.
    access.publishLfoPhases({{0.25f, 0.5f, 0.75f}, {-0.125f, 0.875f}});
    const auto phases = processor.getLfoPhaseSnapshot();
    EXPECT_EQ(phases.lfoPhase[2], 0.75f);
    EXPECT_EQ(phases.randomValue[0], -0.125f);

    const auto motion = processor.getMotionEnvelopeSnapshot();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(motion.value[i] == 0.0f && motion.stage[i] == 0 && motion.progress[i] == 0.0f);

    // Slot 61 is the one read for filter2Cutoff; output and unknown ids read 0.
    access.setModulationLedAmount(61, -0.4f);
    EXPECT_EQ(processor.getModulationLedAmountForParameter("filter2Cutoff"), -0.4f);
    EXPECT_EQ(processor.getModulationLedAmountForParameter("output"), 0.0f);
    EXPECT_EQ(processor.getModulationLedAmountForParameter("noSuchParameter"), 0.0f);
}

TEST(ProcessorShell, CreatesItsEditorBoundToItself)
{
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto* ours = dynamic_cast<TalvaneVeskAudioProcessorEditor*>(editor.get());
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(editor->getAudioProcessor(), &processor);
    EXPECT_EQ(editor->getWidth(), 1180);
    EXPECT_EQ(editor->getHeight(), 772);
    // The editor is told it is going away before the unique_ptr deletes it, as a host would do.
    processor.editorBeingDeleted(editor.get());
}
