#include "editor/controls/PageKnob.h"

TalvaneVeskAudioProcessorEditor::PageKnob::PageKnob(const juce::String& knobName, juce::Colour knobColour,
                                                    ValueStyle valueStyle)
    : name(knobName)
    , colour(knobColour)
    , style(valueStyle)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 1.0, 0.001);
    slider.onValueChange = [this]
    {
        updateValueLabel();
        repaint();
    };
    nameLabel.setText(name, juce::dontSendNotification);
    addAndMakeVisible(slider);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueLabel);
    updateValueLabel();
}

TalvaneVeskAudioProcessorEditor::PageKnob::~PageKnob() = default;

void TalvaneVeskAudioProcessorEditor::PageKnob::setCompactLayout(bool shouldBeCompact)
{
    compactLayout = shouldBeCompact;
    resized();
    repaint();
}

void TalvaneVeskAudioProcessorEditor::PageKnob::setModulationAmount(float amount)
{
    const float clamped = juce::jlimit(-1.0f, 1.0f, amount);
    if (std::abs(clamped - modulationAmount) < 0.0005f)
        return;
    modulationAmount = clamped;
    repaint();
}

juce::String TalvaneVeskAudioProcessorEditor::PageKnob::formatValue(double value) const
{
    return juce::String(value, 2);
}

void TalvaneVeskAudioProcessorEditor::PageKnob::updateValueLabel()
{
    valueLabel.setText(formatValue(slider.getValue()), juce::dontSendNotification);
}

void TalvaneVeskAudioProcessorEditor::PageKnob::paint(juce::Graphics&) {}

void TalvaneVeskAudioProcessorEditor::PageKnob::resized()
{
    auto area = getLocalBounds();
    nameLabel.setBounds(area.removeFromTop(16));
    valueLabel.setBounds(area.removeFromBottom(15));
    slider.setBounds(area);
}
