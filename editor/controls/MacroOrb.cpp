#include "editor/controls/MacroOrb.h"

TalvaneVeskAudioProcessorEditor::MacroOrb::MacroOrb(const juce::String& orbName, juce::Colour orbColour)
    : name(orbName)
    , colour(orbColour)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 1.0, usesDiscreteMode() ? 1.0 / 6.0 : 0.001);
    slider.setInterceptsMouseClicks(false, false);
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible(slider);
}

TalvaneVeskAudioProcessorEditor::MacroOrb::~MacroOrb() = default;

bool TalvaneVeskAudioProcessorEditor::MacroOrb::usesDiscreteMode() const
{
    return name == "DEPTH" || name == "FORCE" || name == "GESTURE" || name == "FIELD";
}

int TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeIndex() const
{
    return juce::jlimit(0, 6, juce::roundToInt(6.0f * static_cast<float>(slider.getValue())));
}

juce::String TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeName() const
{
    return getDiscreteModeNameForIndex(getDiscreteModeIndex());
}

juce::Colour TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeColour() const
{
    return getDiscreteModeColourForIndex(getDiscreteModeIndex());
}

juce::String TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeNameForIndex(int) const
{
    return {};
}

juce::Colour TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeColourForIndex(int) const
{
    return colour;
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::stepDiscreteMode(int delta)
{
    if (delta == 0)
        return;
    slider.setValue(juce::jlimit(0, 6, getDiscreteModeIndex() + delta) / 6.0, juce::sendNotificationSync);
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::setModulationAmount(float amount)
{
    const float clamped = juce::jlimit(-1.0f, 1.0f, amount);
    if (std::abs(clamped - modulationAmount) < 0.0005f)
        return;
    modulationAmount = clamped;
    repaint();
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::paint(juce::Graphics&) {}

void TalvaneVeskAudioProcessorEditor::MacroOrb::resized()
{
    slider.setBounds(getLocalBounds());
}
