#include "editor/pages/MatrixPage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::MatrixPage::MatrixPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(30);
}

TalvaneVeskAudioProcessorEditor::MatrixPage::~MatrixPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.03f));
    drawModule(g, routesArea1, "MATRIX ROUTES 1 - 6", "SOURCE / TARGET / DEPTH", juce::Colour(178, 190, 218));
    drawModule(g, routesArea2, "MATRIX ROUTES 7 - 12", "SOURCE / TARGET / DEPTH",
               juce::Colour(226, 230, 242));
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::resized()
{
    const auto area = getLocalBounds();
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    const auto columns = splitSpan(width, (width - 10) / 2, 10);
    routesArea1 = {area.getX() + 18, area.getY() + 18, columns.first, height};
    routesArea2 = {area.getX() + 18 + columns.first + columns.gap, area.getY() + 18, columns.rest, height};
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                             const juce::String& title,
                                                             const juce::String& subtitle,
                                                             juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::matrixPanelStyle());
}
