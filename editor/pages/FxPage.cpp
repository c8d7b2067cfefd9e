#include "editor/pages/FxPage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::FxPage::FxPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(30);
}

TalvaneVeskAudioProcessorEditor::FxPage::~FxPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::FxPage::updatePerformanceModeRestrictions() {}

void TalvaneVeskAudioProcessorEditor::FxPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, chorusBounds, "CHORUS", "UPPER MODULATION", juce::Colour(172, 188, 220));
    drawModule(g, widthBounds, "WIDTH", "UPPER HARMONIC WIDTH", juce::Colour(136, 58, 82));
    drawModule(g, dimensionBounds, "DIMENSION", "BASS-SAFE MICRO WIDTH", juce::Colour(172, 188, 220));
    drawModule(g, delayBounds, "DELAY", "BASS-SAFE ECHO SPACE", juce::Colour(178, 190, 218));
    drawModule(g, reverbBounds, "REVERB", "BASS-SAFE SPACE", juce::Colour(154, 72, 96));
    drawModule(g, glassGlowBounds, "GLASS & GLOW", "UPPER HARMONIC COLOUR", juce::Colour(224, 228, 240));
}

void TalvaneVeskAudioProcessorEditor::FxPage::resized()
{
    const auto area = getLocalBounds();
    const int x0 = area.getX() + 18, y0 = area.getY() + 18;
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    const auto rows = splitSpan(height, (height - 10) / 2, 10);
    const int bottomY = y0 + rows.first + rows.gap;

    const int column = (width - 20) / 3;
    const auto first = splitSpan(width, column, 10);
    const auto second = splitSpan(first.rest, column, 10);
    const int x1 = x0 + first.first + first.gap, x2 = x1 + second.first + second.gap;
    chorusBounds = {x0, y0, first.first, rows.first};
    widthBounds = {x1, y0, second.first, rows.first};
    dimensionBounds = {x2, y0, second.rest, rows.first};
    delayBounds = {x0, bottomY, first.first, rows.rest};
    reverbBounds = {x1, bottomY, second.first, rows.rest};
    glassGlowBounds = {x2, bottomY, second.rest, rows.rest};
}

void TalvaneVeskAudioProcessorEditor::FxPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::FxPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                         const juce::String& title,
                                                         const juce::String& subtitle,
                                                         juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::fxPanelStyle());
}
