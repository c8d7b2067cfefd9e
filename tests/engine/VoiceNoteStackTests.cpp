// Note stack, legato, glide, sustain pedal and controller handling of the voice engine,
// observed through the engine's read-only views and its telemetry.

#include "tests/engine/VoiceEngineTestSupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace voicetest;
using Envelope = TalvaneEngine::BassEnvelope;

namespace
{
float hz(int note)
{
    return TalvaneEngine::midiNoteToHz(note);
}
} // namespace

TEST(VoiceNoteStack, NewestNoteSoundsAndReleasingItReturnsToTheHeldNoteInLegato)
{
    Rig rig;
    rig.params.gestureRetrigger = 0.0f; // no envelope retrigger on tied notes
    rig.block(64, Midi().on(60, 100));
    rig.render(4800);
    // The second note-on arrives while 60 is still held, so the stack keeps both keys in press
    // order, oldest first, and the newest key takes the voice.
    rig.block(64, Midi().on(64, 40));
    EXPECT_EQ(rig.voice().note, 64);
    EXPECT_EQ(heldNotes(rig.engine), (std::vector<int>{60, 64}));

    rig.render(48); // the velocity is half-way between the two notes' velocities
    // Read after 48 rendered samples, so the value is part-way through smoothing from 100 towards
    // 40; the return to 60 must reuse this value, not note 60's original velocity.
    const float smoothedVelocity = rig.voice().velocity;
    const auto stageBefore = rig.voice().ampEnvelope.stage;
    // A zero-sample block applies the note-off without rendering, so the checks below see the
    // state straight after the event, before any glide step runs.
    rig.block(0, Midi().off(64));

    const auto& v = rig.voice();
    EXPECT_EQ(v.note, 60);
    EXPECT_TRUE(v.gate);
    EXPECT_FLOAT_EQ(v.targetFrequency, hz(60));
    // The target jumps to note 60 at once while the sounding frequency is still where note 64 left
    // it, which is how a glide shows with no samples rendered.
    EXPECT_NE(v.frequency, hz(60)) << "a return to a held note glides";
    EXPECT_EQ(v.targetVelocity, smoothedVelocity) << "returns with the current smoothed velocity";
    EXPECT_EQ(v.ampEnvelope.stage, stageBefore) << "no retrigger";
    // The voice clock keeps counting from the first note-on, so the return to 60 did not restart
    // the note.
    EXPECT_GE(v.secondsSinceStart, 0.18f);
    EXPECT_EQ(heldNotes(rig.engine), (std::vector<int>{60}));
}

TEST(VoiceNoteStack, ReleasingAnOlderHeldNoteLeavesTheSoundingNote)
{
    Rig rig;
    // Both keys go down in one block and 64, pressed last, sounds; releasing the older 60 only
    // removes it from the stack.
    rig.block(64, Midi().on(60).on(64));
    rig.block(64, Midi().off(60));
    EXPECT_EQ(rig.voice().note, 64);
    EXPECT_TRUE(rig.voice().gate);
    EXPECT_EQ(heldNotes(rig.engine), (std::vector<int>{64}));

    // Pressing a held note again moves it to the newest position.
    rig.block(64, Midi().on(67).on(64));
    // 64 was already held; pressing it again after 67 puts it behind 67, so it becomes newest and
    // keeps sounding.
    EXPECT_EQ(heldNotes(rig.engine), (std::vector<int>{67, 64}));
    EXPECT_EQ(rig.voice().note, 64);
}

