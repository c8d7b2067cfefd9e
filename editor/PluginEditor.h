#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TalvaneVeskAudioProcessor;

// The plug-in window.
class TalvaneVeskAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1180;
    static constexpr int designHeight = 772;

    explicit TalvaneVeskAudioProcessorEditor(TalvaneVeskAudioProcessor& processor);
    ~TalvaneVeskAudioProcessorEditor() override = default;

    void paint(juce::Graphics& g) override;

private:
    TalvaneVeskAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalvaneVeskAudioProcessorEditor)
};
