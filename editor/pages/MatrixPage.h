#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Matrix" tab: the twelve modulation routes, six per panel.
// Its timer runs at 30 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::MatrixPage : public juce::Component, public juce::Timer
{
public:
    explicit MatrixPage(TalvaneVeskAudioProcessor& processor);
    ~MatrixPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> routesArea1;
    juce::Rectangle<int> routesArea2;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MatrixPage)
};
