/*
 * Test-only accessor that holds a reference to a TalvaneVeskAudioProcessor and hands out its
 * private members, mostly by reference so tests can overwrite them as well as read them. Atomic
 * members are written through store and read through load rather than exposed.
 * disturbPerformanceState and performanceAndModulationStateCleared work as a pair: a test disturbs
 * the state, triggers a reset, then checks that the state is clear.
 */
#pragma once

#include "processor/PluginProcessor.h"

// Reaches the processor's private state, so tests can set up and observe what hosts cannot.
struct TalvaneVeskProcessorTestAccess
{
    // Only a reference is kept, so the processor must outlive this accessor.
    explicit TalvaneVeskProcessorTestAccess(TalvaneVeskAudioProcessor& processorToUse)
        : processor(processorToUse)
    {
    }

    double currentSampleRate() const { return processor.currentSampleRate; }
    int currentBlockSize() const { return processor.currentBlockSize; }
    const juce::AudioBuffer<float>& dryBuffer() const { return processor.dryBuffer; }
    // A non-const reference lets a test seed filter state directly, which processing audio alone
    // cannot set exactly.
    float& dryLowState() { return processor.dryLowState; }
    float& wetLowStateLeft() { return processor.wetLowStateLeft; }
    float& wetLowStateRight() { return processor.wetLowStateRight; }
    const TalvaneEngine& voiceEngine() const { return processor.voiceEngine; }
    const PelliskFxEngine& fxEngine() const { return processor.fxEngine; }

    juce::Array<TalvaneVeskAudioProcessor::PresetData>& factoryPresets() { return processor.factoryPresets; }
    int& currentFactoryIndex() { return processor.currentFactoryIndex; }
    const juce::String& currentPresetName() const { return processor.currentPresetName; }
    const juce::String& currentPresetCategory() const { return processor.currentPresetCategory; }
    bool currentPresetIsFactory() const { return processor.currentPresetIsFactory; }

    // The target must be a valid index into modulationOffsets, because nothing here checks the
    // range before the cast.
    float& modulationOffset(int target)
    {
        return processor.modulationOffsets[static_cast<std::size_t>(target)];
    }
    void setModulationLedAmount(int target, float amount)
    {
        processor.modulationLedAmounts[static_cast<std::size_t>(target)].store(amount);
    }
    void setGuiOutputActivity(float activity) { processor.guiOutputActivity.store(activity); }
    void publishLfoPhases(const TalvaneVeskAudioProcessor::LfoPhaseSnapshot& snapshot)
    {
        processor.lfoPhaseSnapshot.store(snapshot);
    }
    bool resetRequested() const { return processor.resetRequested.load(); }

    // Construction loads the first factory preset; this puts every parameter back to its
    // layout default for checks that start from the layout.
    void restoreLayoutDefaults()
    {
        // setValueNotifyingHost goes through the same notification path as a host edit, so
        // attached listeners see each change.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
    }

    int& heldNoteCount(int note) { return processor.heldNoteCounts[static_cast<std::size_t>(note)]; }
    float& polyPressure(int note) { return processor.polyPressure[static_cast<std::size_t>(note)]; }
    int& totalHeldNotes() { return processor.totalHeldNotes; }
    bool& sustainPedalDown() { return processor.sustainPedalDown; }
    float& modWheel() { return processor.modWheel; }
    float& channelPressure() { return processor.channelPressure; }
    float& aftertouch() { return processor.aftertouch; }

    // Puts something into every piece of MIDI performance and modulation state.
    void disturbPerformanceState()
    {
        // Every value is nonzero, so performanceAndModulationStateCleared can only pass if a reset
        // actually zeroed each field.
        heldNoteCount(40) = 2;
        polyPressure(40) = 0.5f;
        totalHeldNotes() = 2;
        sustainPedalDown() = true;
        modWheel() = 0.75f;
        channelPressure() = 0.25f;
        aftertouch() = 0.5f;
        modulationOffset(55) = 0.3f;
        setModulationLedAmount(55, 0.3f);
        publishLfoPhases({{0.1f, 0.2f, 0.3f}, {0.4f, -0.5f}});
    }

    // True when the state that a reset clears is clear (the mod wheel is checked separately).
    bool performanceAndModulationStateCleared()
    {
        // The LED and LFO checks use the processor's public getters, so they test what the GUI
        // would read rather than the raw arrays.
        return heldNoteCount(40) == 0 && polyPressure(40) == 0.0f && totalHeldNotes() == 0 &&
               !sustainPedalDown() && channelPressure() == 0.0f && aftertouch() == 0.0f &&
               modulationOffset(55) == 0.0f &&
               processor.getModulationLedAmountForParameter("filter1Cutoff") == 0.0f &&
               processor.getLfoPhaseSnapshot().lfoPhase[2] == 0.0f &&
               processor.getLfoPhaseSnapshot().randomValue[1] == 0.0f;
    }

    // The reference is public so checks can call the processor's own methods alongside these
    // accessors.
    TalvaneVeskAudioProcessor& processor;
};
