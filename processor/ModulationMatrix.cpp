// The processor's modulation layer: the MIDI performance sources, the per-block modulation frame
// and the 12-slot matrix.

#include "processor/ParameterReads.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace parameterReads;

// One read per LFO control. sync may be noParameter, as LFO 3's is, so the layout check below
// tests it only when its index is set.
struct LfoReads
{
    ParameterRead enabled, rate, sync, depth, phase, smooth, bend, bias, shape;
};

struct RandomReads
{
    ParameterRead enabled, rate, depth, smooth, bias;
};

struct EnvelopeReads
{
    ParameterRead enabled, attack, decay, sustain, release, curve, velocity;
};

// The four reads of one matrix slot; addMatrixSlots reads all four each block for every slot.
struct SlotReads
{
    ParameterRead enabled, source, target, amount;
};

// A missing source enable reads as on.
constexpr LfoReads lfoReads[] = {
    {parameterRead("lfo1Enabled", 1.0f), parameterRead("lfo1Rate", 0.08f), parameterRead("lfo1Sync", 0.0f),
     parameterRead("lfo1Depth", 0.1f), parameterRead("lfo1Phase", 0.0f), parameterRead("lfo1Smooth", 0.08f),
     parameterRead("lfo1Bend", 0.5f), parameterRead("lfo1Bias", 0.5f), parameterRead("lfo1Shape", 0.0f)},
    {parameterRead("lfo2Enabled", 1.0f), parameterRead("lfo2Rate", 0.1f), parameterRead("lfo2Sync", 0.0f),
     parameterRead("lfo2Depth", 0.03f), parameterRead("lfo2Phase", 0.0f), parameterRead("lfo2Smooth", 0.08f),
     parameterRead("lfo2Bend", 0.5f), parameterRead("lfo2Bias", 0.5f), parameterRead("lfo2Shape", 0.0f)},
    // LFO 3 has no sync control: it always runs at its free rate.
    {parameterRead("lfo3Enabled", 1.0f), parameterRead("lfo3Rate", 0.16f), noParameter,
     parameterRead("lfo3Depth", 0.08f), parameterRead("lfo3Phase", 0.0f), parameterRead("lfo3Smooth", 0.08f),
     parameterRead("lfo3Bend", 0.5f), parameterRead("lfo3Bias", 0.5f), parameterRead("lfo3Shape", 0.0f)},
};

// Each fallback is the value used when the parameter cannot be read, and allReadsMatchLayout
// requires it to equal the layout's default.
constexpr RandomReads randomReads[] = {
    {parameterRead("rnd1Enabled", 1.0f), parameterRead("rnd1Rate", 0.18f), parameterRead("rnd1Depth", 0.2f),
     parameterRead("rnd1Smooth", 0.3f), parameterRead("rnd1Bias", 0.5f)},
    {parameterRead("rnd2Enabled", 1.0f), parameterRead("rnd2Rate", 0.1f), parameterRead("rnd2Depth", 0.14f),
     parameterRead("rnd2Smooth", 0.34f), parameterRead("rnd2Bias", 0.5f)},
};

// Entry i feeds the record's modEnv(i+1) fields, so this order must match the envelope field list
// in readModulationSources.
constexpr EnvelopeReads envelopeReads[] = {
    {parameterRead("modEnv1Enabled", 1.0f), parameterRead("modEnv1Attack", 0.08f),
     parameterRead("modEnv1Decay", 0.42f), parameterRead("modEnv1Sustain", 0.62f),
     parameterRead("modEnv1Release", 1.4f), parameterRead("modEnv1Curve", 0.5f),
     parameterRead("modEnv1Velocity", 0.35f)},
    {parameterRead("modEnv2Enabled", 1.0f), parameterRead("modEnv2Attack", 0.45f),
     parameterRead("modEnv2Decay", 1.2f), parameterRead("modEnv2Sustain", 0.74f),
     parameterRead("modEnv2Release", 3.2f), parameterRead("modEnv2Curve", 0.42f),
     parameterRead("modEnv2Velocity", 0.2f)},
    {parameterRead("modEnv3Enabled", 1.0f), parameterRead("modEnv3Attack", 1.2f),
     parameterRead("modEnv3Decay", 2.4f), parameterRead("modEnv3Sustain", 0.52f),
     parameterRead("modEnv3Release", 6.5f), parameterRead("modEnv3Curve", 0.58f),
     parameterRead("modEnv3Velocity", 0.12f)},
    {parameterRead("modEnv4Enabled", 1.0f), parameterRead("modEnv4Attack", 3.2f),
     parameterRead("modEnv4Decay", 4.8f), parameterRead("modEnv4Sustain", 0.68f),
     parameterRead("modEnv4Release", 12.0f), parameterRead("modEnv4Curve", 0.5f),
     parameterRead("modEnv4Velocity", 0.08f)},
};

