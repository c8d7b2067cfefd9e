#pragma once

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneEngine.h"
#include "engine/TalvaneModulationEngine.h"
#include "processor/MatrixTargets.h"
#include "processor/ParameterLayout.h"
#include "processor/PendingHostReports.h"
#include "processor/PresetData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>

// The instrument as the host sees it: identity, buses, parameters, programs and state. It owns the
// parameter tree, the three engines, the preset bookkeeping and the telemetry that the editor polls.
class TalvaneVeskAudioProcessor : public juce::AudioProcessor
{
public:
    // One complete preset: name, category and a value for every parameter a preset sets.
    using PresetData = TalvaneVeskPresetData;

    static constexpr int envelopeTelemetrySlotCount = 32;
    using EnvelopeTelemetrySnapshot = std::array<EnvelopeTelemetryVoice, envelopeTelemetrySlotCount>;

    // LFO phases (0..1 cycle) and random-source outputs of the last block.
    struct LfoPhaseSnapshot
    {
        std::array<float, 3> lfoPhase{};
        std::array<float, 2> randomValue{};
    };

    // Motion envelope values, stages (0 idle, 1 attack, 2 decay, 3 sustain, 4 release) and progress
    // within the stage, of the last block.
    struct MotionEnvelopeSnapshot
    {
        std::array<float, 4> value{};
        std::array<int, 4> stage{};
        std::array<float, 4> progress{};
    };

    // The preset record and the parameters, on the message thread. Apply makes the record the
    // current preset and writes the 303 preset parameters, each in its own change gesture.
    PresetData captureCurrentPresetData() const;
    void applyPresetData(const PresetData& preset);

    // The record as the value tree that preset files hold, and back; reading understands older
    // keys and matrix target schemas. Neither looks at the processor's state.
    juce::ValueTree presetToValueTree(const PresetData& preset) const;
    PresetData presetFromValueTree(const juce::ValueTree& tree) const;

    // A preset file read into a record: false when it cannot be read, is not XML or holds no
    // preset. A record written as a preset file, replacing it: false when the write fails.
    bool readPresetFile(const juce::File& file, PresetData& preset) const;
    bool writePresetFile(const juce::File& file, const PresetData& preset) const;

    // A preset name fit for the favourites list, which the host state joins with line breaks, and
    // for XML: line breaks and every other character XML cannot carry become spaces.
    static juce::String storablePresetName(const juce::String& presetName);

    TalvaneVeskAudioProcessor();
    ~TalvaneVeskAudioProcessor() override = default;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Builds the 240 factory presets from their descriptions (replacing any earlier build).
    void initialiseFactoryPresets();

    // The preset library, on the message thread. A combined index counts the factory presets
    // first, then the user presets cached since construction; favourite keys are "F:" or "U:"
    // followed by the name.
    int getBuiltInFactoryPresetCount() const;
    PresetData getPresetData(int index) const;
    void loadFactoryPreset(int index);
    void resetToInitialSound();
    int findFactoryPresetIndex(const juce::String& category, const juce::String& name) const;
    juce::String getCurrentPresetName() const;
    juce::String getCurrentPresetCategory() const;
    bool isCurrentPresetFactory() const;
    bool isCurrentPresetFavourite() const;
    bool isPresetFavourite(const juce::String& name, bool isFactory) const;
    bool toggleCurrentPresetFavourite();
    juce::StringArray getFactoryCategories() const;
    juce::StringArray getFactoryPresetNames(const juce::String& category) const;
    bool loadUserPresetFromFile(const juce::File& file);
    bool saveCurrentPresetToFile(const juce::File& file, const juce::String& name,
                                 const juce::String& category);

    // Counts the changes of the current preset that came from the host: program changes, and state
    // restores that changed the bookkeeping or the favourites. Any thread; the open editor polls it.
    std::uint32_t getHostPresetChangeCount() const noexcept
    {
        return hostPresetChanges.load(std::memory_order_acquire);
    }

    // Parameter access by ID (message thread: IDs are looked up in the tree). Every read names the
    // fallback for an ID the tree does not have.
    float readParameter(juce::StringRef parameterID, float fallback) const;
    float readModulatedParameter(juce::StringRef parameterID, float fallback) const;
    void writeParameter(juce::StringRef parameterID, float value);

    // The same reads by host index (findParameterIndex), without any lookup: for the audio thread.
    float readParameter(int parameterIndex) const noexcept { return parameterValues.raw(parameterIndex); }
    float readModulatedParameter(int parameterIndex) const noexcept;

    // Matrix vocabulary.
    static juce::StringArray getMatrixSourceNames();
    static juce::String getMatrixSourceName(int index);
    static juce::StringArray getMatrixTargetNames();
    static juce::String getMatrixTargetName(int index);
    static juce::String getMatrixTargetParameterID(int index);
    int findMatrixTargetIndex(juce::StringRef parameterID) const;

