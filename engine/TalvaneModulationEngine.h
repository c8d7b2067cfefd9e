#pragma once

#include "engine/OnePoleGroups.h"

#include <array>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>

// Per-block parameter record of the modulation engine. The processor fills it afresh each block
// from these defaults; every field bears the name of the parameter that fills it, except
// lfo3Sync (LFO 3 has no sync control), hostBpm and hostBpmValid.
struct TalvaneModulationParameters
{
    bool lfo1Enabled = true;
    float lfo1Rate = 0.1f;
    float lfo1Depth = 0.0f;
    float lfo1Phase = 0.0f;
    float lfo1Smooth = 0.0f;
    float lfo1Bend = 0.5f;
    float lfo1Bias = 0.5f;
    int lfo1Shape = 0;
    int lfo1Sync = 0;

    bool lfo2Enabled = true;
    float lfo2Rate = 0.1f;
    float lfo2Depth = 0.0f;
    float lfo2Phase = 0.0f;
    float lfo2Smooth = 0.0f;
    float lfo2Bend = 0.5f;
    float lfo2Bias = 0.5f;
    int lfo2Shape = 0;
    int lfo2Sync = 0;

    bool lfo3Enabled = true;
    float lfo3Rate = 0.1f;
    float lfo3Depth = 0.0f;
    float lfo3Phase = 0.0f;
    float lfo3Smooth = 0.0f;
    float lfo3Bend = 0.5f;
    float lfo3Bias = 0.5f;
    int lfo3Shape = 0;
    int lfo3Sync = 0;

    bool rnd1Enabled = true;
    float rnd1Rate = 0.1f;
    float rnd1Depth = 0.0f;
    float rnd1Smooth = 0.5f;
    float rnd1Bias = 0.5f;

    bool rnd2Enabled = true;
    float rnd2Rate = 0.1f;
    float rnd2Depth = 0.0f;
    float rnd2Smooth = 0.5f;
    float rnd2Bias = 0.5f;

    bool modEnv1Enabled = true;
    float modEnv1Attack = 0.08f;
    float modEnv1Decay = 0.45f;
    float modEnv1Sustain = 0.65f;
    float modEnv1Release = 1.8f;
    float modEnv1Curve = 0.5f;
    float modEnv1Velocity = 0.35f;

    bool modEnv2Enabled = true;
    float modEnv2Attack = 0.08f;
    float modEnv2Decay = 0.45f;
    float modEnv2Sustain = 0.65f;
    float modEnv2Release = 1.8f;
    float modEnv2Curve = 0.5f;
    float modEnv2Velocity = 0.35f;

    bool modEnv3Enabled = true;
    float modEnv3Attack = 0.08f;
    float modEnv3Decay = 0.45f;
    float modEnv3Sustain = 0.65f;
    float modEnv3Release = 1.8f;
    float modEnv3Curve = 0.5f;
    float modEnv3Velocity = 0.35f;

    bool modEnv4Enabled = true;
    float modEnv4Attack = 0.08f;
    float modEnv4Decay = 0.45f;
    float modEnv4Sustain = 0.65f;
    float modEnv4Release = 1.8f;
    float modEnv4Curve = 0.5f;
    float modEnv4Velocity = 0.35f;

    double hostBpm = 120.0;
    bool hostBpmValid = false;
    bool modulationBypass = false;
};

// Each source's state at the end of one block.
struct TalvaneModulationFrame
{
    std::array<float, 3> lfoValue{};         // -1..1, 0 when disabled
    std::array<float, 3> lfoPhase{};         // cycles 0..1, without the phase offset
    std::array<float, 2> randomValue{};      // -1..1, 0 when disabled
    std::array<float, 4> envelopeValue{};    // 0..1
    std::array<int, 4> envelopeStage{};      // 0 idle, 1 attack, 2 decay, 3 sustain, 4 release
    std::array<float, 4> envelopeProgress{}; // 0..1 within the stage
};

// The modulation sources of the matrix: three LFOs (two of them tempo-synced on request), two
// smooth random sources and four motion envelopes driven by the block's MIDI. Audio thread only;
// it allocates nothing and keeps only signal state.
class TalvaneModulationEngine
{
public:
    static constexpr int numLfos = 3;
    static constexpr int numRandomSources = 2;
    static constexpr int numEnvelopes = 4;

