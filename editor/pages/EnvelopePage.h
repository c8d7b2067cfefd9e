#pragma once

#include "editor/CachedLayer.h"
#include "editor/PluginEditor.h"
#include "editor/controls/EnvelopeGraph.h"
#include "editor/controls/PageKnob.h"

// The page behind the "Env" tab: the amp, punch, body and growl envelopes, each with an envelope graph and
// six knobs.
// Its timer runs at 24 Hz while the window is on screen and acts only while the page is showing: it feeds the
// knobs' modulation indicators and repaints the graphs so their live markers move.
class TalvaneVeskAudioProcessorEditor::EnvelopePage : public juce::Component, public juce::Timer
{
public:
    explicit EnvelopePage(TalvaneVeskAudioProcessor& processor);
    ~EnvelopePage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 24;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    void layOutModule(juce::Rectangle<int> module, EnvelopeGraph& graph, std::size_t firstKnob);

    TalvaneVeskAudioProcessor& processor;

    EnvelopeGraph ampGraph;
    EnvelopeGraph punchGraph;
    EnvelopeGraph bodyGraph;
    EnvelopeGraph growlGraph;

    // Six per module: amp, punch, body, growl.
    std::vector<std::unique_ptr<PageKnob>> knobs;
    std::vector<std::unique_ptr<parameterattachments::SliderAttachment>> attachments;

    juce::Rectangle<int> ampEnvBounds;
    juce::Rectangle<int> punchEnvBounds;
    juce::Rectangle<int> bodyEnvBounds;
    juce::Rectangle<int> growlEnvBounds;

    // The four module frames, repainted only when the size or the pixel scale changes.
    CachedLayer modules;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EnvelopePage)
};
