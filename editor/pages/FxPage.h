#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Fx" tab: six effect modules with their switches and knobs, dimmed and disabled by the
// performance mode.
// Its timer runs at 30 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::FxPage : public juce::Component, public juce::Timer
{
public:
    explicit FxPage(TalvaneVeskAudioProcessor& processor);
    ~FxPage() override;

    // Enables, disables and dims the modules the performance mode switches off. Called by the
    // page's timer and by the editor after building its controls and after every segment click.
    void updatePerformanceModeRestrictions();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> chorusBounds;
    juce::Rectangle<int> widthBounds;
    juce::Rectangle<int> dimensionBounds;
    juce::Rectangle<int> delayBounds;
    juce::Rectangle<int> reverbBounds;
    juce::Rectangle<int> glassGlowBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FxPage)
};
