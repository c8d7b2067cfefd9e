/*
 * Exercises the processor's modulation path. updateMidiPerformanceSources walks a MIDI buffer and
 * keeps the mod wheel, channel and key pressure, held-note counts and the sustain pedal as state
 * that persists between calls. updateModulationFrame runs one block of the LFOs, random sources
 * and motion envelopes, then sums every enabled matrix slot into a per-target offset in normalised
 * space. Tests read that offset back through the LED amount, readModulatedParameter, the snapshots
 * and the test-access object. The helpers write slot parameters by name and prepare a processor at
 * 48 kHz with 480-sample blocks, so one block lasts 10 ms.
 */
#include "engine/TalvaneTypes.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestAccess.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace
{
using Processor = TalvaneVeskAudioProcessor;

constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 480;

// These are table indices. Filter 1 Cutoff has depth scale 0.34 and LFO 1 Rate has 0.18, and the
// arithmetic in the tests below implies 0.3 for entry 2.
constexpr int filter1CutoffTarget = 55;
constexpr int lfo1RateTarget = 79;
constexpr int mainDynamicsTarget = 2;

juce::MidiMessage modWheelMessage(int value)
{
    // Controller 1 on channel 1 is the mod wheel. Its value 0..127 is read as value / 127.
    return juce::MidiMessage::controllerEvent(1, 1, value);
}

juce::MidiMessage controller(int number, int value)
{
    return juce::MidiMessage::controllerEvent(1, number, value);
}

juce::MidiMessage noteOn(int note, int channel = 1)
{
    return juce::MidiMessage::noteOn(channel, note, juce::uint8(100));
}

juce::MidiMessage noteOff(int note, int channel = 1)
{
    return juce::MidiMessage::noteOff(channel, note);
}

// Each message gets the next sample position (0, 1, 2, ...), so the buffer keeps the order given,
// and the tests rely on that order, for example a note-on before its key pressure.
juce::MidiBuffer midiOf(std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& message : messages)
        midi.addEvent(message, position++);
    return midi;
}

// Slots are numbered from 1 and addressed as "matrix<slot>Source", "Target", "Amount" and
// "Enabled". The source is written as its enumerator's value and the target as a table index.
void routeSlot(Processor& processor, int slot, MatrixSource source, int target, float amount,
               bool enabled = true)
{
    const auto prefix = "matrix" + juce::String(slot);
    processor.writeParameter(prefix + "Source", static_cast<float>(source));
    processor.writeParameter(prefix + "Target", static_cast<float>(target));
    processor.writeParameter(prefix + "Amount", amount);
    processor.writeParameter(prefix + "Enabled", enabled ? 1.0f : 0.0f);
}

// A prepared processor whose matrix is empty and whose sources are all on and free-running, so a
// test sets up only what it looks at, whatever the start-up sound holds.
struct PreparedProcessor
{
    // Every slot is cleared and disabled, all nine sources are switched on, LFO 1 and 2 are
    // unsynced so their rates are plain hertz, and bypass is turned off. prepareToPlay comes after
    // all of these writes.
    PreparedProcessor()
    {
        for (int slot = 1; slot <= matrixSlotCount; ++slot)
            routeSlot(processor, slot, MatrixSource::off, 0, 0.0f, false);
        for (const char* id : {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                               "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled"})
            processor.writeParameter(id, 1.0f);
        processor.writeParameter("lfo1Sync", 0.0f);
        processor.writeParameter("lfo2Sync", 0.0f);
        processor.writeParameter("modulationBypass", 0.0f);
        processor.prepareToPlay(testSampleRate, testBlockSize);
    }

    // Runs one modulation block of testBlockSize samples with the given MIDI, and no audio.
    void block(const juce::MidiBuffer& midi = {}) { processor.updateModulationFrame(testBlockSize, midi); }

    Processor processor;
    // Members are built in declaration order, so the processor exists before the access object
    // that binds to it.
    TalvaneVeskProcessorTestAccess access{processor};
};

