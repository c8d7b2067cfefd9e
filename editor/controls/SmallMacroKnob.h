#pragma once

#include "editor/PluginEditor.h"

// The small knob of the main page: a name above a dial whose value ring runs the full circle and
// shades along its length. It shows no value text and knows nothing of parameters; the editor binds
// its slider and feeds the modulation amount.
class TalvaneVeskAudioProcessorEditor::SmallMacroKnob : public juce::Component
{
public:
    SmallMacroKnob(const juce::String& name, juce::Colour colour);
    ~SmallMacroKnob() override;

    juce::Slider& getSlider() { return slider; }
    const juce::Slider& getSlider() const { return slider; }

    // Kept in -1..1; stored and repainted only when it moves by 0.0005 or more.
    void setModulationAmount(float amount);
    float getModulationAmount() const { return modulationAmount; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // The value ring's colour at a position along it (0 at the bottom, going clockwise): the
    // knob's colour lightened, brightening to the half-way point, then cooling.
    juce::Colour ringColourAt(float position) const;
    // Shadow, body, rim, track and the value ring up to proportion p: what only the value and
    // the size change.
    void paintStill(juce::Graphics& g, float p) const;

    juce::String name;
    juce::Colour colour;
    juce::Slider slider;
    juce::Label nameLabel;
    float modulationAmount = 0.0f;
    CachedLayer still;
    float stillProportion = -1.0f;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SmallMacroKnob)
};