// A missing slot enable reads as off and a missing source or target as "Off"; a slot whose amount
// is missing is skipped.
constexpr SlotReads slotRead(std::string_view enabled, std::string_view source, std::string_view target,
                             std::string_view amount)
{
    return {parameterRead(enabled, 0.0f), parameterRead(source, 0.0f), parameterRead(target, 0.0f),
            parameterRead(amount, 0.0f)};
}

// Entry i is slot i+1; addMatrixSlots adds the slots in this order.
constexpr SlotReads slotReads[matrixSlotCount] = {
    slotRead("matrix1Enabled", "matrix1Source", "matrix1Target", "matrix1Amount"),
    slotRead("matrix2Enabled", "matrix2Source", "matrix2Target", "matrix2Amount"),
    slotRead("matrix3Enabled", "matrix3Source", "matrix3Target", "matrix3Amount"),
    slotRead("matrix4Enabled", "matrix4Source", "matrix4Target", "matrix4Amount"),
    slotRead("matrix5Enabled", "matrix5Source", "matrix5Target", "matrix5Amount"),
    slotRead("matrix6Enabled", "matrix6Source", "matrix6Target", "matrix6Amount"),
    slotRead("matrix7Enabled", "matrix7Source", "matrix7Target", "matrix7Amount"),
    slotRead("matrix8Enabled", "matrix8Source", "matrix8Target", "matrix8Amount"),
    slotRead("matrix9Enabled", "matrix9Source", "matrix9Target", "matrix9Amount"),
    slotRead("matrix10Enabled", "matrix10Source", "matrix10Target", "matrix10Amount"),
    slotRead("matrix11Enabled", "matrix11Source", "matrix11Target", "matrix11Amount"),
    slotRead("matrix12Enabled", "matrix12Source", "matrix12Target", "matrix12Amount"),
};

// Falls back to 0, so a missing bypass parameter leaves modulation running.
constexpr ParameterRead modulationBypassRead = parameterRead("modulationBypass", 0.0f);

// The layout has every parameter read here, and each fallback equals that parameter's default.
constexpr bool allReadsMatchLayout()
{
    // Evaluated at compile time; the chained && stops at the first read that fails, and the
    // static_assert below then stops the build.
    bool ok = readMatchesLayout(modulationBypassRead);
    for (const auto& r : lfoReads)
        ok = ok && readMatchesLayout(r.enabled) && readMatchesLayout(r.rate) &&
             (r.sync.index < 0 || readMatchesLayout(r.sync)) && readMatchesLayout(r.depth) &&
             readMatchesLayout(r.phase) && readMatchesLayout(r.smooth) && readMatchesLayout(r.bend) &&
             readMatchesLayout(r.bias) && readMatchesLayout(r.shape);
    for (const auto& r : randomReads)
        ok = ok && readMatchesLayout(r.enabled) && readMatchesLayout(r.rate) && readMatchesLayout(r.depth) &&
             readMatchesLayout(r.smooth) && readMatchesLayout(r.bias);
    for (const auto& r : envelopeReads)
        ok = ok && readMatchesLayout(r.enabled) && readMatchesLayout(r.attack) &&
             readMatchesLayout(r.decay) && readMatchesLayout(r.sustain) && readMatchesLayout(r.release) &&
             readMatchesLayout(r.curve) && readMatchesLayout(r.velocity);
    for (const auto& r : slotReads)
        ok = ok && readMatchesLayout(r.enabled) && readMatchesLayout(r.source) &&
             readMatchesLayout(r.target) && readMatchesLayout(r.amount);
    return ok;
}
static_assert(allReadsMatchLayout(),
              "a modulation read names a parameter or fallback the layout does not have");
