#pragma once

#include "editor/PluginEditor.h"
#include "editor/controls/PageKnob.h"

// The page behind the "Matrix" tab: the twelve modulation routes, six per panel, each a card with an
// on/off switch, a source and a target selector and a depth knob. Its timer runs at 30 Hz while the window is
// on screen and acts only while the page is showing: it repaints the cards whose switches moved, so the cards
// and the dimming follow their switches whoever changes them.
class TalvaneVeskAudioProcessorEditor::MatrixPage : public juce::Component, public juce::Timer
{
public:
    static constexpr int routeCount = 12;

    // One route's controls and card. The controls are children of the page.
    struct MatrixRouteRow
    {
        MatrixRouteRow(const juce::String& name, juce::Colour colour);

        juce::String name;
        juce::Colour colour;
        juce::TextButton enableToggle;
        juce::ComboBox sourceCombo{juce::String()};
        juce::ComboBox targetCombo{juce::String()};
        PageKnob amountKnob;
        juce::Rectangle<int> rowArea;
    };

    explicit MatrixPage(TalvaneVeskAudioProcessor& processor);
    ~MatrixPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 30;

    // Fills a selector with the items (IDs 1, 2, 3 ...) and gives it the page's look.
    void configureComboBox(juce::ComboBox& box, const juce::StringArray& items);
    // The card of route index (0 to 11) in its rowArea.
    void drawRouteRow(juce::Graphics& g, const MatrixRouteRow& row, int index) const;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    using SliderAttachment = parameterattachments::SliderAttachment;
    using ComboBoxAttachment = parameterattachments::ComboBoxAttachment;
    using ButtonAttachment = parameterattachments::ButtonAttachment;

    void layOutRoutes(juce::Rectangle<int> panel, int firstRoute);
    void drawColumnCaptions(juce::Graphics& g, juce::Rectangle<int> panel, juce::Colour colour) const;

    TalvaneVeskAudioProcessor& processor;

    std::array<std::unique_ptr<MatrixRouteRow>, routeCount> rows;

    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

    juce::Rectangle<int> routesArea1;
    juce::Rectangle<int> routesArea2;

    // Each route's switch as the timer last saw it: a card is repainted when its switch moves.
    std::array<bool, routeCount> cardsLit{};

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MatrixPage)
};
