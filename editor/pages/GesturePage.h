#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Engine" tab: the sub layer and the gesture section, five panels of knobs with an
// animated engine display each. Its timer runs at 24 Hz for the page's whole life and acts only while the
// page is showing.
class TalvaneVeskAudioProcessorEditor::GesturePage : public juce::Component, public juce::Timer
{
public:
    explicit GesturePage(TalvaneVeskAudioProcessor& processor);
    ~GesturePage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> subCoreBounds;
    juce::Rectangle<int> forceOscBounds;
    juce::Rectangle<int> veskOscBounds;
    juce::Rectangle<int> punchMonoBounds;
    juce::Rectangle<int> mixDriveBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GesturePage)
};