// Keeps LFO 3's sync absent. The layout check above skips only an absent sync, so giving LFO 3 a
// sync read means it must also match the layout.
static_assert(lfoReads[2].sync.index < 0, "LFO 3 has no sync parameter");

// Source values as a slot reads them: the wheel reaches 2 and aftertouch 2.4 at full travel.
constexpr float modWheelScale = 2.0f;
// Worked through: aftertouch 0.5 reads as 1.2; with amount 0.5 on "Punch" (depthScale 0.3), it
// adds 1.2 × 0.5 × 0.3 = 0.18 to that target's offset.
constexpr float aftertouchScale = 2.4f;

// Slots whose |amount| is at most this add nothing and are skipped.
constexpr float negligibleAmount = 1e-6f;
// Limits each target's summed offset after every slot has added to it: three slots of +0.4 each
// sum to 1.2, which is published as 0.95.
constexpr float maximumOffset = 0.95f;

// Note counts saturate at these caps rather than growing, so a stream of note-ons with no
// note-offs cannot overflow them.
constexpr int maxHeldNoteCount = 1024;
constexpr int maxTotalHeldNotes = 16384;

// Maps a 7-bit MIDI value onto 0…1 after clamping it: 127 gives 1.0 and 64 about 0.504.
float midiUnit(int value) noexcept
{
    return static_cast<float>(std::clamp(value, 0, 127)) / 127.0f;
}

// Clamps a note number to 0…127 before it indexes the per-note count and pressure arrays.
std::size_t noteIndex(int note) noexcept
{
    return static_cast<std::size_t>(std::clamp(note, 0, 127));
}

// The host's tempo, when its play head gives one. A tempo that is not a finite number counts as
// none: it would pass the clamp and stall a tempo-synced LFO on NaN.
void readHostTempo(juce::AudioPlayHead* playHead, TalvaneModulationParameters& record)
{
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;
    const auto bpm = position->getBpm();
    if (!bpm.hasValue() || !std::isfinite(*bpm))
        return;
    // A stated tempo of 400 BPM is used as 300 and one of 10 BPM as 20; hostBpmValid is only set
    // on this path.
    record.hostBpm = std::clamp(*bpm, 20.0, 300.0);
    record.hostBpmValid = true;
}