// A play head that reports a chosen tempo, or a position without one.
struct FixedTempoPlayHead : juce::AudioPlayHead
{
    explicit FixedTempoPlayHead(std::optional<double> bpmToReport) : bpm(bpmToReport) {}

    // Sets the tempo only when one was given. NaN or infinite tempos are passed through as they
    // are, so the processor is what rejects them.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm.has_value())
            info.setBpm(*bpm);
        return info;
    }

    std::optional<double> bpm;
};

// The skewed cutoff range's own law, independent of the parameter object.
double cutoffFromNormalised(double normalised)
{
    // The skew puts 1000 Hz at normalised 0.5 on 20..20000 Hz: 0.5^(1/skew) = 980 / 19980, and 20
    // + 19980 * 980 / 19980 = 1000.
    const double skew = std::log(0.5) / std::log((1000.0 - 20.0) / (20000.0 - 20.0));
    return 20.0 + 19980.0 * std::pow(normalised, 1.0 / skew);
}

double cutoffToNormalised(double cutoff)
{
    const double skew = std::log(0.5) / std::log((1000.0 - 20.0) / (20000.0 - 20.0));
    // Inverse of cutoffFromNormalised, with the same skew: ((cutoff - 20) / 19980)^skew.
    return std::pow((cutoff - 20.0) / 19980.0, skew);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// MIDI performance sources

TEST(MidiPerformanceSources, ModWheelAndPressureFollowTheirMessages)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);

    processor.updateMidiPerformanceSources(midiOf({modWheelMessage(64)}));
    EXPECT_FLOAT_EQ(access.modWheel(), 64.0f / 127.0f);

    // The pressure message is on channel 3, yet it still sets channel pressure, and aftertouch
    // follows it at 100/127.
    processor.updateMidiPerformanceSources(midiOf({juce::MidiMessage::channelPressureChange(3, 100)}));
    EXPECT_FLOAT_EQ(access.channelPressure(), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(access.aftertouch(), 100.0f / 127.0f);

    // Aftertouch is the larger of channel pressure and the strongest key pressure.
    processor.updateMidiPerformanceSources(
        midiOf({noteOn(60), juce::MidiMessage::aftertouchChange(1, 60, 127),
                juce::MidiMessage::channelPressureChange(1, 20)}));
    EXPECT_FLOAT_EQ(access.polyPressure(60), 1.0f);
    EXPECT_FLOAT_EQ(access.aftertouch(), 1.0f);

    // Pitch bend, program change, other controllers and SysEx change nothing.
    const juce::uint8 sysex[] = {0x7D, 0x01, 0x02, 0x03};
    processor.updateMidiPerformanceSources(
        midiOf({juce::MidiMessage::pitchWheel(1, 0), juce::MidiMessage::programChange(1, 5), controller(7, 0),
                juce::MidiMessage::createSysExMessage(sysex, 4)}));
    // Neither the wheel value nor the note held from the previous call is touched by the ignored
    // messages, since state carries over between calls.
    EXPECT_FLOAT_EQ(access.modWheel(), 64.0f / 127.0f);
    EXPECT_EQ(access.totalHeldNotes(), 1);
    EXPECT_FLOAT_EQ(access.aftertouch(), 1.0f);
}

