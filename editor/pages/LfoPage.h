#pragma once

#include "editor/PluginEditor.h"
#include "editor/controls/PageKnob.h"
#include "editor/pages/MotionDisplayMaths.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

// The page behind the "Motion" tab: three LFOs with waveform previews and two smooth random sources
// with their histories. The previews are drawn from the knobs' values; only the LFO phase markers
// and the random values come from the processor.
// Its timer runs at 30 Hz while the window is on screen and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::LfoPage : public juce::Component, public juce::Timer
{
public:
    static constexpr int knobCount = 28;
    static constexpr int lfoCount = 3;
    static constexpr int switchCount = 5; // LFO 1, 2, 3, Random 1, 2

    explicit LfoPage(TalvaneVeskAudioProcessor& processor);
    ~LfoPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 30;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    using SliderAttachment = parameterattachments::SliderAttachment;
    using ComboBoxAttachment = parameterattachments::ComboBoxAttachment;
    using ButtonAttachment = parameterattachments::ButtonAttachment;

    static void configureComboBox(juce::ComboBox& box, std::initializer_list<const char*> items);

    // LFO 1 and LFO 2 share one layout; it fills the preview and caption areas it is given.
    void layoutUpperLfoPanel(int lfo, juce::Rectangle<int> panel, juce::Rectangle<int>& waveArea,
                             juce::Rectangle<int>& captionArea);
    void layoutLfo3Panel(juce::Rectangle<int> panel);
    void layoutRandomColumn(int source, juce::Rectangle<int> column, juce::Rectangle<int>& displayArea);

    float knobValue(int knob) const;

    // Everything but the curves, markers and live captions; kept in backdrop until the layout changes.
    void paintBackdrop(juce::Graphics& g) const;

    void drawComboLabel(juce::Graphics& g, const juce::ComboBox& box, const juce::String& text) const;
    void drawTargetLabel(juce::Graphics& g, juce::Rectangle<int> area) const;
    void drawRandomColumnLabel(juce::Graphics& g, juce::Rectangle<int> column,
                               const juce::Button& sourceSwitch, const juce::String& text) const;
    void drawLfoPreview(juce::Graphics& g, int lfo, juce::Rectangle<int> area, float livePhase) const;
    // The two display routines draw over their display's frame, which the backdrop holds.
    void drawWaveformDisplay(juce::Graphics& g, juce::Rectangle<int> area, int shape, float phase,
                             float smooth, float bend, float bias, float depth, float livePhase, bool enabled,
                             const juce::String& name, juce::Colour colour) const;
    void drawRandomDisplay(juce::Graphics& g, juce::Rectangle<int> area,
                           const motiondisplay::History& history, float value, const juce::String& name,
                           juce::Colour colour) const;

    TalvaneVeskAudioProcessor& processor;

    // In table order: LFO 1 Rate, Sync, Depth, Phase, Smooth, Bend, Bias; LFO 2 the same; LFO 3
    // without Sync; Random 1 Rate, Depth, Smooth, Bias; Random 2 the same.
    std::array<PageKnob, knobCount> knobs;
    std::array<juce::ComboBox, lfoCount> shapeSelectors;
    std::array<juce::TextButton, switchCount> switches;

    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

    juce::Rectangle<int> lfo1Area, lfo2Area, lfo3Area, randomArea;
    juce::Rectangle<int> lfo1CaptionArea, lfo2CaptionArea;
    juce::Rectangle<int> lfo1WaveArea, lfo2WaveArea, lfo3WaveArea;
    juce::Rectangle<int> random1Area, random2Area;
    juce::Rectangle<int> random1DisplayArea, random2DisplayArea;

    // The last timer samples of each random source, oldest first.
    motiondisplay::History random1History{};
    motiondisplay::History random2History{};

    CachedLayer backdrop;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LfoPage)
};