// Enabled sources read their fields; a disabled one keeps the record's defaults. The modulated
// reads carry the previous block's matrix offsets, so sources modulating sources lag one block.
void readModulationSources(const TalvaneVeskAudioProcessor& processor, TalvaneModulationParameters& record)
{
    // Binds references to one LFO's record fields so one loop can fill all three. Entry i is
    // paired with lfoReads[i], so both lists must keep the same order.
    struct LfoFields
    {
        bool& enabled;
        float &rate, &depth, &phase, &smooth, &bend, &bias;
        int &shape, &sync;
    };
    const LfoFields lfoFields[] = {
        {record.lfo1Enabled, record.lfo1Rate, record.lfo1Depth, record.lfo1Phase, record.lfo1Smooth,
         record.lfo1Bend, record.lfo1Bias, record.lfo1Shape, record.lfo1Sync},
        {record.lfo2Enabled, record.lfo2Rate, record.lfo2Depth, record.lfo2Phase, record.lfo2Smooth,
         record.lfo2Bend, record.lfo2Bias, record.lfo2Shape, record.lfo2Sync},
        {record.lfo3Enabled, record.lfo3Rate, record.lfo3Depth, record.lfo3Phase, record.lfo3Smooth,
         record.lfo3Bend, record.lfo3Bias, record.lfo3Shape, record.lfo3Sync},
    };
    for (std::size_t i = 0; i < std::size(lfoFields); ++i)
    {
        const auto& reads = lfoReads[i];
        const auto& fields = lfoFields[i];
        fields.enabled = switchValue(processor, reads.enabled);
        if (!fields.enabled)
            continue;
        fields.rate = modulatedValue(processor, reads.rate);
        // Sync and shape go through roundedValue, not modulatedValue. No matrix target names an
        // LFO's sync or shape, so there is no offset to carry.
        fields.sync = roundedValue(processor, reads.sync);
        fields.depth = modulatedValue(processor, reads.depth);
        fields.phase = modulatedValue(processor, reads.phase);
        fields.smooth = modulatedValue(processor, reads.smooth);
        fields.bend = modulatedValue(processor, reads.bend);
        fields.bias = modulatedValue(processor, reads.bias);
        fields.shape = roundedValue(processor, reads.shape);
    }

    struct RandomFields
    {
        bool& enabled;
        float &rate, &depth, &smooth, &bias;
    };
    // Entry i is paired with randomReads[i]; all four continuous fields are matrix targets, so
    // each is read with its offset.
    const RandomFields randomFields[] = {
        {record.rnd1Enabled, record.rnd1Rate, record.rnd1Depth, record.rnd1Smooth, record.rnd1Bias},
        {record.rnd2Enabled, record.rnd2Rate, record.rnd2Depth, record.rnd2Smooth, record.rnd2Bias},
    };
    for (std::size_t i = 0; i < std::size(randomFields); ++i)
    {
        const auto& reads = randomReads[i];
        const auto& fields = randomFields[i];
        fields.enabled = switchValue(processor, reads.enabled);
        if (!fields.enabled)
            continue;
        fields.rate = modulatedValue(processor, reads.rate);
        fields.depth = modulatedValue(processor, reads.depth);
        fields.smooth = modulatedValue(processor, reads.smooth);
        fields.bias = modulatedValue(processor, reads.bias);
    }

    struct EnvelopeFields
    {
        bool& enabled;
        float &attack, &decay, &sustain, &release, &curve, &velocity;
    };
    const EnvelopeFields envelopeFields[] = {
        {record.modEnv1Enabled, record.modEnv1Attack, record.modEnv1Decay, record.modEnv1Sustain,
         record.modEnv1Release, record.modEnv1Curve, record.modEnv1Velocity},
        {record.modEnv2Enabled, record.modEnv2Attack, record.modEnv2Decay, record.modEnv2Sustain,
         record.modEnv2Release, record.modEnv2Curve, record.modEnv2Velocity},
        {record.modEnv3Enabled, record.modEnv3Attack, record.modEnv3Decay, record.modEnv3Sustain,
         record.modEnv3Release, record.modEnv3Curve, record.modEnv3Velocity},
        {record.modEnv4Enabled, record.modEnv4Attack, record.modEnv4Decay, record.modEnv4Sustain,
         record.modEnv4Release, record.modEnv4Curve, record.modEnv4Velocity},
    };
    for (std::size_t i = 0; i < std::size(envelopeFields); ++i)
    {
        const auto& reads = envelopeReads[i];
        const auto& fields = envelopeFields[i];
        fields.enabled = switchValue(processor, reads.enabled);
        if (!fields.enabled)
            continue;
        fields.attack = modulatedValue(processor, reads.attack);
        fields.decay = modulatedValue(processor, reads.decay);
        fields.sustain = modulatedValue(processor, reads.sustain);
        fields.release = modulatedValue(processor, reads.release);
        fields.curve = modulatedValue(processor, reads.curve);
        fields.velocity = modulatedValue(processor, reads.velocity);
    }
}

// Under bypass all nine sources are switched off. Their other fields keep the record's defaults,
// because readModulationSources is not called.
void disableModulationSources(TalvaneModulationParameters& record) noexcept
{
    record.lfo1Enabled = record.lfo2Enabled = record.lfo3Enabled = false;
    record.rnd1Enabled = record.rnd2Enabled = false;
    record.modEnv1Enabled = record.modEnv2Enabled = record.modEnv3Enabled = record.modEnv4Enabled = false;
}
} // namespace

