#pragma once

#include <cstddef>
#include <string_view>

// The parameters that hosts see, automate and store but that change nothing that is heard: both
// the in-process and the host-side callback tests automate them and expect identical output. The
// first legacyParametersCarriedByPresets of them travel with presets; the others only with hosts
// and host states.
inline constexpr std::size_t legacyParametersCarriedByPresets = 14;
inline constexpr const char* legacyParameters[] = {
    // Carried by presets.
    "waveType", "osc2WaveType", "osc2Coarse", "oscMix", "unisonVoices", "unisonSpread", "cutoff", "resonance",
    "filterDrive", "engine1Mode", "engine2Mode", "engine3Mode", "glideTime", "osc1Coarse",
    // Host and host state only.
    "osc1Fine", "osc2Fine", "gain", "whiteNoiseMix", "pinkNoiseMix", "noiseColor", "noiseFilterCutoff",
    "attack", "decay", "sustain", "release", "velocityToAmp", "velocityToFilter", "filterEnvAmount",
    "filterKeyTrack", "env2Attack", "env2Decay", "env2Sustain", "env2Release", "env3Attack", "env3Decay",
    "env3Sustain", "env3Release", "engine1Mix", "engine2Mix", "engine3Mix", "legacyFilter1Mode",
    "legacyFilter2Mode", "filter3Mode", "cpuSaver", "filterBypass", "softClipEnabled", "pulseWidth",
    "pwmEnabled", "unisonPhaseWidth", "unisonRandomPhaseEnabled", "filterMode", "filterModel", "filterSlope",
    "auraCharacter", "auraAmount", "auraMorph", "auraRate", "harmonicGlowAmount", "harmonicTilt",
    "airTextureAmount", "airTextureColor", "env2Amount", "env2Rate", "env3Amount", "env3Rate",
    "voiceVariation"};

// The parameters that no preset writes: the performance mode, the modulation bypass and the legacy
// parameters that travel only with hosts and host states.
inline bool isOutsidePresets(std::string_view id)
{
    if (id == "modulationBypass" || id == "performanceMode")
        return true;
    for (std::size_t i = legacyParametersCarriedByPresets; i < std::size(legacyParameters); ++i)
        if (id == legacyParameters[i])
            return true;
    return false;
}