TEST(MidiPerformanceSources, PressureClearsWhenTheLastNoteAndThePedalAreUp)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    const auto pressure = [](int note, int value)
    { return juce::MidiMessage::aftertouchChange(1, note, value); };

    // Two notes with key pressure: releasing one clears only its own pressure. The channel of a
    // message is never looked at.
    processor.updateMidiPerformanceSources(
        midiOf({noteOn(60, 1), noteOn(64, 2), pressure(60, 127), pressure(64, 64), noteOff(60, 9)}));
    EXPECT_EQ(access.totalHeldNotes(), 1);
    EXPECT_EQ(access.polyPressure(60), 0.0f);
    // With only note 64 pressed at 64/127 and no channel pressure in this processor, aftertouch is
    // 64/127.
    EXPECT_FLOAT_EQ(access.aftertouch(), 64.0f / 127.0f);

    // With the pedal down (64 counts as down) the last note-off keeps the pressure ...
    processor.updateMidiPerformanceSources(
        midiOf({juce::MidiMessage::channelPressureChange(1, 30), controller(64, 64), noteOff(64)}));
    EXPECT_EQ(access.totalHeldNotes(), 0);
    EXPECT_TRUE(access.sustainPedalDown());
    EXPECT_EQ(access.polyPressure(64), 0.0f) << "its own note's pressure still goes";
    EXPECT_FLOAT_EQ(access.channelPressure(), 30.0f / 127.0f);

    // ... until the pedal comes up (63 counts as up).
    processor.updateMidiPerformanceSources(midiOf({controller(64, 63)}));
    EXPECT_FALSE(access.sustainPedalDown());
    EXPECT_EQ(access.channelPressure(), 0.0f);
    EXPECT_EQ(access.aftertouch(), 0.0f);

    // A note-off for a note that is not held changes no count, but with nothing held and the
    // pedal up it still clears every pressure; aftertouch follows at the end of the walk.
    processor.updateMidiPerformanceSources(midiOf({juce::MidiMessage::channelPressureChange(1, 90)}));
    // A key pressure is written directly for a note that was never held, to show that the clear
    // covers every note and not only held ones.
    access.polyPressure(70) = 0.5f;
    processor.updateMidiPerformanceSources(midiOf({noteOff(50)}));
    EXPECT_EQ(access.heldNoteCount(50), 0);
    EXPECT_EQ(access.totalHeldNotes(), 0);
    EXPECT_EQ(access.polyPressure(70), 0.0f);
    EXPECT_EQ(access.aftertouch(), 0.0f);

    // A note-on with velocity 0 is a note-off.
    processor.updateMidiPerformanceSources(
        midiOf({noteOn(40), juce::MidiMessage::noteOn(1, 40, juce::uint8(0))}));
    EXPECT_EQ(access.heldNoteCount(40), 0);
}

TEST(MidiPerformanceSources, ChannelModeControllers)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    // Each scenario starts from a reset and then holds full wheel, notes 60 and 62, key pressure
    // on 60, channel pressure 50 and the pedal down. CC 120, 123 and 121 are then checked one at a
    // time against this state.
    const auto holdEverything = [&]
    {
        processor.resetMidiPerformanceSources(true);
        processor.updateMidiPerformanceSources(midiOf(
            {modWheelMessage(127), noteOn(60), noteOn(62), juce::MidiMessage::aftertouchChange(1, 60, 100),
             juce::MidiMessage::channelPressureChange(1, 50), controller(64, 127)}));
    };

    holdEverything();
    processor.updateMidiPerformanceSources(midiOf({controller(120, 0)}));
    EXPECT_EQ(access.totalHeldNotes(), 0);
    EXPECT_EQ(access.heldNoteCount(60), 0);
    EXPECT_EQ(access.polyPressure(60), 0.0f);
    EXPECT_FALSE(access.sustainPedalDown());
    EXPECT_EQ(access.aftertouch(), 0.0f);
    EXPECT_EQ(access.modWheel(), 1.0f) << "all sound off keeps the wheel";

    holdEverything();
    processor.updateMidiPerformanceSources(midiOf({controller(123, 0)}));
    EXPECT_EQ(access.totalHeldNotes(), 0);
    EXPECT_EQ(access.polyPressure(60), 0.0f);
    EXPECT_TRUE(access.sustainPedalDown()) << "all notes off leaves the pedal";
    EXPECT_FLOAT_EQ(access.channelPressure(), 50.0f / 127.0f) << "kept while the pedal is down";
    EXPECT_EQ(access.modWheel(), 1.0f);
    // With the pedal lifted first, fresh channel pressure and a held note are wiped by all notes
    // off, because nothing is left held and the pedal is up.
    processor.updateMidiPerformanceSources(
        midiOf({controller(64, 0), juce::MidiMessage::channelPressureChange(1, 50), noteOn(60),
                controller(123, 0)}));
    EXPECT_EQ(access.channelPressure(), 0.0f) << "cleared with the pedal up";

    holdEverything();
    processor.updateMidiPerformanceSources(midiOf({controller(121, 0)}));
    EXPECT_EQ(access.modWheel(), 0.0f) << "reset all controllers clears the wheel";
    EXPECT_FALSE(access.sustainPedalDown());
    EXPECT_EQ(access.totalHeldNotes(), 2);
    EXPECT_FLOAT_EQ(access.polyPressure(60), 100.0f / 127.0f) << "notes still held keep their pressure";

    holdEverything();
    // Both notes are released while the pedal is still down, so pressure is kept. Reset all
    // controllers then lifts the pedal with nothing held, which clears channel pressure.
    processor.updateMidiPerformanceSources(midiOf({noteOff(60), noteOff(62), controller(121, 0)}));
    EXPECT_EQ(access.channelPressure(), 0.0f) << "pedal lifted with nothing held";
}

