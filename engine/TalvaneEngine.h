#pragma once

#include "engine/FastMath.h"
#include "engine/OnePoleGroups.h"
#include "engine/TalvaneTypes.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>

// One telemetry slot describing the state of a voice for the editor's displays.
struct EnvelopeTelemetryVoice
{
    bool active = false;
    bool gate = false;
    bool releasing = false;
    int note = -1;
    float secondsSinceStart = 0.0f;
    float secondsSinceRelease = 0.0f;
    float amp = 0.0f;
    float punch = 0.0f;
    float body = 0.0f;
    float growl = 0.0f;
    float filter = 0.0f;
    float velocity = 0.0f;
    float motionValue = 0.0f;
};

// Per-block parameter record of the voice engine. The processor starts every block from
// these defaults and overwrites the fields it fills; each field is named after the parameter
// that fills it (outputGain is the linear gain of the output control). Several fields are
// carried for the processor's sake and do not affect the voice.
struct TalvaneEngineParameters
{
    float mainGesture = 0.0f;
    float mainVeskCore = 0.5f;
    float mainField = 0.0f;
    float mainDynamics = 0.5f;
    float mainDensity = 0.5f;
    float mainSpread = 0.5f;
    float mainTension = 0.5f;
    float mainBrightness = 0.5f;
    float mainAir = 0.5f;
    float mainAttack = 0.28f;
    float mainRelease = 0.62f;
    float bassCoreSize = 0.0f;
    float bassLowCore = 0.75f;
    float bassMidCore = 0.35f;
    float bassHighCore = 0.1f;
    float bassRegisterSpread = 0.0f;
    float bassOctaveDistribution = -0.35f;
    float bassTimingDivergence = 0.0f;
    float bassAttackVariation = 0.0f;
    float bassToneVariation = 0.0f;
    float bassPhaseLife = 0.0f;
    float bassResonanceVariation = 0.0f;
    float bassControlledDetune = 0.5f;
    float upperSectionWidth = 0.0f;
    float upperPlayerSpread = 0.0f;
    float monoCenterWeight = 1.0f;
    float bassNearFarBalance = 0.5f;
    float upperStereoDepth = 0.0f;
    float bassPositionRandomness = 0.0f;
    float bassCohesion = 1.0f;
    float bassFoundationMix = 0.85f;
    float bassResonanceMix = 0.32f;
    float bassAirMix = 0.05f;
    float bassSectionMotion = 0.0f;
    float bassSectionWeight = 0.6f;
    float subWeight = 0.5f;
    float subMotion = 0.0f;
    float gestureContactPosition = 0.5f;
    float gestureRosin = 0.35f;
    float gestureFriction = 0.2f;
    float edgeNoise = 0.0f;
    float gestureAttackTransient = 0.35f;
    float gestureBloomTime = 0.45f;
    float gestureSwellDepth = 0.0f;
    float gestureTremoloRate = 0.5f;
    float gestureTremoloDepth = 0.0f;
    float gesturePulseShape = 0.5f;
    float gestureScrape = 0.0f;
    float gestureHarmonicExcitation = 0.5f;
    float gestureEdge = 0.5f;
    float gestureGrain = 0.0f;
    float gestureBodySend = 0.5f;
    float gestureDamping = 0.5f;
    float gestureRetrigger = 0.5f;
    float gestureHumanize = 0.0f;
    float gestureWeight = 0.5f;
    float gestureWidth = 0.0f;
    float gestureMotion = 0.0f;
    float gestureVelocity = 0.5f;
    float shapeFundamental = 0.5f;
    float shapeEvenHarmonics = 0.5f;
    float shapeOddHarmonics = 0.5f;
    float shapeSpectralTilt = 0.5f;
    float shapeInharmonicity = 0.0f;
    float shapeHarmonicFocus = 0.5f;
    float shapeLowBody = 0.5f;
    float shapeMidBody = 0.5f;
    float shapeHighBody = 0.5f;
    float shapeBodyWeight = 0.5f;
    float shapeCavity = 0.0f;
    float shapeBodyDensity = 0.5f;
    float shapeWood = 0.0f;
    float shapeGlass = 0.0f;
    float shapeMetal = 0.0f;
    float shapeCrystal = 0.0f;
    float shapeGrain = 0.0f;
    float shapeEdge = 0.5f;
    float shapeAirLayer = 0.5f;
    float shapeShimmer = 0.0f;
    float shapeBreath = 0.0f;
    float shapeFrost = 0.0f;
    float shapeDamping = 0.5f;
    float shapeDrive = 0.0f;
    float envAmpDecay = 0.0f;
    float envAmpSustain = 1.0f;
    float envAmpCurve = 0.5f;
    float envAmpVelocity = 0.5f;
    float envGestureAttack = 0.08f;
    float envGestureDecay = 0.22f;
    float envGestureSustain = 0.72f;
    float envGestureRelease = 0.3f;
    float envGestureAmount = 0.0f;
    float envGestureVelocity = 0.5f;
    float envBodyAttack = 0.18f;
    float envBodyDecay = 0.38f;
    float envBodySustain = 0.78f;
    float envBodyRelease = 0.58f;
    float envBodyAmount = 0.0f;
    float envBodyVelocity = 0.5f;
    float envSpectralAttack = 0.1f;
    float envSpectralDecay = 0.3f;
    float envSpectralSustain = 0.68f;
    float envSpectralRelease = 0.42f;
    float envSpectralAmount = 0.0f;
    float envSpectralVelocity = 0.5f;
    bool filter1Enabled = false;
    bool filter2Enabled = false;
    int filterRouting = 0;
    int filter1Model = 0;
    int filter1Mode = 0;
    int filter1Slope = 0;
    float filter1Cutoff = 10000.0f;
    float filter1Resonance = 0.12f;
    float filter1Drive = 0.05f;
    float filter1KeyTrack = 0.25f;
    float filter1EnvAmount = 0.0f;
    float filter1Velocity = 0.2f;
    int filter2Model = 0;
    int filter2Mode = 0;
    int filter2Slope = 0;
    float filter2Cutoff = 6500.0f;
    float filter2Resonance = 0.08f;
    float filter2Drive = 0.0f;
    float filter2KeyTrack = 0.15f;
    float filter2EnvAmount = 0.0f;
    float filterBalance = 0.35f;
    float filterEnvAttack = 0.05f;
    float filterEnvDecay = 0.6f;
    float filterEnvSustain = 0.72f;
    float filterEnvRelease = 2.0f;
    float filterEnvCurve = 0.5f;
    float filterEnvVelocity = 0.25f;
    float filterFormantShift = 0.0f;
    float filterAirDamping = 0.0f;
    float filterLowFocus = 0.0f;
    float filterHarmonicTracking = 0.0f;
    float filterStereo = 0.0f;
    float filterMotion = 0.0f;
    float outputGain = 1.0f;
    int performanceMode = 1;
};

