#include "editor/controls/SmallMacroKnob.h"

TalvaneVeskAudioProcessorEditor::SmallMacroKnob::SmallMacroKnob(const juce::String& knobName,
                                                                juce::Colour knobColour)
    : name(knobName)
    , colour(knobColour)
{
    nameLabel.setText(name, juce::dontSendNotification);
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 1.0, 0.001);
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(slider);
}

TalvaneVeskAudioProcessorEditor::SmallMacroKnob::~SmallMacroKnob() = default;

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::setModulationAmount(float amount)
{
    const float clamped = juce::jlimit(-1.0f, 1.0f, amount);
    if (std::abs(clamped - modulationAmount) < 0.0005f)
        return;
    modulationAmount = clamped;
    repaint();
}

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::paint(juce::Graphics&) {}

void TalvaneVeskAudioProcessorEditor::SmallMacroKnob::resized()
{
    nameLabel.setBounds(0, 6, getWidth(), 16);
    slider.setBounds(getLocalBounds().withTrimmedTop(24));
}