TEST(MidiPerformanceSources, CountsSaturateAtTheirCaps)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);

    // 1025 note-ons of one note stop that note's count at 1024, while the total still counts all
    // 1025.
    juce::MidiBuffer oneNote;
    for (int i = 0; i < 1025; ++i)
        oneNote.addEvent(noteOn(60), i);
    processor.updateMidiPerformanceSources(oneNote);
    EXPECT_EQ(access.heldNoteCount(60), 1024);
    EXPECT_EQ(access.totalHeldNotes(), 1025);

    // Each of the 128 notes gets 128 more note-ons. 1025 + 16384 would be 17409, but the total
    // stops at 16384, and note 60's count stays at its own cap.
    juce::MidiBuffer manyNotes;
    for (int i = 0; i < 16 * 1024; ++i)
        manyNotes.addEvent(noteOn(i % 128), i);
    processor.updateMidiPerformanceSources(manyNotes);
    EXPECT_EQ(access.totalHeldNotes(), 16384);
}

// ---------------------------------------------------------------------------------------------
// The matrix

TEST(ModulationMatrix, ModWheelMovesASkewedTargetInNormalisedSpace)
{
    PreparedProcessor p;
    // By cutoffToNormalised, 1000 Hz is normalised 0.5.
    p.processor.writeParameter("filter1Cutoff", 1000.0f); // normalised 0.5
    routeSlot(p.processor, 1, MatrixSource::modWheel, filter1CutoffTarget, 0.5f);

    // Full wheel reads as 2: 0.5 * 2 * 0.34 = 0.34 on top of 0.5.
    p.block(midiOf({modWheelMessage(127)}));
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("filter1Cutoff"), 0.34f);
    // 0.5 + 0.34 = 0.84 is mapped back through the skew law and rounded. The check allows 1 Hz
    // either way.
    const double expected = std::round(cutoffFromNormalised(0.84));
    EXPECT_NEAR(p.processor.readModulatedParameter("filter1Cutoff", 0.0f), expected, 1.0);
    // The index overload and the ID overload of readModulatedParameter must give the same value.
    EXPECT_EQ(p.processor.readModulatedParameter(findParameterIndex("filter1Cutoff")),
              p.processor.readModulatedParameter("filter1Cutoff", 0.0f));
    EXPECT_EQ(p.processor.readParameter("filter1Cutoff", 0.0f), 1000.0f) << "the parameter itself stays";

    // Half wheel, negative amount: down by 64/127 * 2 * 0.5 * 0.34 from the raw 10000.
    p.processor.writeParameter("filter1Cutoff", 10000.0f);
    p.processor.writeParameter("matrix1Amount", -0.5f);
    p.block(midiOf({modWheelMessage(64)}));
    // Wheel 64 reads as 2 * 64 / 127 ≈ 1.008, so the offset is -0.5 * 1.008 * 0.34 ≈ -0.171.
    const float offset = -0.5f * (2.0f * 64.0f / 127.0f) * 0.34f;
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("filter1Cutoff"), offset);
    EXPECT_NEAR(p.processor.readModulatedParameter("filter1Cutoff", 0.0f),
                std::round(cutoffFromNormalised(cutoffToNormalised(10000.0) + offset)), 1.0);

    // The wheel stays where it is across blocks without MIDI.
    p.block();
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("filter1Cutoff"), offset);
}