// The monophonic bass voice engine: a held-note stack with last-note priority, legato and
// glide, five envelopes, the oscillators and the two filter sections of one voice.
// Everything runs on the audio thread except getEnvelopeTelemetrySnapshot.
class TalvaneEngine
{
public:
    static constexpr int telemetrySlotCount = 24;
    using EnvelopeTelemetrySnapshot = std::array<EnvelopeTelemetryVoice, telemetrySlotCount>;

    // The voice renders in runs of at most this many samples, each stage over the whole run, so
    // that the stages without feedback run on vector instructions.
    static constexpr int chunkSize = 64;
    using ChunkArray = std::array<float, chunkSize>;

    struct StereoSample
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    // Linear attack/decay/sustain/release envelope, advanced once per sample.
    struct BassEnvelope
    {
        enum Stage : int
        {
            idle = 0,
            attacking = 1,
            decaying = 2,
            sustaining = 3,
            releasing = 4
        };

        // The per-sample steps of one set of segment times, worked out once per block so the
        // divisions are not repeated every sample.
        struct Segments
        {
            float attackStep = 0.0f;
            float decayStep = 0.0f;
            float sustainLevel = 0.0f;
            float releaseSamples = 0.0f;

            static Segments make(float attackSeconds, float decaySeconds, float sustainLevel,
                                 float releaseSeconds, float sampleRate) noexcept;
        };

        int stage = idle;
        float level = 0.0f;
        float releaseLevel = 0.0f;

