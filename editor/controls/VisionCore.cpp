#include "editor/controls/VisionCore.h"

#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::VisionCore::VisionCore(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 6.0, 1.0);
    slider.setValue(3.0, juce::dontSendNotification);
    slider.setInterceptsMouseClicks(false, false);
    slider.onValueChange = [this]
    {
        updateModeLabel();
        repaint();
    };
    titleLabel.setText("VESK CORE", juce::dontSendNotification);
    titleLabel.setInterceptsMouseClicks(false, false);
    modeLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(slider);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(modeLabel);
    updateModeLabel();
    startTimerHz(30);
}

TalvaneVeskAudioProcessorEditor::VisionCore::~VisionCore()
{
    stopTimer();
}

juce::String TalvaneVeskAudioProcessorEditor::VisionCore::getModeName(int)
{
    return {};
}

juce::Colour TalvaneVeskAudioProcessorEditor::VisionCore::getModeColour(int)
{
    return juce::Colours::white;
}

void TalvaneVeskAudioProcessorEditor::VisionCore::updateModeLabel()
{
    const int index = juce::jlimit(0, 6, juce::roundToInt(static_cast<float>(slider.getValue())));
    modeLabel.setText(getModeName(index), juce::dontSendNotification);
    modeLabel.setColour(juce::Label::textColourId, getModeColour(index).withAlpha(0.94f));
}

void TalvaneVeskAudioProcessorEditor::VisionCore::paint(juce::Graphics&) {}

void TalvaneVeskAudioProcessorEditor::VisionCore::resized()
{
    slider.setBounds(getLocalBounds());
}

void TalvaneVeskAudioProcessorEditor::VisionCore::timerCallback()
{
    if (!isShowing())
        return;
}
