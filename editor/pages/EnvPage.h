#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Hidden Legacy" tab, built and kept like every page but never shown: the 24 section
// parameters in four modules with animated displays.
// Its timer runs at 20 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::EnvPage : public juce::Component, public juce::Timer
{
public:
    explicit EnvPage(TalvaneVeskAudioProcessor& processor);
    ~EnvPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> sectionBounds;
    juce::Rectangle<int> playerBounds;
    juce::Rectangle<int> seatingBounds;
    juce::Rectangle<int> cohesionBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EnvPage)
};