// Tracks how many times each note is held, the sustain pedal, the mod wheel and channel and poly
// pressure. Aftertouch is the larger of channel pressure and the highest poly pressure. All
// pressure is cleared when the last held note ends with the pedal up, or when the pedal is lifted
// with no note held.
void TalvaneVeskAudioProcessor::updateMidiPerformanceSources(const juce::MidiBuffer& midi)
{
    const auto clearPressure = [this]
    {
        polyPressure.fill(0.0f);
        channelPressure = 0.0f;
    };
    const auto updateAftertouch = [this]
    {
        // Channel pressure 0.3 with one note's poly pressure at 0.7 gives an aftertouch of 0.7.
        float peakPressure = 0.0f;
        for (const float pressure : polyPressure)
            peakPressure = std::max(peakPressure, pressure);
        aftertouch = std::clamp(std::max(channelPressure, peakPressure), 0.0f, 1.0f);
    };

    for (const auto metadata : midi)
    {
        // Only short channel messages matter here; building a MidiMessage for SysEx would allocate.
        if (metadata.numBytes > 3)
            continue;
        const auto message = metadata.getMessage();

        if (message.isNoteOn())
        {
            // The same note can be stacked: two note-ons of note 60 need two note-offs before its
            // poly pressure resets.
            auto& count = heldNoteCounts[noteIndex(message.getNoteNumber())];
            count = std::min(count + 1, maxHeldNoteCount);
            totalHeldNotes = std::min(totalHeldNotes + 1, maxTotalHeldNotes);
        }
        else if (message.isNoteOff()) // also a note-on with velocity 0
        {
            const auto note = noteIndex(message.getNoteNumber());
            // A note-off with no matching note-on leaves the counts at zero but still clears that
            // note's poly pressure.
            if (heldNoteCounts[note] > 0)
            {
                --heldNoteCounts[note];
                totalHeldNotes = std::max(totalHeldNotes - 1, 0);
            }
            if (heldNoteCounts[note] == 0)
                polyPressure[note] = 0.0f;
            // While the pedal is down, pressure outlasts the notes and is cleared when the pedal
            // comes up.
            if (totalHeldNotes == 0 && !sustainPedalDown)
                clearPressure();
        }
        else if (message.isController())
        {
            const int value = std::clamp(message.getControllerValue(), 0, 127);
            switch (message.getControllerNumber())
            {
            case 1: // mod wheel
                modWheel = midiUnit(value);
                break;
            case 64: // sustain pedal
            {
                // 64…127 count as down and 0…63 as up.
                const bool down = value > 63;
                if (sustainPedalDown && !down && totalHeldNotes == 0)
                    clearPressure();
                sustainPedalDown = down;
                break;
            }
            case 120: // all sound off
                resetMidiPerformanceSources(false);
                break;
            case 121: // reset all controllers
            {
                // Resets the wheel and releases the pedal. Pressure is cleared only if releasing
                // the pedal left nothing sounding; held-note counts stay as they are.
                const bool wasDown = sustainPedalDown;
                modWheel = 0.0f;
                sustainPedalDown = false;
                if (wasDown && totalHeldNotes == 0)
                    clearPressure();
                break;
            }
            case 123: // all notes off
                // Forgets every held note and all poly pressure. Channel pressure survives while
                // the pedal is down and is cleared later when the pedal is released.
                heldNoteCounts.fill(0);
                totalHeldNotes = 0;
                polyPressure.fill(0.0f);
                if (!sustainPedalDown)
                    channelPressure = 0.0f;
                break;
            default:
                break;
            }
        }
        else if (message.isChannelPressure())
        {
            // Each pressure message updates aftertouch at once, so a later message in the same
            // buffer sees the new peak.
            channelPressure = midiUnit(message.getChannelPressureValue());
            updateAftertouch();
        }
        else if (message.isAftertouch())
        {
            polyPressure[noteIndex(message.getNoteNumber())] = midiUnit(message.getAfterTouchValue());
            updateAftertouch();
        }
    }

    // Recomputes once more after the buffer, so pressure cleared by note-offs or controllers,
    // which do not call updateAftertouch, reaches aftertouch.
    updateAftertouch();
}

