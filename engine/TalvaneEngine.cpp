/*
 * Renders one monophonic bass voice from MIDI and a parameter record, and publishes its envelope
 * state for reading elsewhere. computeSectionValues picks one row from each of three macro profile
 * tables and adds those offsets to the raw parameters, clamping most results to 0..1. process
 * splits each block at MIDI event positions: it renders the samples up to an event, applies that
 * event, and repeats to the end of the block. noteOn and noteOff keep a per-note press count and a
 * held-note stack that gives last-note priority, and they start the voice either fresh or legato.
 * prepare must run before process, because it sets the sample rate and channel count and resets
 * all voice and note state.
 */
#include "engine/TalvaneEngine.h"

#include "engine/TalvaneVoiceMath.h"

#include <algorithm>

using namespace talvane::voicemath;

namespace
{
// Amp envelope level above which a voice still counts as sounding. It decides legato in noteOn and
// the active flag in published telemetry.
constexpr float idleLevel = 0.00001f;
// Cap on each note's press counter. Up to 32 overlapping presses of one note need as many releases
// before the note is let go.
constexpr int maxNoteOnCount = 32;

// Macro profile tables, one row per position of the Gesture, Field and Vesk Core macros.
constexpr float depthProfiles[7][8] = {
    {0.34f, 0.08f, 0.04f, 0.0f, 0.0f, 0.0f, 0.05f, 0.0f},
    {0.42f, 0.18f, 0.08f, 0.0f, 0.02f, 0.0f, 0.02f, 0.08f},
    {0.3f, 0.3f, 0.22f, 0.04f, 0.06f, 0.02f, 0.12f, 0.05f},
    {0.42f, 0.26f, 0.18f, 0.18f, 0.12f, 0.06f, -0.02f, 0.22f},
    {0.18f, 0.1f, 0.02f, 0.28f, 0.16f, 0.03f, -0.08f, 0.34f},
    {0.28f, 0.24f, 0.12f, 0.34f, 0.22f, 0.08f, 0.0f, 0.2f},
    {0.48f, 0.34f, 0.26f, 0.26f, 0.3f, 0.06f, 0.1f, 0.28f},
};

// The row comes from quantiseSevenPosition(mainField). computeSectionValues reads columns 1 to 8
// as offsets added to parameters, and negative entries pull a value down.
constexpr float forceProfiles[7][9] = {
    {0.0f, -0.08f, -0.1f, 0.0f, -0.08f, -0.02f, -0.06f, 0.0f, 0.0f},
    {1.0f, 0.02f, -0.02f, 0.0f, -0.03f, 0.24f, 0.02f, 0.02f, 0.0f},
    {4.0f, 0.28f, 0.06f, 0.02f, 0.05f, 0.12f, 0.3f, 0.0f, 0.01f},
    {2.0f, 0.1f, 0.24f, 0.08f, 0.22f, 0.06f, 0.1f, 0.04f, 0.02f},
    {6.0f, 0.08f, 0.18f, 0.34f, 0.2f, 0.02f, 0.08f, 0.02f, 0.03f},
    {3.0f, 0.36f, 0.18f, 0.16f, 0.16f, 0.18f, 0.36f, -0.02f, 0.04f},
    {6.0f, 0.24f, 0.34f, 0.26f, 0.38f, 0.1f, 0.18f, -0.05f, 0.02f},
};

// The row is the core index clamped to 0..6. A negative core index therefore uses row 0, and any
// index above 6 uses row 6.
constexpr float coreProfiles[7][12] = {
    {0.0f, 0.0f, 0.3f, -0.06f, -0.08f, -0.04f, -0.08f, 0.0f, 0.0f, 0.0f, -0.08f, 0.04f},
    {2.0f, 3.0f, 0.04f, 0.28f, 0.14f, 0.06f, 0.18f, 0.04f, 0.06f, 0.0f, 0.02f, 0.08f},
    {4.0f, 4.0f, 0.08f, 0.12f, 0.24f, 0.02f, 0.1f, 0.03f, 0.04f, 0.28f, 0.18f, 0.02f},
    {6.0f, 6.0f, 0.06f, 0.1f, 0.38f, 0.2f, 0.16f, 0.36f, 0.14f, 0.06f, 0.08f, 0.14f},
    {5.0f, 4.0f, 0.04f, 0.26f, 0.34f, 0.18f, 0.2f, 0.1f, 0.08f, 0.42f, 0.2f, 0.06f},
    {0.0f, 5.0f, 0.52f, -0.08f, 0.04f, 0.1f, -0.14f, 0.06f, 0.05f, 0.0f, -0.22f, 0.54f},
    {6.0f, 2.0f, 0.18f, 0.24f, 0.34f, 0.34f, 0.22f, 0.34f, 0.24f, 0.12f, 0.12f, 0.22f},
};

// Held to 0..127, the MIDI note range, so it can index noteOnCount directly.
int clampNote(int note) noexcept
{
    return std::clamp(note, 0, 127);
}

// Attack, decay and release times below half a millisecond (or not finite) are raised to it.
float guardSegmentTime(float seconds) noexcept
{
    // A NaN fails the first comparison and falls through to 0.0005. The isFinite test also sends
    // +infinity there.
    return seconds >= 0.0005f && isFinite(seconds) ? seconds : 0.0005f;
}

// The core index: mainVeskCore rounded. A value that is not finite counts as core 0; very
// large values are held far outside the table, where they select its last row.
int roundCoreIndex(float value) noexcept
{
    // Clamping to ±1000 before the conversion keeps the cast to int in range for huge inputs.
    if (!isFinite(value))
        return 0;
    return static_cast<int>(roundHalfEven(clampValue(value, -1000.0f, 1000.0f)));
}

// Copies a table row into a std::array, so SectionValues holds its own profile values rather than
// pointers into the tables.
template <size_t N> std::array<float, N> copyRow(const float (&row)[N]) noexcept
{
    std::array<float, N> result{};
    std::copy(std::begin(row), std::end(row), result.begin());
    return result;
}
} // namespace