    // Inspire and Evolve: a new sound as a record, with a fresh random seed on every call. Neither
    // changes the processor; the caller applies the result with applyPresetData.
    PresetData createRandomTalvanePreset() const;
    PresetData evolveCurrentTalvanePreset() const;

    // Telemetry for the editor's timers; never blocks the audio thread.
    EnvelopeTelemetrySnapshot getEnvelopeTelemetrySnapshot() const;
    LfoPhaseSnapshot getLfoPhaseSnapshot() const;
    MotionEnvelopeSnapshot getMotionEnvelopeSnapshot() const;
    float getGuiOutputActivity() const;
    float getModulationLedAmountForParameter(juce::StringRef parameterID) const;

    // Asks the audio thread to reset the engines at its next block; requests before one block
    // collapse into one reset.
    void requestPanic();

    // MIDI performance sources and the modulation frame, on the audio thread once per block:
    // updateModulationFrame reads the block's MIDI, runs the modulation engine, publishes its
    // snapshots and rebuilds the matrix offsets that readModulatedParameter applies.
    void resetMidiPerformanceSources(bool clearModWheel);
    void updateMidiPerformanceSources(const juce::MidiBuffer& midi);
    void updateModulationFrame(int numSamples, const juce::MidiBuffer& midi);

    juce::AudioProcessorValueTreeState apvts;

private:
    // Written by the audio thread once per block, copied by the editor's timers: each value is
    // a relaxed atomic so it is always seen whole; a copy may combine two consecutive blocks.
    template <std::size_t Size, typename Value = float>
    using PublishedValues = std::array<std::atomic<Value>, Size>;

    struct PublishedLfoPhaseSnapshot
    {
        PublishedValues<3> lfoPhase{};
        PublishedValues<2> randomValue{};

        void store(const LfoPhaseSnapshot& snapshot) noexcept;
        LfoPhaseSnapshot load() const noexcept;
    };

    struct PublishedMotionEnvelopeSnapshot
    {
        PublishedValues<4> value{};
        PublishedValues<4, int> stage{};
        PublishedValues<4> progress{};

        void store(const MotionEnvelopeSnapshot& snapshot) noexcept;
        MotionEnvelopeSnapshot load() const noexcept;
    };

    void clearModulationState() noexcept;
    // The dry copy and the low-end restore filters, back to silence.
    void clearLowEndRestore() noexcept;
    // Everything that sounds or carries over from block to block, back to a fresh start: the
    // engines, the low-end restore, the modulation state and the MIDI performance sources.
    void resetSoundState(bool clearModWheel);
    void addMatrixSlots(const TalvaneModulationFrame& frame) noexcept;
    // Audio thread, first thing in every block (PendingHostReports).
    void settleHostReports() noexcept;
    void noteHostPresetChange() noexcept { hostPresetChanges.fetch_add(1, std::memory_order_release); }

    friend struct TalvaneVeskProcessorTestAccess;

    // Adds a user preset, or replaces the first one of the same name in place.
    void cacheUserPreset(const PresetData& preset);

    // Resolved once from apvts: the audio thread's way to the parameter values.
    ParameterValueTable parameterValues;

    juce::Array<PresetData> factoryPresets;
    juce::Array<PresetData> userPresets;
    juce::StringArray favouriteKeys;
    juce::String currentPresetName{"Vesk Foundation"};
    juce::String currentPresetCategory{"Deep Lines"};
    bool currentPresetIsFactory = true;
    int currentFactoryIndex = 0; // -1 while the current preset is not a factory preset

    TalvaneEngine voiceEngine;
    TalvaneModulationEngine modulationEngine;
    PelliskFxEngine fxEngine;

    juce::AudioBuffer<float> dryBuffer;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 0;

    // Low-end restore filter states.
    float dryLowState = 0.0f;
    float wetLowStateLeft = 0.0f;
    float wetLowStateRight = 0.0f;

    // Per matrix target, in normalised parameter units; entry 0 ("Off") stays 0.
    std::array<float, matrixTargetCount> modulationOffsets{};
    PublishedValues<matrixTargetCount> modulationLedAmounts{};
    PublishedLfoPhaseSnapshot lfoPhaseSnapshot;
    PublishedMotionEnvelopeSnapshot motionEnvelopeSnapshot;
    std::atomic<float> guiOutputActivity{0.0f};

    std::atomic<bool> resetRequested{false};

    PendingHostReports pendingHostReports;
    std::atomic<std::uint32_t> hostPresetChanges{0};

    // MIDI performance state, audio thread only.
    std::array<int, 128> heldNoteCounts{};
    std::array<float, 128> polyPressure{};
    int totalHeldNotes = 0;
    bool sustainPedalDown = false;
    float modWheel = 0.0f;
    float channelPressure = 0.0f;
    float aftertouch = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalvaneVeskAudioProcessor)
};