// Each case lets note 48 settle into sustain, then presses 55 with 48 still held, so the new note
// is tied to the old one.
TEST(VoiceNoteStack, RetriggerOfTiedNotesFollowsGestureRetrigger)
{
    struct Case
    {
        float retrigger;
        bool retriggers;
    };
    // Of these values only 0.07, 0.5 and 2.0 retrigger; 0.06, a negative value, NaN and infinity
    // all keep the envelopes running, so the threshold lies between 0.06 and 0.07 and non-finite
    // values count as no retrigger.
    const Case cases[] = {{0.0f, false}, {0.06f, false}, {-1.0f, false},    {NAN, false},
                          {0.07f, true}, {0.5f, true},   {INFINITY, false}, {2.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.retrigger);
        Rig rig;
        rig.params.gestureRetrigger = c.retrigger;
        rig.block(64, Midi().on(48));
        // 9600 samples, 0.2 s at 48 kHz, let the punch envelope reach sustain, which the assertion
        // below requires before the tied note is pressed.
        rig.render(9600);
        const float punchBefore = rig.voice().punchEnvelope.level;
        ASSERT_EQ(rig.voice().punchEnvelope.stage, Envelope::sustaining);
        rig.block(0, Midi().on(55));

        const auto& v = rig.voice();
        EXPECT_EQ(v.note, 55);
        EXPECT_FLOAT_EQ(v.frequency, hz(48)) << "a tied note glides from where the pitch is";
        // A retrigger restarts the voice clock and puts all five envelopes back into attack
        // without zeroing their levels; no sample has run since, so the punch level is unchanged.
        if (c.retriggers)
        {
            EXPECT_EQ(v.secondsSinceStart, 0.0f);
            for (const auto* e :
                 {&v.ampEnvelope, &v.punchEnvelope, &v.bodyEnvelope, &v.growlEnvelope, &v.filterEnvelope})
                EXPECT_EQ(e->stage, Envelope::attacking);
            EXPECT_EQ(v.punchEnvelope.level, punchBefore) << "the attack restarts from the current level";
        }
        else
        {
            // Without retrigger the clock keeps counting past the 0.2 s already rendered and the
            // punch envelope stays in sustain.
            EXPECT_GE(v.secondsSinceStart, 0.2f);
            EXPECT_EQ(v.punchEnvelope.stage, Envelope::sustaining);
        }
    }
}

// Each note-on of one key raises a per-note count that stops at 32, and the gate only closes after
// as many note-offs as were counted, so 33 or 40 presses still need just 32 releases.
TEST(VoiceNoteStack, RepeatedNoteOnsNeedAsManyNoteOffsUpToThirtyTwo)
{
    struct Case
    {
        int noteOns;
        int noteOffsToRelease;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{32, 32}, Case{33, 32}, Case{40, 32}})
    {
        SCOPED_TRACE(c.noteOns);
        Rig rig;
        Midi ons;
        for (int i = 0; i < c.noteOns; ++i)
            ons.on(60);
        rig.block(64, ons);
        // For 40 note-ons the count reads min(40, 32) = 32.
        EXPECT_EQ(rig.engine.getNoteOnCount(60), std::min(c.noteOns, 32));

        // All but the last note-off must leave the gate open; for a single press the loop runs
        // zero times.
        for (int i = 1; i < c.noteOffsToRelease; ++i)
        {
            rig.block(16, Midi().off(60));
            ASSERT_TRUE(rig.voice().gate) << "released after " << i << " note-offs";
        }
        rig.block(16, Midi().off(60));
        EXPECT_FALSE(rig.voice().gate);
        EXPECT_TRUE(rig.engine.getHeldNotes().empty());
        EXPECT_EQ(rig.voice().ampEnvelope.stage, Envelope::releasing);
    }
}

// Note-offs for keys that were never pressed, plus one raw message, must leave note 60 sounding
// and must not create a count for 61.
TEST(VoiceNoteStack, NoteOffForANoteNeverPressedChangesNothing)
{
    Rig rig;
    rig.block(64, Midi().on(60));
    rig.block(0, Midi().off(61).off(127).raw({0x80, 0xff, 0x40}));
    EXPECT_TRUE(rig.voice().gate);
    EXPECT_EQ(rig.voice().note, 60);
    EXPECT_EQ(heldNotes(rig.engine), (std::vector<int>{60}));
    EXPECT_EQ(rig.engine.getNoteOnCount(61), 0);
}

