#pragma once

#include "editor/CachedLayer.h"
#include "editor/PluginEditor.h"
#include "editor/pages/EngineDisplayMaths.h"

// The page behind the "Engine" tab: the sub layer and the gesture section, five panels of knobs with an
// animated engine display each. Its timer runs at 24 Hz while the window is on screen and acts only while the
// page is showing: it feeds the knobs' modulation indicators and repaints the displays.
class TalvaneVeskAudioProcessorEditor::GesturePage : public juce::Component, public juce::Timer
{
public:
    explicit GesturePage(TalvaneVeskAudioProcessor& processor);
    ~GesturePage() override;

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

    // The page at one moment: what paint draws at the clock's time and the output's activity.
    void paintAt(juce::Graphics& g, enginedisplay::Moment moment);
    juce::Rectangle<int> getPanelBounds(enginedisplay::Panel panel) const;
    void paintPanels(juce::Graphics& g) const;
    // A display's body and outline.
    void paintDisplayFrame(juce::Graphics& g, enginedisplay::Panel panel, juce::Rectangle<float> display,
                           float energy, float activity);

    TalvaneVeskAudioProcessor& processor;

    // Indexed by enginedisplay::Knob.
    std::vector<std::unique_ptr<PageKnob>> knobs;
    std::vector<std::unique_ptr<SliderAttachment>> attachments;

    juce::Rectangle<int> subCoreBounds;
    juce::Rectangle<int> forceOscBounds;
    juce::Rectangle<int> veskOscBounds;
    juce::Rectangle<int> punchMonoBounds;
    juce::Rectangle<int> mixDriveBounds;

    // What moves slower than the clock, kept between frames: the panels, and each display's body at the
    // energy it was painted for (the activity mixed in at each frame). Off, everything is painted
    // directly: the reference the pictures are checked against.
    struct FrameCache
    {
        TweenedLayer layer;
        float energy = -1.0f;
    };
    CachedLayer panelLayer;
    std::array<FrameCache, enginedisplay::panelCount> frameCaches;
    bool cacheStillParts = true;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GesturePage)
};