    // Motion-envelope stages as the frame reports them.
    static constexpr int stageIdle = 0;
    static constexpr int stageAttack = 1;
    static constexpr int stageDecay = 2;
    static constexpr int stageSustain = 3;
    static constexpr int stageRelease = 4;

    TalvaneModulationEngine() = default;

    void prepare(double sampleRate);
    void reset();
    TalvaneModulationFrame processBlock(int numSamples, const TalvaneModulationParameters& p,
                                        const juce::MidiBuffer& midi);

private:
    struct LfoState
    {
        double phase = 0.0;
        float smoothed = 0.0f;
    };

    struct RandomState
    {
        double phase = 0.0;
        float value = 0.0f;
        float target = 0.0f;
        std::uint32_t generatorState = 0x9E3779B9u;
    };

    struct EnvelopeState
    {
        float level = 0.0f;
        float velocity = 1.0f;
        float releaseLevel = 0.0f;
        int stage = stageIdle;
    };

    // Per-block settings, computed once so that the per-sample loop only adds and multiplies.
    struct LfoSettings
    {
        bool enabled = false;
        double increment = 0.0;
        float depth = 0.0f;
        float phaseOffset = 0.0f;
        float bend = 0.5f;
        float bias = 0.5f;
        int shape = 0;
        talvane::OnePoleGroups smoothing{1.0f};
    };

    struct RandomSettings
    {
        bool enabled = false;
        double increment = 0.0;
        float depth = 0.0f;
        float biasOffset = 0.0f;
        talvane::OnePoleGroups smoothing{1.0f};
    };

    struct EnvelopeSettings
    {
        bool enabled = false;
        float sustain = 0.0f;
        float attackStep = 1.0f;
        float decayStep = 1.0f;
        float releaseFactor = 0.0f;
        float curve = 0.5f;
        float velocitySensitivity = 0.0f;
    };

    struct BlockSettings
    {
        std::array<LfoSettings, numLfos> lfos;
        std::array<RandomSettings, numRandomSources> randoms;
        std::array<EnvelopeSettings, numEnvelopes> envelopes;
        std::array<bool, numEnvelopes> envelopeEnabled{};
    };

    // The LFOs and random sources run in pieces of this many samples: their serial phases first,
    // then the LFO waveforms four samples at a time, then all their smoothing one-poles together.
    static constexpr int runLength = 64;
    static constexpr size_t smoothedChains = numLfos + numRandomSources;

    // One piece's inputs to the smoothing one-poles (LFOs first, then random sources), their
    // one-poles (none for a disabled source) and their values.
    struct SmoothingRun
    {
        std::array<std::array<float, runLength>, smoothedChains> inputs{};
        std::array<const talvane::OnePoleGroups*, smoothedChains> smoothers{};
        std::array<float, smoothedChains> values{};
    };

    void prepareBlockSettings(const TalvaneModulationParameters& p, BlockSettings& settings);
    void renderStretch(int numSamples, const BlockSettings& settings);
    static void renderLfoRun(LfoState& state, const LfoSettings& s, int length, SmoothingRun& run,
                             size_t chain);
    static void renderRandomRun(RandomState& state, const RandomSettings& s, int length, SmoothingRun& run,
                                size_t chain);
    static void smooth(SmoothingRun& run, int length);
    static void advanceEnvelope(EnvelopeState& state, const EnvelopeSettings& s, int numSamples);
    void writeEnvelopeFrame(const BlockSettings& settings);

    static float renderLfoShape(float phase, int shape);
    static float shapeBipolar(float value, float bend, float bias);
    static float nextRandomBipolar(std::uint32_t& state);
    static float shapeEnvelopeValue(float level, float curve);

    void handleMidiMessage(const juce::MidiMessage& message, const std::array<bool, numEnvelopes>& enabled);
    void beginEnvelopeRelease(const std::array<bool, numEnvelopes>& enabled);
    void forceStopEnvelopes();

    double sampleRate = 44100.0;
    std::array<LfoState, numLfos> lfoStates{};
    std::array<RandomState, numRandomSources> randomStates{};
    std::array<EnvelopeState, numEnvelopes> envelopeStates{};
    std::array<int, 128> noteCounts{};
    int heldNoteTotal = 0;
    bool sustainPedalDown = false;
    TalvaneModulationFrame frame;
};