// Two rigs get the same notes and rendering; one ends them with note-offs, the other with raw
// note-ons of velocity zero, and the telemetry must then match exactly.
TEST(VoiceNoteStack, NoteOnWithVelocityZeroIsANoteOff)
{
    Rig withNoteOff;
    Rig withVelocityZero;
    for (auto* rig : {&withNoteOff, &withVelocityZero})
    {
        rig->block(64, Midi().on(60, 90).on(64, 70));
        rig->render(2000);
    }
    // In each rig 64 ends at sample 0 and 60 at sample 10 of a 32-sample block, so both releases
    // land at the same positions.
    withNoteOff.block(32, Midi().off(64).off(60, 10));
    withVelocityZero.block(32, Midi().raw({0x92, 64, 0}).raw({0x95, 60, 0}, 10));
    for (auto* rig : {&withNoteOff, &withVelocityZero})
        rig->render(3000);

    const auto a = withNoteOff.telemetry();
    const auto b = withVelocityZero.telemetry();
    // Exact equality holds only if both endings are handled identically; any difference would show
    // in gate, amplitude or time since release.
    EXPECT_EQ(a.gate, b.gate);
    EXPECT_FALSE(b.gate);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.amp, b.amp);
    EXPECT_EQ(a.secondsSinceRelease, b.secondsSinceRelease);
    EXPECT_EQ(withVelocityZero.voice().frequency, withNoteOff.voice().frequency);
}

TEST(VoiceNoteStack, NoteNumbersAndVelocitiesOutOfRangeAreClamped)
{
    Rig rig;
    rig.block(16, Midi().raw({0x90, 0xc8, 0xff})); // note 200, velocity 255
    // The note byte is clamped to 127 and the velocity to full scale 1.0, and the count is stored
    // under the clamped note.
    EXPECT_EQ(rig.voice().note, 127);
    EXPECT_EQ(rig.voice().targetVelocity, 1.0f);
    EXPECT_EQ(rig.engine.getNoteOnCount(127), 1);
}

// Controller 64 sets the pedal; a note released while it is down leaves the stack but keeps the
// gate open until a value of 63 or below lifts the pedal.
TEST(VoiceSustainPedal, HoldsReleasedNotesUntilThePedalGoesUp)
{
    Rig rig;
    // The note-off at sample 10 follows the pedal press at sample 0 in the same block, so the
    // pedal catches it.
    rig.block(64, Midi().cc(64, 127).on(60).off(60, 10));
    EXPECT_TRUE(rig.engine.isSustainPedalDown());
    EXPECT_TRUE(rig.voice().gate) << "the pedal holds the note";
    EXPECT_TRUE(rig.engine.getHeldNotes().empty());

    rig.block(64, Midi().cc(64, 64)); // still down: above 63
    EXPECT_TRUE(rig.voice().gate);
    // 63 is read as up; with no key held, lifting the pedal closes the gate and sends the amp
    // envelope into release.
    rig.block(64, Midi().cc(64, 63));
    EXPECT_FALSE(rig.engine.isSustainPedalDown());
    EXPECT_FALSE(rig.voice().gate);
    EXPECT_EQ(rig.voice().ampEnvelope.stage, Envelope::releasing);
}

// The pedal only keeps notes whose keys are up; 60 is still held here, so lifting the pedal
// neither closes the gate nor changes the note.
TEST(VoiceSustainPedal, PedalUpWhileANoteIsHeldReleasesNothing)
{
    Rig rig;
    // Releasing 64 returns the voice to the still-held 60 even with the pedal down.
    rig.block(64, Midi().cc(64, 100).on(60).on(64).off(64));
    EXPECT_EQ(rig.voice().note, 60);
    rig.block(64, Midi().cc(64, 0));
    EXPECT_TRUE(rig.voice().gate);
    EXPECT_EQ(rig.voice().note, 60);
    // With the stack empty and the pedal up, this note-off alone ends the gate.
    rig.block(64, Midi().off(60));
    EXPECT_FALSE(rig.voice().gate) << "with the pedal up, the last note-off releases";
}