//==============================================================================
// Mapping functions

float TalvaneEngine::safe01(float x) noexcept
{
    // NaN, both infinities and negatives all give 0, so +infinity also gives 0, not 1. Values
    // above 1 give 1.
    if (!isFinite(x) || x < 0.0f)
        return 0.0f;
    return std::min(x, 1.0f);
}

float TalvaneEngine::safeBipolar(float x) noexcept
{
    // Non-finite input gives 0, including ±infinity. Everything else is limited to [-1, 1].
    if (!isFinite(x))
        return 0.0f;
    if (x < -1.0f)
        return -1.0f;
    return std::min(x, 1.0f);
}

// Maps 0..1 onto a geometric curve from minSeconds to maxSeconds, with x squared as the exponent
// so most of the control travel stays near the short end. Example: min 0.001, max 1, x 0.5 gives
// exponent 0.25 and 1000^0.25 ≈ 5.62, so the result is about 0.0056 s.
float TalvaneEngine::mapTime(float x, float minSeconds, float maxSeconds) noexcept
{
    float exponent = x * x;
    // The squared value is discarded for out-of-range input: NaN or negative gives minSeconds, and
    // above 1 gives the full ratio.
    if (!isFinite(x) || x < 0.0f)
        exponent = 0.0f;
    else if (x > 1.0f)
        exponent = 1.0f;
    // The 0.0001 floor applies only to the divisor, which avoids dividing by zero when minSeconds
    // is 0.
    return minSeconds * std::pow(maxSeconds / std::max(minSeconds, 0.0001f), exponent);
}

