#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Fx" tab: six effect modules with their switches and knobs, dimmed and disabled by the
// performance mode. Its timer runs at 30 Hz while the window is on screen and acts only while the page is
// showing: it re-applies the restrictions and feeds the knobs' modulation indicators.
class TalvaneVeskAudioProcessorEditor::FxPage : public juce::Component, public juce::Timer
{
public:
    static constexpr int moduleCount = 6;
    static constexpr int knobCount = 32;

    explicit FxPage(TalvaneVeskAudioProcessor& processor);
    ~FxPage() override;

    // Enables, disables and dims the modules the performance mode switches off. Called by the
    // page's timer and by the editor after building its controls and after every segment click.
    void updatePerformanceModeRestrictions();

    // Gives a module switch its text and its look: an effect switch with an indicator light.
    void configureToggleButton(juce::TextButton& button, const juce::String& text);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 30;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    using SliderAttachment = parameterattachments::SliderAttachment;
    using ButtonAttachment = parameterattachments::ButtonAttachment;

    juce::Rectangle<int> getModuleBounds(int module) const;

    TalvaneVeskAudioProcessor& processor;

    // In the order they are bound: each module's knobs in turn, from chorus to glass and glow.
    std::vector<std::unique_ptr<PageKnob>> knobs;
    // The modules' on/off switches: chorus, width, dimension, delay, reverb, glass and glow.
    std::array<juce::TextButton, moduleCount> switches;

    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

    juce::Rectangle<int> chorusBounds;
    juce::Rectangle<int> widthBounds;
    juce::Rectangle<int> dimensionBounds;
    juce::Rectangle<int> delayBounds;
    juce::Rectangle<int> reverbBounds;
    juce::Rectangle<int> glassGlowBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FxPage)
};