// Controller 123 clears the stack and the note counts; with the pedal pressed earlier in the same
// block, the voice keeps sounding until the pedal goes up, while without it the same message
// closes the gate at once.
TEST(VoiceControllers, AllNotesOffEmptiesTheStackButThePedalKeepsTheVoice)
{
    Rig rig;
    rig.block(64, Midi().on(60).on(64).cc(64, 127).cc(123, 0));
    EXPECT_TRUE(rig.engine.getHeldNotes().empty());
    EXPECT_EQ(rig.engine.getNoteOnCount(60), 0);
    EXPECT_TRUE(rig.voice().gate);
    rig.block(64, Midi().cc(64, 0));
    EXPECT_FALSE(rig.voice().gate);

    Rig withoutPedal;
    withoutPedal.block(64, Midi().on(60).on(64).cc(123, 0));
    EXPECT_FALSE(withoutPedal.voice().gate);
    EXPECT_TRUE(withoutPedal.engine.getHeldNotes().empty());
}

// Controller 120 goes further than 123: the voice stops at once, its note reads -1, the pedal is
// lifted, counts are cleared and telemetry reports amplitude exactly 0.
TEST(VoiceControllers, AllSoundOffSilencesAtOnceAndLiftsThePedal)
{
    Rig rig;
    rig.block(64, Midi().cc(64, 127).on(60).on(64));
    // 1000 samples give the voice some level first, so zero amplitude afterwards shows an
    // immediate cut rather than a note that never sounded.
    rig.render(1000);
    rig.block(64, Midi().cc(120, 0));
    EXPECT_FALSE(rig.voice().active);
    EXPECT_EQ(rig.voice().note, -1);
    EXPECT_FALSE(rig.engine.isSustainPedalDown());
    EXPECT_TRUE(rig.engine.getHeldNotes().empty());
    EXPECT_EQ(rig.engine.getNoteOnCount(64), 0);
    const auto slot = rig.telemetry();
    EXPECT_FALSE(slot.active);
    EXPECT_EQ(slot.note, -1);
    EXPECT_EQ(slot.amp, 0.0f);
}

TEST(VoiceControllers, ResetAllControllersLiftsThePedal)
{
    Rig rig;
    rig.block(64, Midi().cc(64, 127).on(60).off(60));
    // Controller 121 lifts the pedal, which releases the sustained 60 because its key is already
    // up.
    rig.block(64, Midi().cc(121, 0));
    EXPECT_FALSE(rig.engine.isSustainPedalDown());
    EXPECT_FALSE(rig.voice().gate);

    // With a key still held, lifting the pedal releases nothing.
    Rig held;
    held.block(64, Midi().cc(64, 127).on(60).cc(121, 0));
    EXPECT_TRUE(held.voice().gate);
}

// Controllers other than 64, 120, 121 and 123, three raw channel messages and a 4096-byte system
// exclusive message must change neither note, gate, target pitch nor envelope stage, and must not
// set the pedal.
TEST(VoiceControllers, OtherMessagesAreIgnored)
{
    Rig rig;
    rig.block(64, Midi().on(60));
    rig.render(500);
    // A copy, so the state after the block can be compared with this snapshot.
    const auto before = rig.voice();
    Midi other;
    other.cc(1, 127).cc(7, 0).cc(65, 127).raw({0xe0, 0x7f, 0x7f}).raw({0xd0, 0x40}).raw({0xa0, 60, 0x40});
    std::vector<juce::uint8> sysex(4096, 0x11);
    // Framed as system exclusive so a long message of that kind passes through the parser.
    sysex.front() = 0xf0;
    sysex.back() = 0xf7;
    other.buffer.addEvent(sysex.data(), static_cast<int>(sysex.size()), 0);
    rig.block(0, other);
    const auto& after = rig.voice();
    EXPECT_EQ(after.note, before.note);
    EXPECT_EQ(after.gate, before.gate);
    EXPECT_EQ(after.targetFrequency, before.targetFrequency);
    EXPECT_EQ(after.ampEnvelope.stage, before.ampEnvelope.stage);
    EXPECT_FALSE(rig.engine.isSustainPedalDown());
}