float TalvaneEngine::midiNoteToHz(int note) noexcept
{
    // Equal temperament around A4: note 69 gives 440 Hz and note 81 gives 880 Hz.
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

int TalvaneEngine::quantiseSevenPosition(float x) noexcept
{
    // Seven positions spread evenly over 0..1. For example, 0.4 × 6 = 2.4 rounds to row 2, and
    // exactly 1 gives row 6.
    if (!isFinite(x) || x < 0.0f)
        return 0;
    if (x > 1.0f)
        return 6;
    return std::clamp(static_cast<int>(roundHalfEven(6.0f * x)), 0, 6);
}

TalvaneEngine::SoftClipper TalvaneEngine::SoftClipper::make(float drive) noexcept
{
    SoftClipper clipper;
    // Drive 0.5 gives gain 5. Zero, negative or NaN drive leaves the gain at 1.
    clipper.gain = drive > 0.0f ? 1.0f + 8.0f * drive : 1.0f;
    // The tanh of the gain is kept next to the gain, so it is computed once per clipper.
    clipper.tanhGain = tanhFloat(clipper.gain);
    return clipper;
}

float TalvaneEngine::softClip(float x, float drive) noexcept
{
    // Builds a new clipper on each call, which repeats the tanh each time. Loops with a fixed
    // drive can call make once and reuse the result.
    return SoftClipper::make(drive)(x);
}

TalvaneEngine::SectionValues TalvaneEngine::computeSectionValues(const TalvaneEngineParameters& p) noexcept
{
    SectionValues v;
    // Depth follows mainGesture and force follows mainField. Both are quantised to seven rows.
    v.depthRow = quantiseSevenPosition(p.mainGesture);
    v.forceRow = quantiseSevenPosition(p.mainField);
    // coreIndex keeps the unclamped rounded value. coreRow is the clamped copy used only for the
    // table lookup.
    v.coreIndex = roundCoreIndex(p.mainVeskCore);
    v.coreRow = std::clamp(v.coreIndex, 0, 6);
    v.depthProfile = copyRow(depthProfiles[v.depthRow]);
    v.forceProfile = copyRow(forceProfiles[v.forceRow]);
    v.coreProfile = copyRow(coreProfiles[v.coreRow]);
    // fieldPos is mainField itself, clamped, unlike the quantised forceRow.
    v.fieldPos = safe01(p.mainField);

    const auto& D = v.depthProfile;
    const auto& F = v.forceProfile;
    const auto& C = v.coreProfile;

    // Each value is the raw parameter plus profile offsets, then clamped. For example,
    // mainDynamics 0.5 with force row 0 gives 0.5 - 0.08 = 0.42.
    v.dynamics = safe01(p.mainDynamics + F[1]);
    v.density = safe01(p.mainDensity + D[2]);
    v.spread = safe01(p.mainSpread + 0.34f * D[0] + 0.18f * C[2]);
    v.tension = safe01(p.mainTension + C[5]);
    v.bright = safe01(p.mainBrightness + F[2] + C[6]);
    v.air = safe01(p.mainAir - 0.12f * D[7] + F[8]);
    v.sub = safe01(p.subWeight + D[0] + C[2] - F[7]);
    v.friction = safe01(p.gestureFriction + D[4] + F[4] + C[8]);
    v.scrape = safe01(p.gestureScrape + D[3] + F[3] + C[7]);
    v.bodySend = safe01(p.gestureBodySend + D[1] + 0.2f * C[2]);
    v.damping = safe01(p.gestureDamping + D[6] + F[5]);
    v.width = safe01(p.gestureWidth + F[8]);
    // The parameters from here to tremoloRate only pass through safe01, with no profile offset.
    v.humanize = safe01(p.gestureHumanize);
    v.weight = safe01(p.gestureWeight);
    v.motion = safe01(p.gestureMotion);
    v.gestureVelocity = safe01(p.gestureVelocity);
    v.retrigger = safe01(p.gestureRetrigger);
    v.contact = safe01(p.gestureContactPosition);
    v.subMotion = safe01(p.subMotion);
    v.swell = safe01(p.gestureSwellDepth);
    v.rosin = safe01(p.gestureRosin);
    v.tremoloRate = safe01(p.gestureTremoloRate);
    v.attackTransient = safe01(p.gestureAttackTransient + F[6] + 0.1f * v.retrigger);
    v.tremoloDepth = safe01(p.gestureTremoloDepth + D[5] + C[9]);
    // These three carry their own clamps on the record field; the sums may exceed 1 by design.
    v.excite = 0.24f * C[3] + 1.14f * safe01(p.gestureHarmonicExcitation) + 0.13f * F[2];
    v.edge = 0.72f * C[10] + 1.18f * safe01(p.gestureEdge) + 0.15f * F[4];
    // Scaled by 1.35 and then capped, so grain reaches 1 once gestureGrain is about 0.74.
    v.grain = std::min(1.0f, 1.35f * safe01(p.gestureGrain));
    v.evenHarmonics = safe01(p.shapeEvenHarmonics);
    v.oddHarmonics = safe01(p.shapeOddHarmonics);
    v.lowBody = safe01(p.shapeLowBody);
    v.bodyWeight = safe01(p.shapeBodyWeight);
    return v;
}

//==============================================================================
// Envelope

TalvaneEngine::BassEnvelope::Segments
TalvaneEngine::BassEnvelope::Segments::make(float attackSeconds, float decaySeconds, float sustainLevel,
                                            float releaseSeconds, float sampleRate) noexcept
{
    Segments segments;
    // Sustain outside 0..1 is clamped before it shapes the decay step.
    const float sustain = clampValue(sustainLevel, 0.0f, 1.0f);
    // Per-sample rise that takes the level from 0 to 1 over the attack time. For example, 10 ms at
    // 48 kHz is 480 samples, a step of about 0.00208.
    segments.attackStep = 1.0f / (guardSegmentTime(attackSeconds) * sampleRate);
    // The decay step covers only the distance from 1 down to sustain. A sustain of 1 gives a step
    // of 0.
    segments.decayStep = (1.0f - sustain) / (guardSegmentTime(decaySeconds) * sampleRate);
    segments.sustainLevel = sustain;
    // Release is stored as a sample count, not a step: 100 ms at 48 kHz is 4800 samples.
    segments.releaseSamples = guardSegmentTime(releaseSeconds) * sampleRate;
    return segments;
}

void TalvaneEngine::BassEnvelope::trigger(bool fromZero) noexcept
{
    // With fromZero false, the attack resumes from the current level, so a retrigger does not drop
    // the sound.
    if (fromZero)
        level = 0.0f;
    releaseLevel = 0.0f;
    stage = attacking;
}

void TalvaneEngine::BassEnvelope::release() noexcept
{
    // Releasing an idle envelope would move it out of idle, so it is ignored.
    if (stage == idle)
        return;
    stage = releasing;
    // Records the level the release starts from.
    releaseLevel = level;
}

void TalvaneEngine::BassEnvelope::reset() noexcept
{
    stage = idle;
    level = 0.0f;
    releaseLevel = 0.0f;
}

float TalvaneEngine::BassEnvelope::advance(float attackSeconds, float decaySeconds, float sustainLevel,
                                           float releaseSeconds, float sampleRate) noexcept
{
    // Rebuilds the segment steps on every call from the current times and sample rate.
    return advance(Segments::make(attackSeconds, decaySeconds, sustainLevel, releaseSeconds, sampleRate));
}

//==============================================================================
// State-variable filter

float TalvaneEngine::Svf::process(float input, float cutoffHz, float resonance, int mode,
                                  float sampleRate) noexcept
{
    // Recomputes the filter coefficients on every call.
    return process(input, Coefficients::make(cutoffHz, resonance, sampleRate), mode);
}

//==============================================================================
// Held notes and noise

void TalvaneEngine::HeldNoteStack::pressed(int note) noexcept
{
    // Removing first keeps each note in the stack at most once and moves a re-pressed note to the
    // top. When the stack is full, the new note is dropped after that removal.
    remove(note);
    if (count < capacity)
        notes[static_cast<size_t>(count++)] = note;
}

void TalvaneEngine::HeldNoteStack::remove(int note) noexcept
{
    const auto first = notes.begin();
    const auto last = first + count;
    // std::remove keeps the order of the remaining notes, so the newest note stays last.
    count = static_cast<int>(std::remove(first, last, note) - first);
}

//==============================================================================
// Voice

void TalvaneEngine::Voice::reset() noexcept
{
    *this = Voice{};
}

void TalvaneEngine::Voice::start(int newNote, float newVelocity, const TalvaneEngineParameters& p, double,
                                 bool legato) noexcept
{
    // A voice that can still be heard never restarts from zero: that would click.
    if (active && (ampEnvelope.level > 0.0008f || voiceGain > 0.0008f || std::abs(lastOutput[0]) > 0.0008f ||
                   std::abs(lastOutput[1]) > 0.0008f))
        legato = true;

    // Only targetVelocity is updated on every start. velocity changes only on a fresh, non-legato
    // start.
    note = clampNote(newNote);
    const float v = clampValue(newVelocity, 0.0f, 1.0f);
    targetVelocity = v;
    targetFrequency = midiNoteToHz(note);

    // Applies one action to all five envelopes, so they are always triggered together.
    auto forEachEnvelope = [this](auto&& action)
    {
        for (auto* envelope : {&ampEnvelope, &punchEnvelope, &bodyEnvelope, &growlEnvelope, &filterEnvelope})
            action(*envelope);
    };

    if (legato)
    {
        secondsSinceRelease = 0.0f;
        const float retrigger = p.gestureRetrigger;
        // A retrigger setting above 0.06, or a finite one, restarts every envelope's attack from
        // its current level and resets the start clock. Otherwise the envelopes continue
        // unchanged.
        if (isFinite(retrigger) && retrigger > 0.06f)
        {
            secondsSinceStart = 0.0f;
            forEachEnvelope([](BassEnvelope& e) { e.trigger(false); });
        }
        else
        {
            // Past the attack transient, so a tied note does not click.
            secondsSinceStart = std::max(0.18f, secondsSinceStart);
        }
        // frequency stays where it is: the pitch glides to the new target.
    }
    else
    {
        // A fresh start jumps straight to the new pitch with no glide and restarts every envelope
        // from zero.
        frequency = targetFrequency;
        velocity = v;
        secondsSinceStart = 0.0f;
        secondsSinceRelease = 0.0f;
        forEachEnvelope([](BassEnvelope& e) { e.trigger(true); });
        // The gain is raised to at least 0.001 so the voice begins just above silence.
        voiceGain = std::max(0.001f, voiceGain);

        const float contact = p.gestureContactPosition;
        // A NaN or negative contact position, or one at or below 0.52, leaves the oscillator
        // phases running.
        if (isFinite(contact) && contact >= 0.0f)
        {
            if (contact > 1.0f)
            {
                subPhase = 0.0f;
                mainPhase = 0.0f;
                detunePhase = 0.0f;
            }
            else if (contact > 0.52f)
            {
                subPhase = 0.0f;
                mainPhase = 0.0f;
                // Contact 0.8 gives a detune phase of 0.2 × 0.19 = 0.038. Above 1, every phase is
                // reset to 0.
                detunePhase = (1.0f - contact) * 0.19f;
            }
        }
    }

    // Every start aims the gain at 1 and opens the gate, whichever path was taken.
    gainTarget = 1.0f;
    active = true;
    gate = true;
}

void TalvaneEngine::Voice::noteOff() noexcept
{
    gate = false;
    secondsSinceRelease = 0.0f;
    // The gain target falls to 0 alongside the releasing envelopes.
    gainTarget = 0.0f;
    ampEnvelope.release();
    punchEnvelope.release();
    bodyEnvelope.release();
    growlEnvelope.release();
    filterEnvelope.release();
}

//==============================================================================
// Engine

void TalvaneEngine::prepare(double newSampleRate, int, int newNumOutputChannels)
{
    // Sample rates at or below 1000, or NaN, fall back to 44100. A channel count below 1 becomes
    // 1.
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    numOutputChannels = newNumOutputChannels > 0 ? newNumOutputChannels : 1;
    reset();
}

void TalvaneEngine::reset() noexcept
{
    // Clears held notes, press counts, pedal state and telemetry along with the voice, so no stale
    // note can restart it.
    voice.reset();
    heldNotes.clear();
    noteOnCount.fill(0);
    sustainPedalDown = false;
    telemetry.store(EnvelopeTelemetryVoice{});
}

int TalvaneEngine::getNoteOnCount(int note) const noexcept
{
    return noteOnCount[static_cast<size_t>(clampNote(note))];
}

void TalvaneEngine::process(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                            const TalvaneEngineParameters& p) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    buffer.clear(); // only touches the channels when the buffer is not already marked clear
    prepareBlock(p);

    // Each event is clamped into the block, and the audio up to its position is rendered before
    // the event applies. Several events at one position apply in sequence with nothing rendered
    // between them. An event earlier than what is already rendered applies at the current point.
    const int numSamples = buffer.getNumSamples();
    int rendered = 0;
    for (const auto event : midi)
    {
        const int position = std::clamp(event.samplePosition, 0, numSamples);
        if (position > rendered)
        {
            renderRange(buffer, rendered, position - rendered, p);
            rendered = position;
        }
        handleMidiEvent(event, p);
    }
    // Renders whatever is left after the last event.
    if (rendered < numSamples)
        renderRange(buffer, rendered, numSamples - rendered, p);

    // Published once per block, after all rendering.
    publishTelemetry();
}

