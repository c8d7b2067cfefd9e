#pragma once

#include "editor/PluginEditor.h"
#include "editor/controls/PageKnob.h"

// The page behind the "Hidden Morph" tab, built and kept like every page but never shown: the 24 tone-shaping
// parameters in four modules with animated displays. The knobs stay bound, so they follow every parameter
// change although nobody sees them.
// Its timer runs at 30 Hz while the window is on screen and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::MorphPage : public juce::Component, public juce::Timer
{
public:
    explicit MorphPage(TalvaneVeskAudioProcessor& processor);
    ~MorphPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 30;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

    // The parameter's raw value, or the fallback when the tree has no such parameter.
    float getParameterValue(const char* parameterID, float fallback) const;

    // The animation phase after one tick: faster with more shimmer and frost, and back to 0 on the tick
    // that would pass 64 pi.
    static float advancePhase(float phase, float shimmer, float frost);

private:
    // A display's value: the raw value clamped to 0..1, or the layout default when missing.
    float displayValue(const char* parameterID, float layoutDefault) const;
    void paintHarmonics(juce::Graphics& g, juce::Rectangle<int> module) const;
    void paintBody(juce::Graphics& g, juce::Rectangle<int> module) const;
    void paintMaterial(juce::Graphics& g, juce::Rectangle<int> module) const;
    void paintSurface(juce::Graphics& g, juce::Rectangle<int> module) const;

    TalvaneVeskAudioProcessor& processor;
    float phase = 0.0f;

    // Six per module: harmonic, body, material, surface.
    std::vector<std::unique_ptr<PageKnob>> knobs;
    std::vector<std::unique_ptr<parameterattachments::SliderAttachment>> attachments;

    juce::Rectangle<int> harmonicBounds;
    juce::Rectangle<int> bodyBounds;
    juce::Rectangle<int> materialBounds;
    juce::Rectangle<int> surfaceBounds;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MorphPage)
};