        void trigger(bool fromZero) noexcept;
        void release() noexcept;
        void reset() noexcept;
        float advance(float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds,
                      float sampleRate) noexcept;
        float advance(const Segments& segments) noexcept;
    };

    // Topology-preserving-transform state-variable filter (two integrators).
    struct Svf
    {
        struct Coefficients
        {
            float k = 2.0f;
            float a1 = 1.0f;
            float a2 = 0.0f;
            float a3 = 0.0f;

            static Coefficients make(float cutoffHz, float resonance, float sampleRate) noexcept;
        };

        float low = 0.0f;
        float band = 0.0f;

        void reset() noexcept
        {
            low = 0.0f;
            band = 0.0f;
        }
        float process(float input, float cutoffHz, float resonance, int mode, float sampleRate) noexcept;
        // g = tan(pi f / rate) of the frequency warp, for one sample or four.
        template <typename T> static T warpGain(T cutoffHz, float sampleRate) noexcept;
        // The same as the sine and cosine it is the ratio of, four at a time.
        static talvane::fastmath::Ratio<talvane::simd::Float4> warpRatio(talvane::simd::Float4 cutoffHz,
                                                                         float sampleRate) noexcept;
        float process(float input, const Coefficients& coefficients, int mode) noexcept;
    };

    // The held notes in press order, newest last; each note at most once. Fixed capacity, so
    // holding notes never allocates.
    class HeldNoteStack
    {
    public:
        static constexpr int capacity = 128;

        void pressed(int note) noexcept; // moves (or adds) the note to the newest position
        void remove(int note) noexcept;
        void clear() noexcept { count = 0; }
        bool empty() const noexcept { return count == 0; }
        int size() const noexcept { return count; }
        int newest() const noexcept { return notes[static_cast<size_t>(count - 1)]; }
        int operator[](int index) const noexcept { return notes[static_cast<size_t>(index)]; }

    private:
        std::array<int, capacity> notes{};
        int count = 0;
    };

    // The voice's noise source: x = frac(16807 x + 0.31337), seeded with 0.12345. The state is
    // carried exactly as a 64-bit binary fraction; carried in single precision the recurrence
    // falls into a cycle of a few dozen samples (a tone, not noise). Here its period is 2^62.
    class NoiseSource
    {
    public:
        void reset() noexcept { state = seed; }

        // Advances and returns the new value in [0, 1).
        float next() noexcept
        {
            // frac(16807 x + c) on a 64-bit binary fraction: the wrap-around is the frac.
            state = state * multiplier + increment;
            return value();
        }

        float value() const noexcept { return valueOf(state); }

        // Advances count times, each new value mapped to 2 x - 1.
        void fillBipolar(float* values, int count) noexcept
        {
            // Each state of a group of four comes straight from the state before the group, so the
            // four multiplications do not wait on one another.
            int i = 0;
            for (; i + 4 <= count; i += 4)
            {
                const std::uint64_t from = state;
                for (int k = 0; k < 4; ++k)
                    values[i + k] = 2.0f * valueOf(from * jumps[k].multiplier + jumps[k].increment) - 1.0f;
                state = from * jumps[3].multiplier + jumps[3].increment;
            }
            for (; i < count; ++i)
                values[i] = 2.0f * next() - 1.0f;
        }

    private:
        static constexpr std::uint64_t seed = 0x1f9a6b50b0f27bb3ull; // 0.12345 * 2^64
        static constexpr std::uint64_t multiplier = 16807u;
        // Odd, so that with the multiplier 16807 the top bits cycle only every 2^62 samples.
        static constexpr std::uint64_t increment = 0x5039042d8c2a454full; // 0.31337 * 2^64

        // k + 1 steps at once: x -> m^(k+1) x + (m^k + ... + m + 1) c, all modulo 2^64.
        struct Jump
        {
            std::uint64_t multiplier;
            std::uint64_t increment;
        };
        static constexpr std::array<Jump, 4> jumps{{
            {multiplier, increment},
            {multiplier * multiplier, multiplier* increment + increment},
            {multiplier * multiplier * multiplier, (multiplier * multiplier + multiplier + 1u) * increment},
            {multiplier * multiplier * multiplier * multiplier,
             (multiplier * multiplier * multiplier + multiplier * multiplier + multiplier + 1u) * increment},
        }};