void TalvaneEngine::handleMidiEvent(const juce::MidiMessageMetadata& event,
                                    const TalvaneEngineParameters& p) noexcept
{
    // Decide from the raw bytes: only three-byte note and controller messages matter, and a
    // message object is built only for those (it then needs no heap), so a long SysEx event
    // costs nothing.
    if (event.data == nullptr || event.numBytes < 3)
        return;
    // Only the high nibble is checked, so messages on every MIDI channel are handled.
    const int status = event.data[0] & 0xf0;
    const int controller = event.data[1];
    const bool isNote = status == 0x80 || status == 0x90;
    const bool isHandledController =
        status == 0xb0 && (controller == 64 || controller == 120 || controller == 121 || controller == 123);
    if (isNote || isHandledController)
        handleMidiMessage(juce::MidiMessage(event.data, 3, 0.0), p);
}

void TalvaneEngine::handleMidiMessage(const juce::MidiMessage& message,
                                      const TalvaneEngineParameters& p) noexcept
{
    // In JUCE, a note-on with velocity 0 is not a note-on. isNoteOff(true) counts it as a note-off
    // instead.
    if (message.isNoteOn())
    {
        noteOn(clampNote(message.getNoteNumber()), message.getFloatVelocity(), p);
        return;
    }
    if (message.isNoteOff(true))
    {
        noteOff(clampNote(message.getNoteNumber()), p);
        return;
    }
    if (!message.isController())
        return;

    const int value = message.getControllerValue();
    switch (message.getControllerNumber())
    {
    case 64: // sustain pedal
    {
        // Controller values 64 to 127 mean the pedal is down. Lifting it with no keys held
        // releases the voice.
        const bool down = value > 63;
        if (sustainPedalDown && !down && heldNotes.empty())
            voice.noteOff();
        sustainPedalDown = down;
        break;
    }
    case 120: // all sound off
        // Drops every note and silences the voice at once, with no release.
        heldNotes.clear();
        noteOnCount.fill(0);
        voice.reset();
        sustainPedalDown = false;
        break;
    case 121: // reset all controllers
    {
        // Only the pedal is reset. If that releases the pedal with no keys held, the voice is
        // released.
        const bool wasDown = sustainPedalDown;
        sustainPedalDown = false;
        if (wasDown && heldNotes.empty())
            voice.noteOff();
        break;
    }
    case 123: // all notes off; a held pedal keeps the voice sounding
        // Clears all note bookkeeping but lets the voice release normally.
        heldNotes.clear();
        noteOnCount.fill(0);
        if (!sustainPedalDown)
            voice.noteOff();
        break;
    default:
        break;
    }
}