// A note-on during the release of the previous note counts as legato: pitch stays where it was for
// the glide, and with the default retrigger the amp envelope re-enters attack from its current
// level.
TEST(VoiceLegato, ANoteDuringAnAudibleReleaseStartsInLegato)
{
    Rig rig; // default retrigger 0.5: envelopes restart from their current level
    rig.block(64, Midi().on(48));
    rig.render(4800);
    rig.block(64, Midi().off(48));
    // 960 samples, 20 ms at 48 kHz, into the release; the assertions require a level above 0.01 so
    // the release is still audible.
    rig.render(960);
    const float ampLevel = rig.voice().ampEnvelope.level;
    ASSERT_GT(ampLevel, 0.01f);
    ASSERT_EQ(rig.voice().ampEnvelope.stage, Envelope::releasing);

    rig.block(0, Midi().on(60));
    const auto& v = rig.voice();
    EXPECT_TRUE(v.gate);
    EXPECT_FLOAT_EQ(v.frequency, hz(48)) << "no glide reset";
    EXPECT_EQ(v.ampEnvelope.stage, Envelope::attacking);
    // The level matches exactly because no sample ran between the note-on and the check.
    EXPECT_EQ(v.ampEnvelope.level, ampLevel);

    // Without retrigger the released envelopes carry on releasing under the new note.
    Rig tied;
    tied.params.gestureRetrigger = 0.0f;
    tied.block(64, Midi().on(48));
    tied.render(4800);
    tied.block(64, Midi().off(48));
    tied.render(960);
    tied.block(0, Midi().on(60));
    // With retrigger 0 the envelopes keep releasing under the new note while the pitch still
    // starts from note 48.
    EXPECT_EQ(tied.voice().ampEnvelope.stage, Envelope::releasing);
    EXPECT_FLOAT_EQ(tied.voice().frequency, hz(48));
}

// With no earlier voice there is nothing to glide from: note 45 starts at its own 110 Hz, velocity
// 127 maps to 1.0 and the amp envelope attacks from 0.
TEST(VoiceLegato, FreshNoteStartsAtItsPitchFromZero)
{
    Rig rig;
    rig.block(0, Midi().on(45, 127));
    const auto& v = rig.voice();
    EXPECT_TRUE(v.active);
    EXPECT_FLOAT_EQ(v.frequency, 110.0f);
    EXPECT_EQ(v.velocity, 1.0f);
    EXPECT_EQ(v.ampEnvelope.level, 0.0f);
    EXPECT_EQ(v.ampEnvelope.stage, Envelope::attacking);
    EXPECT_EQ(v.gainTarget, 1.0f);
    EXPECT_GE(v.voiceGain, 0.001f);
}

// The glide time constant is tau = 0.0045 + 0.36 b^2 seconds with bloom b held to [0, 1] and
// non-finite or negative b counting as 0; b = 0.45 gives 0.0045 + 0.0729 = 0.0774 s, and b = 1 or
// above gives 0.3645 s.
TEST(VoiceGlide, FrequencyApproachesTheTargetWithTheBloomTimeConstant)
{
    struct Case
    {
        float bloom;
        double tau;
    };
    const Case cases[] = {{0.0f, 0.0045},  {0.45f, 0.0045 + 0.36 * 0.45 * 0.45},
                          {1.0f, 0.3645},  {3.0f, 0.3645},
                          {-0.5f, 0.0045}, {NAN, 0.0045}};
    for (const double rate : {44100.0, 96000.0})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " bloom " << c.bloom);
            Rig rig(rate);
            rig.params.gestureBloomTime = c.bloom;
            rig.block(64, Midi().on(36));
            // Note 48 arrives while 36 is held, so the pitch glides from note 36's frequency.
            rig.block(0, Midi().on(48));
            // After one time constant an exponential glide has e^-1, about 0.368, of its distance
            // left; at 44.1 kHz and b = 0.45 this is round(0.0774 * 44100) = 3413 samples.
            const int samples = static_cast<int>(std::round(c.tau * rate));
            rig.render(samples, 512);
            // Fraction of the 36-to-48 distance still to travel: 1 when the glide starts, 0 on
            // arrival.
            const double remaining = (hz(48) - rig.voice().frequency) / (hz(48) - hz(36));
            EXPECT_NEAR(remaining, std::exp(-1.0), 0.01);
        }
    }
}