        static float valueOf(std::uint64_t state) noexcept
        {
            // The top 24 bits, exactly representable: the value stays in [0, 1).
            return static_cast<float>(state >> 40) * 0x1.0p-24f;
        }

        std::uint64_t state = seed;
    };

    struct Voice
    {
        bool active = false;
        bool gate = false;
        int note = -1;
        float velocity = 1.0f;
        float targetVelocity = 1.0f;
        float frequency = 55.0f;
        float targetFrequency = 55.0f;
        float secondsSinceStart = 0.0f;
        float secondsSinceRelease = 0.0f;
        float motionPhase = 0.0f;
        float motionValue = 0.0f;
        float subPhase = 0.0f;
        float mainPhase = 0.0f;
        float detunePhase = 0.19f;
        NoiseSource noiseState;
        BassEnvelope ampEnvelope;
        BassEnvelope punchEnvelope;
        BassEnvelope bodyEnvelope;
        BassEnvelope growlEnvelope;
        BassEnvelope filterEnvelope;
        std::array<Svf, 8> filterStates{};
        std::array<float, 2> dcState{};
        std::array<float, 2> lastOutput{};
        // The output stage's one-poles (DC blocker left and right, smoothing left and right) run
        // in groups of four samples counted from where the last group ended, whatever the runs:
        // how far the current group has come, its one-poles' states before it, and c x of its
        // samples so far.
        int outputGroupPosition = 0;
        std::array<float, 4> outputGroupStart{};
        std::array<std::array<float, 4>, 4> outputGroupInputs{};
        float voiceGain = 0.0f;
        float gainTarget = 0.0f;

        void reset() noexcept;
        void start(int newNote, float newVelocity, const TalvaneEngineParameters& p, double sampleRate,
                   bool legato) noexcept;
        void noteOff() noexcept;
    };

    // The macro profile rows and the section values that the block's record selects. They
    // depend on the record alone, so they are worked out once per block.
    struct SectionValues
    {
        int depthRow = 0; // also the sub-oscillator waveform
        int forceRow = 0;
        int coreIndex = 0; // mainVeskCore rounded; cores 4 and 5 switch on their own extras
        int coreRow = 0;
        std::array<float, 8> depthProfile{}; // D0..D7
        std::array<float, 9> forceProfile{}; // F0..F8; F0 is the third-oscillator waveform
        std::array<float, 12> coreProfile{}; // C0..C11; C0 is the main-oscillator waveform
        float fieldPos = 0.0f;

        float dynamics = 0.0f;
        float density = 0.0f;
        float spread = 0.0f;
        float tension = 0.0f;
        float bright = 0.0f;
        float air = 0.0f;
        float sub = 0.0f;
        float friction = 0.0f;
        float scrape = 0.0f;
        float bodySend = 0.0f;
        float damping = 0.0f;
        float width = 0.0f;
        float humanize = 0.0f;
        float weight = 0.0f;
        float motion = 0.0f;
        float gestureVelocity = 0.0f;
        float retrigger = 0.0f;
        float contact = 0.0f;
        float subMotion = 0.0f;
        float swell = 0.0f;
        float rosin = 0.0f;
        float tremoloRate = 0.0f;
        float attackTransient = 0.0f;
        float tremoloDepth = 0.0f;
        float excite = 0.0f;
        float edge = 0.0f;
        float grain = 0.0f;
        float evenHarmonics = 0.0f;
        float oddHarmonics = 0.0f;
        float lowBody = 0.0f;
        float bodyWeight = 0.0f;
    };

    // tanh(g x) / tanh(g) with g = 1 + 8 drive, the gain worked out once for a fixed drive.
    struct SoftClipper
    {
        float gain = 1.0f;
        float tanhGain = 0.7615942f;

        static SoftClipper make(float drive) noexcept;
        float operator()(float x) const noexcept
        {
            return tanhGain <= 0.000001f ? x : talvane::fastmath::tanh(gain * x) / tanhGain;
        }
    };

    // What the voice hands its filter sections for one sample.
    struct FilterSampleInputs
    {
        float velocity = 1.0f;       // smoothed velocity clamped to [0.05, 1]
        float filterEnvOut = 0.0f;   // filter envelope level with its velocity scaling
        float ampShapedUpper = 0.0f; // shaped amplitude times the upper signal, for the split side
        float motionPhase = 0.0f;    // the voice's motion oscillator, in cycles
        float motionSine = 0.0f;     // sin(2 pi motionPhase)
        int note = 0;
    };