void TalvaneEngine::noteOn(int note, float noteVelocity, const TalvaneEngineParameters& p) noexcept
{
    auto& count = noteOnCount[static_cast<size_t>(note)];
    // Each press adds one, capped at maxNoteOnCount.
    count = std::min(count + 1, maxNoteOnCount);
    heldNotes.pressed(note);

    const auto& amp = voice.ampEnvelope;
    // The start is legato only while the voice is gated and its amp envelope is still running or
    // audible. Voice::start can also force legato on its own.
    const bool legato =
        voice.active && voice.gate && (amp.stage != BassEnvelope::idle || amp.level > idleLevel);
    voice.start(note, noteVelocity, p, sampleRate, legato);
}

void TalvaneEngine::noteOff(int note, const TalvaneEngineParameters& p) noexcept
{
    auto& count = noteOnCount[static_cast<size_t>(note)];
    // A release with no recorded press is ignored. Overlapping presses of one note need the same
    // number of releases.
    if (count <= 0)
        return;
    if (--count > 0)
        return;

    heldNotes.remove(note);
    if (note != voice.note)
        return; // last-note priority: the sounding note carries on

    // Another key is still held, so the voice glides to the newest one, keeping the current
    // velocity. With no key held and the pedal down, the voice keeps sounding.
    if (!heldNotes.empty())
        voice.start(heldNotes.newest(), voice.velocity, p, sampleRate, true);
    else if (!sustainPedalDown)
        voice.noteOff();
}

