#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Hidden Morph" tab, built and kept like every page but never shown: the 24 tone-shaping
// parameters in four modules with animated displays.
// Its timer runs at 30 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::MorphPage : public juce::Component, public juce::Timer
{
public:
    explicit MorphPage(TalvaneVeskAudioProcessor& processor);
    ~MorphPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> harmonicBounds;
    juce::Rectangle<int> bodyBounds;
    juce::Rectangle<int> materialBounds;
    juce::Rectangle<int> surfaceBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MorphPage)
};