TEST(ModulationMatrix, AftertouchMovesARateMappedTarget)
{
    PreparedProcessor p;
    // Under the square law, 0.001 + 19.999 * 0.5² = 5.00075, which is written as 5.0008.
    p.processor.writeParameter("lfo1Rate", 5.0008f); // normalised 0.5 under the square law
    routeSlot(p.processor, 7, MatrixSource::aftertouch, lfo1RateTarget, 1.0f);

    // Full pressure reads as 2.4: 1 * 2.4 * 0.18 = 0.432.
    p.block(midiOf({juce::MidiMessage::channelPressureChange(1, 127)}));
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("lfo1Rate"), 2.4f * 0.18f);
    const double normalised = 0.5 + 0.432;
    // With n = 0.932 the rate is 0.001 + 19.999 * 0.8686 ≈ 17.37 Hz.
    const double expected = 0.001 + 19.999 * normalised * normalised;
    EXPECT_NEAR(p.processor.readModulatedParameter("lfo1Rate", 0.0f), expected, 2e-4);
    EXPECT_EQ(p.processor.readModulatedParameter(findParameterIndex("lfo1Rate")),
              p.processor.readModulatedParameter("lfo1Rate", 0.0f));

    // Key pressure counts too, and leaving it at zero returns the target to its raw value.
    p.block(midiOf({juce::MidiMessage::channelPressureChange(1, 0), noteOn(40),
                    juce::MidiMessage::aftertouchChange(1, 40, 127)}));
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("lfo1Rate"), 0.432f);
    // Releasing the only note with the pedal up clears every pressure, so the offset is exactly 0
    // and the modulated value equals the raw value exactly.
    p.block(midiOf({noteOff(40)}));
    EXPECT_EQ(p.processor.getModulationLedAmountForParameter("lfo1Rate"), 0.0f);
    EXPECT_EQ(p.processor.readModulatedParameter("lfo1Rate", 0.0f),
              p.processor.readParameter("lfo1Rate", 0.0f));
}

TEST(ModulationMatrix, SlotsOnOneTargetAddUpAndClamp)
{
    PreparedProcessor p;
    // Two slots with the same source and target add their contributions before the clamp.
    routeSlot(p.processor, 2, MatrixSource::modWheel, mainDynamicsTarget, 1.0f);
    routeSlot(p.processor, 11, MatrixSource::modWheel, mainDynamicsTarget, 1.0f);
    p.block(midiOf({modWheelMessage(127)}));
    // 2 * (1 * 2 * 0.3) = 1.2, stored as 0.95.
    EXPECT_FLOAT_EQ(p.access.modulationOffset(mainDynamicsTarget), 0.95f);
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("mainDynamics"), 0.95f);

    // A target at its maximum stays there with a positive offset and moves down with a negative one.
    p.processor.writeParameter("mainDynamics", 1.0f);
    EXPECT_EQ(p.processor.readModulatedParameter("mainDynamics", 0.0f), 1.0f);
    p.processor.writeParameter("matrix2Amount", -0.25f);
    p.processor.writeParameter("matrix11Amount", -0.25f);
    // The wheel is still at 127 from the earlier block. Each slot gives -0.25 * 2 * 0.3 = -0.15,
    // the two add to -0.3, and 1.0 - 0.3 = 0.7.
    p.block();
    EXPECT_FLOAT_EQ(p.access.modulationOffset(mainDynamicsTarget), -0.3f);
    EXPECT_NEAR(p.processor.readModulatedParameter("mainDynamics", 0.0f), 0.7f, 1e-6);

    // Entry 0 is never written.
    EXPECT_EQ(p.access.modulationOffset(0), 0.0f);
}