void TalvaneEngine::renderRange(juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                const TalvaneEngineParameters& p) noexcept
{
    if (numSamples < 1)
        return;

    if (!voice.active)
    {
        // An inactive voice with no held keys leaves the range silent.
        if (heldNotes.empty())
            return;
        // A note still held (for example after a safety reset) sounds again.
        voice.start(heldNotes.newest(), voice.targetVelocity, p, sampleRate, false);
        if (!voice.active)
            return;
    }

    // Renders to at most two channels. right stays null for mono, and left stays null when there
    // is no channel at all.
    const int channels = std::min(buffer.getNumChannels(), numOutputChannels);
    float* left = channels >= 1 ? buffer.getWritePointer(0, startSample) : nullptr;
    float* right = channels >= 2 ? buffer.getWritePointer(1, startSample) : nullptr;
    // Once the voice has gone quiet the rest of the range stays silent: nothing to add.
    for (int done = 0; done < numSamples && voice.active;)
    {
        // Renders in pieces of at most chunkSize samples. renderChunk's return value advances the
        // position.
        const int length = std::min(chunkSize, numSamples - done);
        done += renderChunk(length, left != nullptr ? left + done : nullptr,
                            right != nullptr ? right + done : nullptr);
    }
}

//==============================================================================
// Telemetry

