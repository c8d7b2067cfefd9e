#pragma once

#include "editor/PluginEditor.h"
#include "editor/controls/PageKnob.h"

// The page behind the "Hidden Legacy" tab, built and kept like every page but never shown: the 24 section
// parameters in four modules with animated displays. The knobs stay bound, so they follow every parameter
// change although nobody sees them.
// Its timer runs at 20 Hz while the window is on screen and acts only while the page is showing; the displays
// animate from the editor's clock.
class TalvaneVeskAudioProcessorEditor::EnvPage : public juce::Component, public juce::Timer
{
public:
    explicit EnvPage(TalvaneVeskAudioProcessor& processor);
    ~EnvPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 20;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    // A display's value: the raw value, unclamped, or the display's fallback when missing.
    float displayValue(const char* parameterID, float fallback) const;
    void paintSections(juce::Graphics& g, juce::Rectangle<int> module, double seconds) const;
    void paintPlayers(juce::Graphics& g, juce::Rectangle<int> module, double seconds) const;
    void paintSeating(juce::Graphics& g, juce::Rectangle<int> module) const;
    void paintCohesion(juce::Graphics& g, juce::Rectangle<int> module, double seconds) const;

    TalvaneVeskAudioProcessor& processor;

    // Six per module: section, player, seating, cohesion.
    std::vector<std::unique_ptr<PageKnob>> knobs;
    std::vector<std::unique_ptr<parameterattachments::SliderAttachment>> attachments;

    juce::Rectangle<int> sectionBounds;
    juce::Rectangle<int> playerBounds;
    juce::Rectangle<int> seatingBounds;
    juce::Rectangle<int> cohesionBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EnvPage)
};
