#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Motion" tab: three LFOs with waveform previews and two smooth random sources with
// their histories.
// Its timer runs at 30 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::LfoPage : public juce::Component, public juce::Timer
{
public:
    explicit LfoPage(TalvaneVeskAudioProcessor& processor);
    ~LfoPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> lfo1Area;
    juce::Rectangle<int> lfo2Area;
    juce::Rectangle<int> lfo3Area;
    juce::Rectangle<int> randomArea;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LfoPage)
};
