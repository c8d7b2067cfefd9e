#pragma once

#include "editor/PluginEditor.h"
#include "editor/controls/EnvelopeGraph.h"
#include "editor/controls/PageKnob.h"

#include <array>
#include <memory>
#include <vector>

// The page behind the "Motion Env" tab: the four assignable motion envelopes, each with a graph, a switch
// and six knobs. The graphs edit their four stage parameters by dragging; the knobs and switches are
// bound through attachments.
// Its timer runs at 24 Hz while the window is on screen and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::MotionEnvelopePage : public juce::Component, public juce::Timer
{
public:
    static constexpr int envelopeCount = 4;
    static constexpr int knobsPerEnvelope = 6; // Attack, Decay, Sustain, Release, Curve, Velocity
    static constexpr int knobCount = envelopeCount * knobsPerEnvelope;

    explicit MotionEnvelopePage(TalvaneVeskAudioProcessor& processor);
    ~MotionEnvelopePage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 24;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    using SliderAttachment = parameterattachments::SliderAttachment;
    using ButtonAttachment = parameterattachments::ButtonAttachment;

    // "modEnv" + the envelope's number (1 to 4) + the knob's label, as "modEnv3Release".
    static juce::String parameterIdFor(int envelope, int knobInEnvelope);

    void layoutPanel(int envelope, juce::Rectangle<int> panel);
    void paintBackdrop(juce::Graphics& g) const;

    TalvaneVeskAudioProcessor& processor;

    std::array<EnvelopeGraph, envelopeCount> graphs;
    std::array<juce::TextButton, envelopeCount> switches;
    // Six per envelope, envelope 1 first.
    std::array<PageKnob, knobCount> knobs;

    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

    juce::Rectangle<int> env1Area, env2Area, env3Area, env4Area;

    CachedLayer backdrop;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MotionEnvelopePage)
};