TEST(ModulationMatrix, SkippedSlotsChangeNothing)
{
    struct Case
    {
        const char* what;
        MatrixSource source;
        int target;
        float amount;
        bool enabled;
    };
    // Each case breaks exactly one of the conditions a slot needs in order to contribute: a
    // source, a non-Off target, a non-zero amount, and being enabled.
    const Case cases[] = {
        {"source Off", MatrixSource::off, mainDynamicsTarget, 1.0f, true},
        {"target Off", MatrixSource::modWheel, 0, 1.0f, true},
        {"amount 0", MatrixSource::modWheel, mainDynamicsTarget, 0.0f, true},
        {"slot disabled", MatrixSource::modWheel, mainDynamicsTarget, 1.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh processor per case keeps offsets from one case out of the next.
        PreparedProcessor p;
        routeSlot(p.processor, 5, c.source, c.target, c.amount, c.enabled);
        p.block(midiOf({modWheelMessage(127)}));
        // Every target is checked, so a skipped slot cannot write anywhere, not only to its own
        // target.
        for (int target = 0; target < matrixTargetCount; ++target)
            ASSERT_EQ(p.access.modulationOffset(target), 0.0f) << target;
        EXPECT_EQ(p.processor.getModulationLedAmountForParameter("mainDynamics"), 0.0f);
    }
}

TEST(ModulationMatrix, ModulationSourcesFeedTheirSlots)
{
    // LFO 1 at its maximum shows up in the target's offset, scaled by amount and depth scale.
    PreparedProcessor p;
    p.processor.writeParameter("lfo1Depth", 1.0f);
    p.processor.writeParameter("lfo1Smooth", 0.0f);
    p.processor.writeParameter("lfo1Phase", 0.25f);
    // At 0.001 Hz the phase barely moves in one 10 ms block, so the output stays near its starting
    // value.
    p.processor.writeParameter("lfo1Rate", 0.001f);
    p.processor.writeParameter("lfo1Bend", 0.5f);
    p.processor.writeParameter("lfo1Bias", 0.5f);
    p.processor.writeParameter("lfo1Shape", 0.0f);
    routeSlot(p.processor, 3, MatrixSource::lfo1, mainDynamicsTarget, 0.5f);
    // Motion Env 1 after a note: its value feeds the second slot.
    p.processor.writeParameter("modEnv1Attack", 0.001f);
    p.processor.writeParameter("modEnv1Sustain", 1.0f);
    p.processor.writeParameter("modEnv1Velocity", 0.0f);
    routeSlot(p.processor, 4, MatrixSource::motionEnv1, filter1CutoffTarget, -1.0f);

    p.block(midiOf({noteOn(40)}));
    // The expected value is 0.5 amount * 1 * 0.3 depth. The 1e-4 tolerance leaves room for the
    // slight LFO movement during the block.
    EXPECT_NEAR(p.access.modulationOffset(mainDynamicsTarget), 0.5f * 0.3f, 1e-4);
    // -1 amount * 1 * 0.34 depth = -0.34.
    EXPECT_NEAR(p.access.modulationOffset(filter1CutoffTarget), -0.34f, 1e-6);
    EXPECT_EQ(p.processor.getMotionEnvelopeSnapshot().stage[0], 3);
}

TEST(ModulationMatrix, SourcesModulatedByTheMatrixLagOneBlock)
{
    PreparedProcessor p;
    p.processor.writeParameter("lfo1Rate", 5.0008f); // normalised 0.5
    routeSlot(p.processor, 1, MatrixSource::modWheel, lfo1RateTarget, 1.0f);

    // LFO 1's phase is read from the snapshot. advance undoes a single wrap past 1 by adding 1.
    const auto phase = [&] { return p.processor.getLfoPhaseSnapshot().lfoPhase[0]; };
    const auto advance = [&](const juce::MidiBuffer& midi)
    {
        const float before = phase();
        p.block(midi);
        const float after = phase();
        return after >= before ? after - before : after + 1.0f - before;
    };

    const double blockSeconds = testBlockSize / testSampleRate;
    // A warm-up block at wheel 0 makes the next measured advance a full block at the raw rate.
    p.block();
    // This block raises the wheel: the offset appears now, but this block's LFO still ran at 5 Hz.
    EXPECT_NEAR(advance(midiOf({modWheelMessage(127)})), 5.0008 * blockSeconds, 1e-5);
    // The next block's LFO runs at the modulated rate: normalised 0.5 + 2 * 0.18.
    const double modulated = 0.001 + 19.999 * 0.86 * 0.86;
    // 0.001 + 19.999 * 0.86² ≈ 14.79 Hz, which is a phase step of about 0.148 per block.
    EXPECT_NEAR(advance({}), modulated * blockSeconds, 1e-4);
}

TEST(ModulationMatrix, BypassClearsOffsetsButStillPublishesAndCountsMidi)
{
    PreparedProcessor p;
    // At 2 Hz the phase visibly moves before bypass, so a phase that stands still under bypass is
    // a real difference.
    p.processor.writeParameter("lfo1Rate", 2.0f);
    routeSlot(p.processor, 1, MatrixSource::modWheel, filter1CutoffTarget, 1.0f);
    // Full wheel into the cutoff gives 1 * 2 * 0.34 = 0.68. The note starts motion envelope 1, so
    // its stage is non-zero before bypass.
    p.block(midiOf({modWheelMessage(127), noteOn(36)}));
    ASSERT_NE(p.processor.getModulationLedAmountForParameter("filter1Cutoff"), 0.0f);
    const auto running = p.processor.getLfoPhaseSnapshot();
    ASSERT_NE(p.processor.getMotionEnvelopeSnapshot().stage[0], 0);

    p.processor.writeParameter("modulationBypass", 1.0f);
    // Channel pressure sent during the bypassed block must still be counted.
    p.block(midiOf({juce::MidiMessage::channelPressureChange(1, 100)}));
    for (int target = 0; target < matrixTargetCount; ++target)
        ASSERT_EQ(p.access.modulationOffset(target), 0.0f) << target;
    EXPECT_EQ(p.processor.getModulationLedAmountForParameter("filter1Cutoff"), 0.0f);
    EXPECT_EQ(p.processor.readModulatedParameter("filter1Cutoff", 0.0f),
              p.processor.readParameter("filter1Cutoff", 0.0f));

    // The engine ran with every source off: phases stand still, outputs and stages are 0.
    const auto bypassed = p.processor.getLfoPhaseSnapshot();
    EXPECT_EQ(bypassed.lfoPhase, running.lfoPhase);
    EXPECT_EQ(bypassed.randomValue, (std::array<float, 2>{}));
    const auto envelopes = p.processor.getMotionEnvelopeSnapshot();
    EXPECT_EQ(envelopes.stage, (std::array<int, 4>{}));
    EXPECT_EQ(envelopes.value, (std::array<float, 4>{}));

    // The performance sources kept listening.
    EXPECT_FLOAT_EQ(p.access.aftertouch(), 100.0f / 127.0f);
    EXPECT_EQ(p.access.totalHeldNotes(), 1);

    p.processor.writeParameter("modulationBypass", 0.0f);
    p.block();
    // The wheel kept its value of 127 through the bypassed block, so the offset returns at once to
    // 1 * 2 * 0.34 = 0.68.
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("filter1Cutoff"), 0.68f);
}