// In these cases a fresh note resets the phases only for contact positions of 0.8 and up: sub and
// main go to 0, and detune goes to 0.038 at 0.8 and to 0 from 1 on; 0.5, 0.52, negative and NaN
// positions keep the phases the previous note left.
TEST(VoicePhases, ContactPositionDecidesHowAFreshNoteResetsTheOscillatorPhases)
{
    struct Case
    {
        float contact;
        float sub, main, detune; // expected; NAN: phase left as it was
    };
    const Case cases[] = {{0.8f, 0.0f, 0.0f, 0.038f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f, 0.0f},
                          {0.5f, NAN, NAN, NAN},      {0.52f, NAN, NAN, NAN},   {-0.2f, NAN, NAN, NAN},
                          {NAN, NAN, NAN, NAN}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.contact);
        Rig rig;
        rig.params.gestureContactPosition = c.contact;
        rig.block(64, Midi().on(40));
        rig.render(1000);
        rig.block(64, Midi().off(40));
        // Waits up to one second for the released voice to end, so the next note-on starts a fresh
        // voice instead of a legato note.
        ASSERT_GE(rig.samplesUntil([](const TalvaneEngine& e) { return !e.getVoice().active; }, 48000), 0);
        const auto before = rig.voice();
        rig.block(0, Midi().on(43));
        const auto& v = rig.voice();
        EXPECT_EQ(v.subPhase, std::isnan(c.sub) ? before.subPhase : c.sub);
        EXPECT_EQ(v.mainPhase, std::isnan(c.main) ? before.mainPhase : c.main);
        EXPECT_FLOAT_EQ(v.detunePhase, std::isnan(c.detune) ? before.detunePhase : c.detune);
    }
}