void TalvaneEngine::PublishedVoice::store(const EnvelopeTelemetryVoice& slot) noexcept
{
    // Each field is stored on its own with relaxed ordering. A reader may therefore mix fields
    // from two different blocks, but each single field is whole.
    constexpr auto order = std::memory_order_relaxed;
    active.store(slot.active, order);
    gate.store(slot.gate, order);
    releasing.store(slot.releasing, order);
    note.store(slot.note, order);
    secondsSinceStart.store(slot.secondsSinceStart, order);
    secondsSinceRelease.store(slot.secondsSinceRelease, order);
    amp.store(slot.amp, order);
    punch.store(slot.punch, order);
    body.store(slot.body, order);
    growl.store(slot.growl, order);
    filter.store(slot.filter, order);
    velocity.store(slot.velocity, order);
    motionValue.store(slot.motionValue, order);
}

EnvelopeTelemetryVoice TalvaneEngine::PublishedVoice::load() const noexcept
{
    constexpr auto order = std::memory_order_relaxed;
    EnvelopeTelemetryVoice slot;
    slot.active = active.load(order);
    slot.gate = gate.load(order);
    slot.releasing = releasing.load(order);
    slot.note = note.load(order);
    slot.secondsSinceStart = secondsSinceStart.load(order);
    slot.secondsSinceRelease = secondsSinceRelease.load(order);
    slot.amp = amp.load(order);
    slot.punch = punch.load(order);
    slot.body = body.load(order);
    slot.growl = growl.load(order);
    slot.filter = filter.load(order);
    slot.velocity = velocity.load(order);
    slot.motionValue = motionValue.load(order);
    return slot;
}

void TalvaneEngine::publishTelemetry() noexcept
{
    const auto& amp = voice.ampEnvelope;
    EnvelopeTelemetryVoice slot;
    // Counts as active only while the amp envelope is running or above idleLevel, not just because
    // the voice's active flag is set.
    slot.active = voice.active && (amp.stage != BassEnvelope::idle || amp.level > idleLevel);
    slot.gate = voice.gate;
    slot.releasing = amp.stage == BassEnvelope::releasing;
    slot.note = voice.note;
    slot.secondsSinceStart = voice.secondsSinceStart;
    slot.secondsSinceRelease = voice.secondsSinceRelease;
    slot.amp = amp.level;
    slot.punch = voice.punchEnvelope.level;
    slot.body = voice.bodyEnvelope.level;
    slot.growl = voice.growlEnvelope.level;
    slot.filter = voice.filterEnvelope.level;
    slot.velocity = voice.velocity;
    slot.motionValue = voice.motionValue;
    telemetry.store(slot);
}

TalvaneEngine::EnvelopeTelemetrySnapshot TalvaneEngine::getEnvelopeTelemetrySnapshot() const noexcept
{
    // The voice is monophonic: only slot 0 ever describes a voice, the other slots stay empty.
    EnvelopeTelemetrySnapshot snapshot{};
    snapshot[0] = telemetry.load();
    return snapshot;
}