    // The same for a run of samples (at most chunkSize), one value per sample.
    struct FilterChunkInputs
    {
        const float* velocity = nullptr;
        const float* filterEnvOut = nullptr;
        const float* ampShapedUpper = nullptr;
        const float* motionPhase = nullptr;
        const float* motionSine = nullptr;
        int note = 0;
    };

    // The voice's two filter sections: three models, 12 or 24 dB, serial, parallel or
    // mid/side split routing. set() takes the block's record; process() runs one stereo sample,
    // or a run of them in place, through the enabled sections, keeping all signal state in the
    // voice's eight Svf states.
    class FilterSection
    {
    public:
        void set(const TalvaneEngineParameters& p, float darkness, float sampleRate) noexcept;
        bool isEnabled() const noexcept { return sections[0].enabled || sections[1].enabled; }
        StereoSample process(StereoSample input, const FilterSampleInputs& in,
                             std::array<Svf, 8>& states) noexcept;
        void process(float* left, float* right, int numSamples, const FilterChunkInputs& in,
                     std::array<Svf, 8>& states) noexcept;

    private:
        enum Side : int
        {
            leftSide = 0, // stereo sign -1
            rightSide,    // stereo sign +1
            midSide,      // stereo sign 0 (the split routing's mid signal)
            sideCount
        };

        struct Section
        {
            bool enabled = false;
            int mode = 0;
            int model = 0;
            bool twoStages = false;
            bool blend = false;
            float cutoff = 1000.0f;
            float cutoffFactor = 1.0f;
            float resonance = 0.0f;
            float keyTracking = 0.0f;
            float envelopeAmount = 0.0f;
            float velocityDepth = 0.0f;
            SoftClipper preDrive;
            SoftClipper postDrive;
            float rippleDepth = 0.0f;
            float rippleFrequency = 3.0f;

            // Note-dependent cutoff factors, kept until the note changes.
            int cachedNote = -1;
            float keyMultiplier = 1.0f;
            float harmonicMultiplier = 1.0f;

            // Each sample's cutoff before the stereo offset and the model's factor.
            ChunkArray sampleCutoff{};
        };

        // One channel through one section: its input, where its output goes, the side that sets
        // its stereo offset, and its two stages.
        struct Channel
        {
            const float* input;
            float* output;
            Side side;
            Svf* stageA;
            Svf* stageB;
        };

        void computeCentreCutoffs(Section& section, int numSamples, const FilterChunkInputs& in) noexcept;
        void processStage(Section& section, const Channel* channels, int channelCount, int numSamples,
                          const FilterChunkInputs& in) noexcept;

        // A stage's coefficients and input for the two channels, sample by sample, the channels
        // side by side; the input's place takes the output.
        using PairArray = std::array<float, 2 * chunkSize>;
        struct StagePairs
        {
            PairArray a1, a2, a3, input;
        };
        StagePairs stagePairs{};
        // Outputs of the first section where the routing needs both at once.
        ChunkArray firstLeft{}, firstRight{}, secondLeft{}, secondRight{};

        std::array<Section, 2> sections{};
        int routing = 0;
        float balance = 0.0f;
        float splitSideGain = 0.0f;
        float lowFocus = 0.0f;
        float lowFocusMultiplier = 1.0f;
        std::array<float, sideCount> stereoMultiplier{1.0f, 1.0f, 1.0f};
        float motionDepth = 0.0f;
        float motionQ = 0.42f;
        float formantMultiplier = 1.0f;
        float harmonicTracking = 0.0f;
        float airDampingMultiplier = 1.0f;
        float darknessMultiplier = 1.0f;
        float maxCutoff = 0.43f * 44100.0f;
        float sampleRate = 44100.0f;
    };

    TalvaneEngine() = default;

    void prepare(double newSampleRate, int maximumBlockSize, int newNumOutputChannels);
    void reset() noexcept;
    void process(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                 const TalvaneEngineParameters& p) noexcept;

