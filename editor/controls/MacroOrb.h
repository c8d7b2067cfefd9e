#pragma once

#include "editor/PluginEditor.h"

// The large painted rotary control of the main page (DEPTH and FORCE). The orb handles the mouse
// and the wheel itself; its slider only holds the value for the editor's attachment.
class TalvaneVeskAudioProcessorEditor::MacroOrb : public juce::Component
{
public:
    MacroOrb(const juce::String& name, juce::Colour colour);
    ~MacroOrb() override;

    juce::Slider& getSlider() { return slider; }
    const juce::Slider& getSlider() const { return slider; }

    bool usesDiscreteMode() const;
    int getDiscreteModeIndex() const;
    juce::String getDiscreteModeName() const;
    juce::Colour getDiscreteModeColour() const;
    juce::String getDiscreteModeNameForIndex(int index) const;
    juce::Colour getDiscreteModeColourForIndex(int index) const;
    void stepDiscreteMode(int delta);

    void setModulationAmount(float amount);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::String name;
    juce::Colour colour;
    juce::Slider slider;
    float modulationAmount = 0.0f;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MacroOrb)
};
