#pragma once

#include "editor/CachedLayer.h"
#include "editor/PluginEditor.h"
#include "editor/controls/EnvelopeGraph.h"
#include "editor/controls/PageKnob.h"
#include "editor/pages/FilterDisplays.h"

#include <array>
#include <initializer_list>

// The page behind the "Filter" tab: both filter sections with their response graphs, the routing, the filter
// envelope and the spectral character display.
// Its timer runs at 30 Hz while the window is on screen and acts only while the page is showing. A drag in a
// response graph sets that filter's cutoff (across) and resonance (up), one host gesture per drag.
class TalvaneVeskAudioProcessorEditor::FilterPage : public juce::Component, public juce::Timer
{
public:
    explicit FilterPage(TalvaneVeskAudioProcessor& processor);
    ~FilterPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 30;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

    // The response graph of filter 1 (graph index 0) or filter 2 (any other), and the character display.
    // Each paints only inside its rectangle and nothing when it is empty.
    void drawFilterResponse(juce::Graphics& g, juce::Rectangle<int> area, int graphIndex) const;
    void drawCharacterDisplay(juce::Graphics& g, juce::Rectangle<int> area) const;

    // The plot area of a response graph: where the curve is drawn and the pointer is mapped.
    juce::Rectangle<float> getFilterResponseGraphBounds(int graphIndex) const;
    void updateFilterResponseFromMouse(juce::Point<float> position);
    void updateFilterResponseCursor(juce::Point<float> position);

    float getParameterValue(const char* parameterID, float fallback) const;

private:
    void configureComboBox(juce::ComboBox& box, std::initializer_list<const char*> items);
    void configureToggleButton(juce::TextButton& button, const juce::String& text);
    void drawComboLabel(juce::Graphics& g, const juce::ComboBox& box, const juce::String& text) const;
    void paintPanels(juce::Graphics& g) const;
    void paintResponse(juce::Graphics& g, int graphIndex);
    filterdisplay::Section readSection(int graphIndex) const;
    void layOutKnobRow(juce::Rectangle<int> panel, std::size_t firstKnob, int rowHeight);
    int graphUnder(juce::Point<float> position) const;
    void endResponseDrag();

    TalvaneVeskAudioProcessor& processor;

    // Six per panel: filter one, filter two, envelope, character.
    std::vector<std::unique_ptr<PageKnob>> knobs;
    EnvelopeGraph filterEnvelopeGraph;

    juce::ComboBox filter1ModelBox, filter1ModeBox, filter1SlopeBox;
    juce::ComboBox filter2ModelBox, filter2ModeBox, filter2SlopeBox;
    juce::ComboBox routingBox;
    juce::TextButton filter1Toggle, filter2Toggle;

    std::vector<std::unique_ptr<parameterattachments::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<parameterattachments::ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<parameterattachments::ButtonAttachment>> buttonAttachments;

    juce::Rectangle<int> filterOneArea;
    juce::Rectangle<int> filterTwoArea;
    juce::Rectangle<int> envelopeArea;
    juce::Rectangle<int> characterArea;
    juce::Rectangle<int> filter1GraphArea;
    juce::Rectangle<int> filter2GraphArea;
    juce::Rectangle<int> characterDisplayArea;

    // The shade, the panel frames and the selector captions, repainted only when the size or the
    // pixel scale changes; the pictures are painted over them afresh.
    CachedLayer panels;
    // Each response graph changes only with its filter's values: kept with the values it shows.
    std::array<CachedLayer, 2> responses;
    std::array<filterdisplay::Section, 2> responseSections;

    juce::RangedAudioParameter* dragCutoffParameter = nullptr;
    juce::RangedAudioParameter* dragResonanceParameter = nullptr;
    int activeGraph = -1;
    bool graphHovered = false;
    bool graphDragging = false;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterPage)
};
