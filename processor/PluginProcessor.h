#pragma once

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneEngine.h"
#include "engine/TalvaneModulationEngine.h"
#include "processor/PresetData.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

// The instrument as the host sees it: identity, buses, parameters, programs and state.
class TalvaneVeskAudioProcessor : public juce::AudioProcessor
{
public:
    // One complete preset: name, category and a value for every parameter a preset sets.
    using PresetData = TalvaneVeskPresetData;

    TalvaneVeskAudioProcessor();
    ~TalvaneVeskAudioProcessor() override = default;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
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

    juce::AudioProcessorValueTreeState apvts;

private:
    TalvaneEngine voiceEngine;
    TalvaneModulationEngine modulationEngine;
    PelliskFxEngine fxEngine;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 0;
    std::atomic<bool> resetRequested{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalvaneVeskAudioProcessor)
};