// Order matters. MIDI sources are updated first so this block's wheel and aftertouch reach the
// slots. Bypass and host tempo are read before the sources, and tempo is read even under bypass.
// The engine runs next. Offsets are summed and clamped only after readModulationSources has used
// the previous block's values.
void TalvaneVeskAudioProcessor::updateModulationFrame(int numSamples, const juce::MidiBuffer& midi)
{
    updateMidiPerformanceSources(midi);

    TalvaneModulationParameters record; // the record's defaults
    record.modulationBypass = switchValue(*this, modulationBypassRead);
    readHostTempo(getPlayHead(), record);
    if (record.modulationBypass)
        disableModulationSources(record);
    else
        readModulationSources(*this, record);

    // The frame's LFO, random and envelope values become the source values that addMatrixSlots
    // reads.
    const auto frame = modulationEngine.processBlock(numSamples, record, midi);

    // Stored every block, bypassed or not, from the frame the engine just produced.
    lfoPhaseSnapshot.store({frame.lfoPhase, frame.randomValue});
    motionEnvelopeSnapshot.store({frame.envelopeValue, frame.envelopeStage, frame.envelopeProgress});

    // Cleared only after readModulationSources has read last block's offsets. Clearing earlier
    // would give the modulated source reads zero offsets. Under bypass every target stays at 0.
    modulationOffsets.fill(0.0f);
    if (!record.modulationBypass)
        addMatrixSlots(frame);

    // Published once per block, so the editor never catches an indicator half-way through.
    // Entry 0 ("Off") is never written.
    for (std::size_t t = 1; t < modulationOffsets.size(); ++t)
    {
        modulationOffsets[t] = std::clamp(modulationOffsets[t], -maximumOffset, maximumOffset);
        modulationLedAmounts[t].store(modulationOffsets[t], std::memory_order_relaxed);
    }
}

// sourceValues is indexed by the slot's source in MatrixSource order, with entry 0 ("Off") fixed
// at 0. Each active slot adds amount × source value × the target's depthScale, and slots on the
// same target sum. For example, LFO 1 at 0.8 with amount -0.5 on "Filter 1 Cutoff" (depthScale
// 0.34) adds -0.136.
void TalvaneVeskAudioProcessor::addMatrixSlots(const TalvaneModulationFrame& frame) noexcept
{
    const std::array<float, matrixSourceCount> sourceValues{
        0.0f,
        frame.lfoValue[0],
        frame.lfoValue[1],
        frame.lfoValue[2],
        frame.randomValue[0],
        frame.randomValue[1],
        frame.envelopeValue[0],
        frame.envelopeValue[1],
        frame.envelopeValue[2],
        frame.envelopeValue[3],
        modWheelScale * modWheel,
        aftertouchScale * aftertouch,
    };

    for (const auto& slot : slotReads)
    {
        const bool enabled = switchValue(*this, slot.enabled);
        // Source and target are clamped into their tables' ranges, so an out-of-range stored value
        // still indexes sourceValues and the descriptors.
        const int source = std::clamp(roundedValue(*this, slot.source), 0, matrixSourceCount - 1);
        const int target = std::clamp(roundedValue(*this, slot.target), 0, matrixTargetCount - 1);
        // A slot whose amount read has no parameter adds nothing.
        if (slot.amount.index < 0)
            continue;
        // A NaN amount passes std::clamp unchanged, so the isfinite test below is what rejects it.
        const float amount = std::clamp(rawValue(*this, slot.amount), -1.0f, 1.0f);
        // Source or target 0 is "Off", and a disabled slot adds nothing even if its amount is set.
        if (!std::isfinite(amount) || !enabled || source <= 0 || target <= 0 ||
            std::abs(amount) <= negligibleAmount)
            continue;

        const auto t = static_cast<std::size_t>(target);
        modulationOffsets[t] +=
            (amount * sourceValues[static_cast<std::size_t>(source)]) * matrixTargetDescriptors[t].depthScale;
    }
}
