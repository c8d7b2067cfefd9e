#include "editor/pages/LfoPage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::LfoPage::LfoPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(30);
}

TalvaneVeskAudioProcessorEditor::LfoPage::~LfoPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::LfoPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, lfo1Area, "LFO 1", "BASS PULSE MATRIX SOURCE", juce::Colour(164, 82, 104));
    drawModule(g, lfo2Area, "LFO 2", "GROWL MOTION MATRIX SOURCE", juce::Colour(144, 68, 92));
    drawModule(g, lfo3Area, "LFO 3", "SLOW DRIFT MATRIX SOURCE", juce::Colour(178, 190, 218));
    drawModule(g, randomArea, "RANDOM SOURCES", "TWO SMOOTH RANDOM MATRIX SOURCES",
               juce::Colour(204, 212, 232));
}

void TalvaneVeskAudioProcessorEditor::LfoPage::resized()
{
    const auto area = getLocalBounds();
    const int x0 = area.getX() + 18, y0 = area.getY() + 18;
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    const auto rows = splitSpan(height, (height - 10) / 2, 10);
    const int bottomY = y0 + rows.first + rows.gap;

    const auto top = splitSpan(width, (width - 10) / 2, 10);
    lfo1Area = {x0, y0, top.first, rows.first};
    lfo2Area = {x0 + top.first + top.gap, y0, top.rest, rows.first};

    const auto bottom = splitSpan(width, juce::jmin(420, width - 270), 10);
    lfo3Area = {x0, bottomY, bottom.first, rows.rest};
    randomArea = {x0 + bottom.first + bottom.gap, bottomY, bottom.rest, rows.rest};
}

void TalvaneVeskAudioProcessorEditor::LfoPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::LfoPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                          const juce::String& title,
                                                          const juce::String& subtitle,
                                                          juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::motionPanelStyle());
}