    // Safe to call from another thread while a block renders: every value is read whole,
    // although a slot may mix values of two consecutive blocks.
    EnvelopeTelemetrySnapshot getEnvelopeTelemetrySnapshot() const noexcept;

    // Read-only views of the engine state, for diagnostics and tests.
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumOutputChannels() const noexcept { return numOutputChannels; }
    const Voice& getVoice() const noexcept { return voice; }
    const HeldNoteStack& getHeldNotes() const noexcept { return heldNotes; }
    int getNoteOnCount(int note) const noexcept;
    bool isSustainPedalDown() const noexcept { return sustainPedalDown; }

    static float safe01(float x) noexcept;
    static float safeBipolar(float x) noexcept;
    static float mapTime(float x, float minSeconds, float maxSeconds) noexcept;
    static float midiNoteToHz(int note) noexcept;
    static int quantiseSevenPosition(float x) noexcept;
    static float softClip(float x, float drive) noexcept;
    static float phaseToSine(float phase) noexcept;
    static float phaseToTriangle(float phase) noexcept;
    static float phaseToSaw(float phase) noexcept;
    static float pulseWave(float phase, float width) noexcept;
    static float fold(float x, float amount) noexcept;
    static float makeSubWave(float phase, int type, float shape, float drive) noexcept;
    static float makeBassWave(float phase, int type, float shape, float bright, float grit) noexcept;
    static SectionValues computeSectionValues(const TalvaneEngineParameters& p) noexcept;

private:
    // Telemetry slot 0 as relaxed atomics: a reader on another thread never sees a torn value.
    struct PublishedVoice
    {
        std::atomic<bool> active{false};
        std::atomic<bool> gate{false};
        std::atomic<bool> releasing{false};
        std::atomic<int> note{-1};
        std::atomic<float> secondsSinceStart{0.0f};
        std::atomic<float> secondsSinceRelease{0.0f};
        std::atomic<float> amp{0.0f};
        std::atomic<float> punch{0.0f};
        std::atomic<float> body{0.0f};
        std::atomic<float> growl{0.0f};
        std::atomic<float> filter{0.0f};
        std::atomic<float> velocity{0.0f};
        std::atomic<float> motionValue{0.0f};

        void store(const EnvelopeTelemetryVoice& slot) noexcept;
        EnvelopeTelemetryVoice load() const noexcept;
    };

    // What the voice needs that depends only on the block's record and the sample rate.
    struct BlockValues
    {
        SectionValues section;
        BassEnvelope::Segments ampSegments;
        BassEnvelope::Segments punchSegments;
        BassEnvelope::Segments bodySegments;
        BassEnvelope::Segments growlSegments;
        BassEnvelope::Segments filterSegments;
        float secondsPerSample = 0.0f;
        float velocitySmoothing = 0.0f;
        float glideSmoothing = 0.0f;
        float fadeGainSmoothing = 0.0f;
        float fadeOutputSmoothing = 0.0f;

        // Envelope outputs
        float ampCurveExponent = 1.0f;
        float punchAmount = 0.0f;
        float punchVelocity = 0.0f;
        float bodyDepth = 0.0f;
        float bodyVelocity = 0.0f;
        float growlAmount = 0.0f;
        float growlVelocity = 0.0f;
        float filterEnvVelocity = 0.0f;

        // Motion oscillator and tremolo
        float motionIncrement = 0.0f;
        float tremoloAFactor = 0.0f;
        float tremoloBFactor = 0.0f;

        // Oscillators
        float maxOscillatorHz = 0.0f;
        bool subOctaveDown = false;
        float detuneOffsetHz = 0.0f;
        float phaseShift = 0.0f;
        float pulseWidth = 0.0f;
        float thirdPhaseOffset = 0.0f;
        int mainWaveform = 0;
        int thirdWaveform = 0;

        // Partials, folding and mix
        float harm3 = 0.0f;
        float harm2 = 0.0f;
        float harm5 = 0.0f;
        float foldGain = 1.0f;
        float upperMultiplier = 6.0f;
        float upperMotionCycles = 0.0f;
        float mixUpper = 0.0f;
        float mixFolded = 0.0f;
        float mixHarm = 0.0f;
        float mixMain = 0.0f;
        float toneDamping = 1.0f;

        // Noise
        float noiseAmount = 0.0f;
        float noiseOutGain = 0.0f;