TEST(ModulationMatrix, SnapshotsCarryTheEnginesFrame)
{
    PreparedProcessor p;
    // Over two blocks (0.02 s), LFO 1 at 1 Hz reaches phase 0.02, and LFO 3 at 0.5 Hz reaches
    // 0.01.
    p.processor.writeParameter("lfo1Rate", 1.0f);
    p.processor.writeParameter("lfo2Enabled", 0.0f);
    p.processor.writeParameter("lfo3Rate", 0.5f);
    // Motion envelope 2's attack is set to 1, so after two blocks it is still in stage 1, with
    // progress 0.02 out of 1.
    p.processor.writeParameter("modEnv2Attack", 1.0f);
    p.processor.writeParameter("rnd1Depth", 0.5f);

    p.block(midiOf({noteOn(50)}));
    p.block();
    const auto lfos = p.processor.getLfoPhaseSnapshot();
    EXPECT_NEAR(lfos.lfoPhase[0], 2.0 * testBlockSize / testSampleRate, 1e-5);
    EXPECT_EQ(lfos.lfoPhase[1], 0.0f) << "disabled: its phase stands still";
    EXPECT_NEAR(lfos.lfoPhase[2], 0.5 * 2.0 * testBlockSize / testSampleRate, 1e-5);
    EXPECT_NE(lfos.randomValue[0], 0.0f);

    const auto envelopes = p.processor.getMotionEnvelopeSnapshot();
    EXPECT_EQ(envelopes.stage[1], 1);
    EXPECT_NEAR(envelopes.progress[1], 2.0 * testBlockSize / testSampleRate, 1e-4);
    EXPECT_GT(envelopes.value[1], 0.0f);
}

