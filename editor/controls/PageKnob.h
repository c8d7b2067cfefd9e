#pragma once

#include "editor/PluginEditor.h"

// The labelled rotary knob of every page: a name on top, a painted dial in the middle and the
// formatted value below. An invisible slider takes the mouse and holds the value; the owning page
// binds it to a parameter with a SliderAttachment and feeds the modulation amount from its timer.
class TalvaneVeskAudioProcessorEditor::PageKnob : public juce::Component
{
public:
    // How the value label reads the slider's value (in the parameter's own units).
    enum ValueStyle : int
    {
        Percent = 0,
        Semitones,
        Cents,
        Frequency,
        Time,
        Integer,
        RateHz,
        ReverbType,
        DelayType,
        SyncDivision,
        ExciterType,
        VariationIndex,
        ShapeIndex,
        StringMode,
        SignedPercent,
        CentredPercent
    };

    PageKnob(const juce::String& name, juce::Colour colour, ValueStyle style);
    ~PageKnob() override;

    juce::Slider& getSlider() { return slider; }
    const juce::Slider& getSlider() const { return slider; }

    // Compact: a square dial centred between the labels (every page's knob grid uses it).
    void setCompactLayout(bool shouldBeCompact);

    // Kept in -1..1; stored and repainted only when it moves by 0.0005 or more.
    void setModulationAmount(float amount);
    float getModulationAmount() const { return modulationAmount; }

    juce::String formatValue(double value) const;
    void updateValueLabel();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::String name;
    juce::Colour colour;
    ValueStyle style;
    juce::Slider slider;
    juce::Label nameLabel;
    juce::Label valueLabel;
    bool compactLayout = false;
    float modulationAmount = 0.0f;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PageKnob)
};
