#pragma once

#include "editor/PluginEditor.h"

// The animated core selector in the middle of the main page: seven positions of mainVeskCore
// around a swirling core coloured by the macros and effects. Animates at 30 Hz while showing.
class TalvaneVeskAudioProcessorEditor::VisionCore : public juce::Component, public juce::Timer
{
public:
    explicit VisionCore(TalvaneVeskAudioProcessor& processor);
    ~VisionCore() override;

    juce::Slider& getSlider() { return slider; }
    const juce::Slider& getSlider() const { return slider; }

    static juce::String getModeName(int index);
    static juce::Colour getModeColour(int index);
    void updateModeLabel();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    TalvaneVeskAudioProcessor& processor;
    float phase = 0.0f;
    juce::Slider slider;
    juce::Label titleLabel;
    juce::Label modeLabel;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VisionCore)
};
