#include "editor/pages/FilterPage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::FilterPage::FilterPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(30);
}

TalvaneVeskAudioProcessorEditor::FilterPage::~FilterPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::FilterPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, filterOneArea, "FILTER ONE", "Primary contour and articulation",
               juce::Colour(218, 224, 238));
    drawModule(g, filterTwoArea, "FILTER TWO", "Secondary colour and routing balance",
               juce::Colour(162, 184, 220));
    drawModule(g, envelopeArea, "FILTER ENVELOPE", "Independent per-voice spectral ADSR",
               juce::Colour(150, 72, 98));
    drawModule(g, characterArea, "SPECTRAL CHARACTER", "Formant, damping, focus and stereo motion",
               juce::Colour(178, 190, 220));
}

void TalvaneVeskAudioProcessorEditor::FilterPage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    filterOneArea = grid.topLeft;
    filterTwoArea = grid.topRight;
    envelopeArea = grid.bottomLeft;
    characterArea = grid.bottomRight;
}

void TalvaneVeskAudioProcessorEditor::FilterPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::FilterPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                             const juce::String& title,
                                                             const juce::String& subtitle,
                                                             juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::filterPanelStyle());
}
