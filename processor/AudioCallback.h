#pragma once

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneEngine.h"
#include "processor/ParameterReads.h"

#include <cstddef>

// The parts of the block callback that turn the parameter tree into the engines' records and
// decide what runs, kept apart from processBlock so that each can be checked on its own. All of
// them run on the audio thread: no lookups by ID, no allocation.
namespace audioCallback
{
// A sample beyond this magnitude (or one that is not finite) means the sound has run away.
inline constexpr float blowUpLimit = 8.0f;

// An effect whose mix is at most this contributes nothing audible.
inline constexpr float audibleMix = 0.0001f;

// One record field, the parameter that fills it and the fallback for a tree without it.
template <typename Record, typename Value> struct FieldRead
{
    const char* parameterID;
    Value Record::*field;
    parameterReads::ParameterRead read;
};

template <typename Entry> struct FieldTable
{
    const Entry* entries;
    std::size_t count;

    const Entry* begin() const noexcept { return entries; }
    const Entry* end() const noexcept { return entries + count; }
};

using VoiceFloatRead = FieldRead<TalvaneEngineParameters, float>;
using VoiceSwitchRead = FieldRead<TalvaneEngineParameters, bool>;
using VoiceChoiceRead = FieldRead<TalvaneEngineParameters, int>;
using FxFloatRead = FieldRead<PelliskFxParameters, float>;
using FxSwitchRead = FieldRead<PelliskFxParameters, bool>;
using FxChoiceRead = FieldRead<PelliskFxParameters, int>;

// The voice record's fields: every one a modulated read; switches and choices then take the
// switch and choice rules.
FieldTable<VoiceFloatRead> voiceFloatReads() noexcept;
FieldTable<VoiceSwitchRead> voiceSwitchReads() noexcept;
FieldTable<VoiceChoiceRead> voiceChoiceReads() noexcept;

// The effects record's fields: the mixes and amounts are modulated reads, the switches and the
// two type choices raw reads, out of the matrix's reach.
FieldTable<FxFloatRead> fxFloatReads() noexcept;
FieldTable<FxSwitchRead> fxSwitchReads() noexcept;
FieldTable<FxChoiceRead> fxChoiceReads() noexcept;

// The voice record as the parameters give it, before the macro stage.
TalvaneEngineParameters readVoiceParameters(const TalvaneVeskAudioProcessor& processor) noexcept;

// How hard the two width effects push the voice's own width (0 when neither is switched on).
float widthDrive(const TalvaneVeskAudioProcessor& processor) noexcept;

// Derives the section fields from the main controls, in place.
void applyMacroStage(TalvaneEngineParameters& record, float widthDrive) noexcept;

// The linear gain of the output control; the voice applies it ahead of its output saturation.
float outputGain(const TalvaneVeskAudioProcessor& processor) noexcept;

int performanceMode(const TalvaneVeskAudioProcessor& processor) noexcept;

// The whole voice record of one block: read, macro stage and output gain.
TalvaneEngineParameters makeVoiceParameters(const TalvaneVeskAudioProcessor& processor) noexcept;

PelliskFxParameters makeFxParameters(const TalvaneVeskAudioProcessor& processor,
                                     int performanceMode) noexcept;

// True when an enabled effect has a mix that can be heard; a ringing tail is asked separately.
bool anyEffectAudible(const PelliskFxParameters& fx) noexcept;

// The weight of the dry low band under the effects: more for the effects that smear the low end.
float dryLowWeight(const PelliskFxParameters& fx) noexcept;

// The one-pole step of the low-end restore's 145 Hz corner.
float lowRestoreCoefficient(double sampleRate) noexcept;

// Fast rise, slow fall, from the block's peak.
float nextOutputActivity(float previous, float peak) noexcept;
} // namespace audioCallback