        // Levels
        float bodyGainFactor = 0.0f;
        float growlGainFactor = 0.0f;
        float dark = 1.0f;
        float subLevelBase = 0.0f;
        float mainLevelBase = 0.0f;
        float thirdLevelBase = 0.0f;
        float transientFactor = 0.0f;
        float decayARate = 0.0f;
        float decayBRate = 0.0f;
        float growlMixFactor = 0.0f;
        bool growlExtras = false; // core 4
        float extraPulseWidth = 0.0f;
        // The extra oscillator's offset from the main oscillator's position, as its sine and cosine.
        float extraOffsetSine = 0.0f;
        float extraOffsetCosine = 1.0f;
        float coreGain = 1.0f;

        // Upper signal, sum, drive and image
        float upperNoiseGain = 0.0f;
        float upperDamping = 1.0f;
        float sumBodyFactor = 0.0f;
        float sumUpperA = 0.0f;
        float sumUpperBBase = 0.0f;
        float transientWeight = 0.0f;
        float retriggerWeight = 0.0f;
        float driveBase = 0.0f;
        float velocityGainDepth = 0.0f;
        float ampVelocity = 0.0f;
        float monoDamping = 1.0f;
        float monoSubFactor = 0.0f;
        float spread = 0.0f;

        // Output stage
        talvane::OnePoleGroups dcBlocker;
        float gainRise = 0.0f;
        float gainFall = 0.0f;
        float outputScale = 1.0f;
        talvane::OnePoleGroups outputSmoothing;
    };

    // The per-sample values of one run of samples, filled stage by stage.
    struct ChunkValues
    {
        // From the serial pass: the smoothed velocity (clamped), the five envelope levels (then,
        // in their place, the envelope outputs), the motion and oscillator phases, the noise and
        // the time since the note started.
        ChunkArray velocity, amp, punch, body, growl, filter;
        ChunkArray motionPhase, subPhase, mainPhase, detunePhase, noise, time;
        // Waveforms, then what the synthesis hands the filters and the output stage.
        ChunkArray sinTheta, cosTheta, subWave, mainWave, thirdWave, extraWave;
        ChunkArray motionSine, ampShapedUpper, left, right, gain;
        // The glided frequency, the serial pass's own scratch.
        ChunkArray frequency{};
    };

    void prepareBlock(const TalvaneEngineParameters& p) noexcept;
    int advanceVoice(int numSamples) noexcept;
    // Fills levels with numSamples steps of the envelope; with stopWhenEnded, stops on the step
    // where it has ended and returns that step's index.
    static int advanceEnvelope(BassEnvelope& envelope, const BassEnvelope::Segments& segments,
                               ChunkArray& levels, int numSamples, bool stopWhenEnded) noexcept;
    void renderWaveforms(int numSamples) noexcept;
    void synthesise(int numSamples) noexcept;
    int outputStage(int numSamples, float* left, float* right) noexcept;
    // From a sample whose envelopes have advanced already.
    int fadeOut(int firstSample, int numSamples, float* left, float* right) noexcept;
    int renderChunk(int numSamples, float* left, float* right) noexcept;
    void handleMidiEvent(const juce::MidiMessageMetadata& event, const TalvaneEngineParameters& p) noexcept;
    void handleMidiMessage(const juce::MidiMessage& message, const TalvaneEngineParameters& p) noexcept;
    void noteOn(int note, float noteVelocity, const TalvaneEngineParameters& p) noexcept;
    void noteOff(int note, const TalvaneEngineParameters& p) noexcept;
    void renderRange(juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                     const TalvaneEngineParameters& p) noexcept;
    void publishTelemetry() noexcept;

    double sampleRate = 44100.0;
    int numOutputChannels = 2;
    Voice voice;
    HeldNoteStack heldNotes;
    std::array<int, 128> noteOnCount{};
    bool sustainPedalDown = false;
    PublishedVoice telemetry;
    BlockValues block;
    FilterSection filterSection;
    ChunkValues chunk;
};

//==============================================================================
// The envelope's step, defined here so that the voice's serial pass can fold it in.