TEST(ModulationMatrix, HostTempoDrivesSyncedLfos)
{
    struct Case
    {
        const char* what;
        bool hasPlayHead;
        std::optional<double> tempo;
        double expectedHz;
    };
    // At one cycle per beat the rate is bpm / 60, so 90 BPM gives 1.5 Hz. The tempo is clamped to
    // 20..300 (1000 gives 5 Hz). With no usable tempo the rate is 2 Hz, which matches 120 BPM.
    const Case cases[] = {
        {"90 BPM", true, 90.0, 1.5},
        {"tempo clamped to 300", true, 1000.0, 5.0},
        {"tempo clamped to 20", true, 1.0, 20.0 / 60.0},
        {"position without a tempo", true, std::nullopt, 2.0},
        {"NaN tempo counts as none", true, std::numeric_limits<double>::quiet_NaN(), 2.0},
        {"infinite tempo counts as none", true, std::numeric_limits<double>::infinity(), 2.0},
        {"no play head", false, std::nullopt, 2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PreparedProcessor p;
        // The play head lives only for this iteration, so it is detached at the end before it is
        // destroyed, leaving the processor with no dangling pointer.
        FixedTempoPlayHead playHead(c.tempo);
        if (c.hasPlayHead)
            p.processor.setPlayHead(&playHead);
        p.processor.writeParameter("lfo1Sync", 6.0f); // one cycle per beat

        p.block();
        // After one 0.01 s block the phase equals the expected rate times 0.01.
        EXPECT_NEAR(p.processor.getLfoPhaseSnapshot().lfoPhase[0],
                    c.expectedHz * testBlockSize / testSampleRate, 1e-5);
        p.processor.setPlayHead(nullptr);
    }
}

TEST(ModulationMatrix, ZeroLengthBlockKeepsTheFrameButStillReadsTheWheel)
{
    PreparedProcessor p;
    // At 3 Hz a normal block would visibly move the phase, so a phase that stays put proves the
    // zero-length block ran nothing.
    p.processor.writeParameter("lfo1Rate", 3.0f);
    routeSlot(p.processor, 9, MatrixSource::modWheel, mainDynamicsTarget, 1.0f);
    p.block();
    const auto before = p.processor.getLfoPhaseSnapshot();

    // With zero samples, the LFO phases and random values stay as they were, but the wheel message
    // is still read, giving 1 * 2 * 0.3 = 0.6 on target 2.
    p.processor.updateModulationFrame(0, midiOf({modWheelMessage(127)}));
    EXPECT_EQ(p.processor.getLfoPhaseSnapshot().lfoPhase, before.lfoPhase);
    EXPECT_EQ(p.processor.getLfoPhaseSnapshot().randomValue, before.randomValue);
    EXPECT_FLOAT_EQ(p.processor.getModulationLedAmountForParameter("mainDynamics"), 0.6f);
}
