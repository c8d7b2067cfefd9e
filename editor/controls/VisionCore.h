#pragma once

#include "editor/PluginEditor.h"

// The animated core selector in the middle of the main page: seven positions of mainVeskCore
// around a swirling core whose colours blend the macros and the switched-on effects, so the core
// also shows the state of the sound. Animates at 30 Hz while showing.
class TalvaneVeskAudioProcessorEditor::VisionCore : public juce::Component, public juce::Timer
{
public:
    explicit VisionCore(TalvaneVeskAudioProcessor& processor);
    ~VisionCore() override;

    juce::Slider& getSlider() { return slider; }
    const juce::Slider& getSlider() const { return slider; }

    // Indices outside 0..6 give the nearest end's entry.
    static juce::String getModeName(int index);
    static juce::Colour getModeColour(int index);
    void updateModeLabel();

    // The raw values the core's colours are blended from; an effect's amount already counts as 0
    // while its switch is off.
    struct PaletteInputs
    {
        float gesture = 0.35f, field = 0.25f;
        float dynamics = 0.5f, density = 0.5f, spread = 0.5f, tension = 0.5f;
        float brightness = 0.5f, air = 0.5f, release = 0.5f;
        float glow = 0.28f, sparkle = 0.22f;
        float chorus = 0.64f, width = 0.0f, dimension = 0.0f, reverb = 0.68f;
    };

    struct Palette
    {
        juce::Colour a, b, c;
    };
    static Palette blendPalette(const PaletteInputs& inputs);

    // The animation phase after one tick: it wraps to 0 on the tick that would pass 32 pi.
    static float advancePhase(float phase);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 30;

private:
    PaletteInputs readPaletteInputs() const;
    int getPosition() const;
    void updateValueFromMouse(juce::Point<float> position);

    TalvaneVeskAudioProcessor& processor;
    float phase = 0.0f;
    juce::Slider slider;
    juce::Label titleLabel;
    juce::Label modeLabel;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VisionCore)
};