// Events act at their sample offsets: 60 at sample 0, then 64, a long system exclusive message and
// 67 all at sample 100, so 67 sounds and the stack holds all three in press order.
TEST(VoiceBlock, MidiTakesEffectAtItsSamplePosition)
{
    Rig rig;
    rig.params.gestureRetrigger = 0.5f;
    Midi midi;
    midi.on(60, 100, 0).on(64, 100, 100);
    std::vector<juce::uint8> sysex(1000, 0x22);
    sysex.front() = 0xf0;
    sysex.back() = 0xf7;
    midi.buffer.addEvent(sysex.data(), static_cast<int>(sysex.size()), 100);
    midi.on(67, 100, 100);
    rig.block(160, midi);

    EXPECT_EQ(heldNotes(rig.engine), (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(rig.voice().note, 67);
    // Retriggered at sample 100, then 60 samples rendered.
    EXPECT_NEAR(rig.voice().secondsSinceStart, 60.0 / 48000.0, 1e-6);
    EXPECT_NEAR(rig.telemetry().secondsSinceStart, 60.0 / 48000.0, 1e-6);

    // An event past the end of the block is handled after the last sample.
    rig.block(32, Midi().on(72, 100, 500));
    EXPECT_EQ(rig.voice().note, 72);
    // No samples follow the late event, so the clock is still at 0.
    EXPECT_EQ(rig.voice().secondsSinceStart, 0.0f);
}

// prepare replaces rates of 500 and 1000 with 44100 but keeps 1000.5, and turns a channel count of
// zero or below into 1; valid pairs pass through unchanged.
TEST(VoiceBlock, PrepareKeepsRateAndChannelCountSane)
{
    struct Case
    {
        double rate;
        int channels;
        double expectedRate;
        int expectedChannels;
    };
    for (const Case c : {Case{500.0, 0, 44100.0, 1}, Case{1000.0, -3, 44100.0, 1}, Case{1000.5, 1, 1000.5, 1},
                         Case{192000.0, 2, 192000.0, 2}})
    {
        TalvaneEngine engine;
        engine.prepare(c.rate, 512, c.channels);
        EXPECT_EQ(engine.getSampleRate(), c.expectedRate);
        EXPECT_EQ(engine.getNumOutputChannels(), c.expectedChannels);
    }
}

// reset clears voice, stack and pedal but keeps the 96 kHz rate and single channel given when the
// rig was built.
TEST(VoiceBlock, ResetReturnsToRestAndKeepsRateAndChannels)
{
    Rig rig(96000.0, 1);
    rig.block(64, Midi().on(60).cc(64, 127));
    rig.engine.reset();
    EXPECT_FALSE(rig.voice().active);
    EXPECT_TRUE(rig.engine.getHeldNotes().empty());
    EXPECT_FALSE(rig.engine.isSustainPedalDown());
    EXPECT_EQ(rig.engine.getSampleRate(), 96000.0);
    EXPECT_EQ(rig.engine.getNumOutputChannels(), 1);
    EXPECT_EQ(rig.telemetry().note, -1);
}

// A fixed seed makes the 3000 random blocks repeatable; after each block the stack and per-note
// counts must agree and telemetry must stay within range.
TEST(VoiceNoteStack, RandomMidiKeepsStackAndCountsConsistent)
{
    std::mt19937 random(1234);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Rig rig;
    for (int blockIndex = 0; blockIndex < 3000; ++blockIndex)
    {
        const int size = pick(1, 300);
        Midi midi;
        for (int e = pick(0, 6); e > 0; --e)
        {
            // Positions reach 10 samples past the block end, so events after the last sample are
            // exercised too.
            const int position = pick(0, size + 10);
            const int note = pick(30, 50);
            switch (pick(0, 9))
            {
            case 0:
            case 1:
            case 2:
                // Velocity can be 0 here, which counts as a note-off.
                midi.on(note, pick(0, 127), position);
                break;
            case 3:
            case 4:
            case 5:
                midi.off(note, position);
                break;
            case 6:
                midi.cc(64, pick(0, 127), position);
                break;
            case 7:
                // One in four of these is 120; the rest split evenly between 121 and 123.
                midi.cc(pick(0, 3) == 0 ? 120 : (pick(0, 1) ? 121 : 123), 0, position);
                break;
            default:
                midi.raw({0xe0, 0x00, static_cast<juce::uint8>(pick(0, 127))}, position);
                break;
            }
        }
        rig.block(size, midi);

        const auto notes = heldNotes(rig.engine);
        // The stack can never hold more than the 128 MIDI notes.
        ASSERT_LE(notes.size(), 128u);
        for (int note = 0; note < 128; ++note)
        {
            const auto occurrences = std::count(notes.begin(), notes.end(), note);
            const int count = rig.engine.getNoteOnCount(note);
            ASSERT_LE(count, 32);
            // A note is in the stack exactly once while its count is positive and absent
            // otherwise; counts never pass the cap of 32.
            ASSERT_EQ(occurrences, count > 0 ? 1 : 0) << "note " << note;
        }
        // An active voice with keys held must name a real note, not -1.
        if (!notes.empty() && rig.voice().active)
        {
            ASSERT_GE(rig.voice().note, 0);
        }
        const auto slot = rig.telemetry();
        // Telemetry amplitude stays within [0, 1] and the note within -1 to 127 whatever the
        // message mix.
        ASSERT_GE(slot.amp, 0.0f);
        ASSERT_LE(slot.amp, 1.0f);
        ASSERT_GE(slot.note, -1);
        ASSERT_LE(slot.note, 127);
    }
}