inline float TalvaneEngine::BassEnvelope::advance(const Segments& segments) noexcept
{
    switch (stage)
    {
    case idle:
        level = 0.0f;
        return 0.0f;
    case attacking:
        level += segments.attackStep;
        if (level >= 1.0f)
        {
            stage = decaying;
            level = 1.0f;
            return 1.0f;
        }
        return std::max(level, 0.0f);
    case decaying:
        level -= segments.decayStep;
        if (level <= segments.sustainLevel)
        {
            stage = sustaining;
            level = segments.sustainLevel;
            return level;
        }
        return talvane::voicemath::clampValue(level, 0.0f, 1.0f);
    case sustaining:
        level = segments.sustainLevel;
        return level;
    case releasing:
        // The slope is fixed by the level the release started from; a release from a very low
        // level runs at the slope of 0.02, so it ends sooner than the release time.
        level -= std::max(0.02f, releaseLevel) / segments.releaseSamples;
        if (level <= 0.0f)
        {
            stage = idle;
            level = 0.0f;
            return 0.0f;
        }
        return std::min(level, 1.0f);
    default:
        return talvane::voicemath::clampValue(level, 0.0f, 1.0f);
    }
}

//==============================================================================
// The state-variable filter's step, defined here so that the voice's loops can fold it in.

namespace talvane::voicemath
{
// The angle of the filter warp, pi f / rate, with the cutoff confined.
template <typename T> TALVANE_INLINE T warpAngle(T cutoffHz, float sampleRate) noexcept
{
    // Below 1 kHz the filter computes as at 1 kHz, so the warp never reaches tan(pi/2).
    const float rate = sampleRate > 1000.0f ? sampleRate : 1000.0f;
    const float maxCutoff = 0.4f * rate;
    const auto finite = talvane::simd::abs(cutoffHz) <= T(3.4028235e38f);
    const T cutoff = talvane::simd::select(finite, talvane::simd::clamp(cutoffHz, 18.0f, maxCutoff),
                                           T(std::min(1000.0f, maxCutoff)));
    return pi * cutoff / rate;
}
} // namespace talvane::voicemath

template <typename T> TALVANE_INLINE T TalvaneEngine::Svf::warpGain(T cutoffHz, float sampleRate) noexcept
{
    return talvane::fastmath::tanOfWarp(talvane::voicemath::warpAngle(cutoffHz, sampleRate));
}

TALVANE_INLINE talvane::fastmath::Ratio<talvane::simd::Float4>
TalvaneEngine::Svf::warpRatio(talvane::simd::Float4 cutoffHz, float sampleRate) noexcept
{
    return talvane::fastmath::tanOfWarpRatio(talvane::voicemath::warpAngle(cutoffHz, sampleRate));
}

inline TalvaneEngine::Svf::Coefficients
TalvaneEngine::Svf::Coefficients::make(float cutoffHz, float resonance, float sampleRate) noexcept
{
    using talvane::voicemath::isFinite;
    const float g = warpGain(cutoffHz, sampleRate);

    Coefficients c;
    if (!isFinite(resonance) || resonance < 0.0f)
        c.k = 2.0f;
    else if (resonance > 1.0f)
        c.k = 0.5f;
    else
        c.k = 2.0f - 1.5f * resonance;
    c.a1 = 1.0f / (1.0f + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

inline float TalvaneEngine::Svf::process(float input, const Coefficients& c, int mode) noexcept
{
    using talvane::voicemath::isFinite;
    const float x = isFinite(input) ? input : 0.0f;
    const float d = x - low;
    const float bandOut = c.a1 * band + c.a2 * d;
    const float lowOut = low + c.a2 * band + c.a3 * d;
    const float newLow = 2.0f * lowOut - low;
    const float newBand = 2.0f * bandOut - band;

    // A state that runs away (or turns non-finite) clears the filter instead of latching it.
    if (!(std::abs(newLow) <= 6.0f && std::abs(newBand) <= 6.0f))
    {
        reset();
        return 0.0f;
    }
    low = newLow;
    band = newBand;

    float output = lowOut;
    if (mode == 1)
        output = bandOut;
    else if (mode == 2)
        output = x - c.k * bandOut - lowOut;
    else if (mode >= 3)
        output = lowOut + (x - c.k * bandOut - lowOut);

    if (!isFinite(output))
        return 0.0f;
    return std::clamp(output, -4.0f, 4.0f);
}
