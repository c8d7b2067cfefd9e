#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Motion Env" tab: the four assignable motion envelopes, each with a graph, a switch
// and six knobs.
// Its timer runs at 24 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::MotionEnvelopePage : public juce::Component, public juce::Timer
{
public:
    explicit MotionEnvelopePage(TalvaneVeskAudioProcessor& processor);
    ~MotionEnvelopePage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> env1Area;
    juce::Rectangle<int> env2Area;
    juce::Rectangle<int> env3Area;
    juce::Rectangle<int> env4Area;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MotionEnvelopePage)
};
