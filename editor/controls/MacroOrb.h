#pragma once

#include "editor/CachedLayer.h"
#include "editor/PluginEditor.h"

// The large painted rotary control of the main page (DEPTH and FORCE). The four discrete names
// select one of seven named modes, held as k/6; any other name makes a plain continuous orb. The
// orb handles the mouse and the wheel itself and paints everything; its slider only holds the
// value for the editor's attachment.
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
    // Indices outside 0..6 give the nearest end's entry.
    juce::String getDiscreteModeNameForIndex(int index) const;
    juce::Colour getDiscreteModeColourForIndex(int index) const;
    void stepDiscreteMode(int delta);

    // Kept in -1..1; stored and repainted only when it moves by 0.0005 or more. Not painted.
    void setModulationAmount(float amount);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // The dial square (the slider's bounds) and what painting, hit testing and the mouse read from it.
    struct Geometry
    {
        juce::Point<float> centre;
        float innerExtent = 0.0f;    // e
        juce::Rectangle<float> body; // B, side S
        float bodyRadius = 0.0f;     // R
    };
    Geometry getGeometry() const;

    void updateValueFromMouse(juce::Point<float> position);
    void paintDiscrete(juce::Graphics& g, const Geometry& geometry) const;
    void paintContinuous(juce::Graphics& g, const Geometry& geometry) const;

    juce::String name;
    juce::Colour colour;
    juce::Slider slider;
    float modulationAmount = 0.0f;
    // The orb only changes with its value, but the core beside it repaints 30 times a second over
    // part of it: the orb is drawn from this picture until the value or the size changes.
    CachedLayer picture;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MacroOrb)
};
