#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Filter" tab: both filter sections with their response graphs, the routing, the filter
// envelope and the spectral character display.
// Its timer runs at 30 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::FilterPage : public juce::Component, public juce::Timer
{
public:
    explicit FilterPage(TalvaneVeskAudioProcessor& processor);
    ~FilterPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> filterOneArea;
    juce::Rectangle<int> filterTwoArea;
    juce::Rectangle<int> envelopeArea;
    juce::Rectangle<int> characterArea;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterPage)
};
