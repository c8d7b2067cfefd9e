#include "editor/pages/PresetsPage.h"

#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::PresetsPage::PresetsPage(TalvaneVeskAudioProcessorEditor& editor,
                                                          TalvaneVeskAudioProcessor& processorToUse)
    : ownerEditor(editor)
    , processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(8);
}

TalvaneVeskAudioProcessorEditor::PresetsPage::~PresetsPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::refreshCategories() {}

void TalvaneVeskAudioProcessorEditor::PresetsPage::rebuildPresetList(bool keepSelection)
{
    juce::ignoreUnused(keepSelection);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::syncFromProcessor()
{
    refreshCategories();
    rebuildPresetList(true);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::loadPresetRow(int row)
{
    juce::ignoreUnused(row);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::createInspiredPreset(bool evolve, bool curated)
{
    juce::ignoreUnused(evolve, curated);
}

int TalvaneVeskAudioProcessorEditor::PresetsPage::getNumRows()
{
    return 0;
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::paintListBoxItem(int row, juce::Graphics& g, int width,
                                                                    int height, bool rowIsSelected)
{
    juce::ignoreUnused(row, g, width, height, rowIsSelected);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::selectedRowsChanged(int lastRowSelected)
{
    juce::ignoreUnused(lastRowSelected);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::ColourGradient background(juce::Colour(10, 14, 20), bounds.getTopLeft(), juce::Colour(10, 14, 20),
                                    bounds.getBottomRight(), false);
    background.addColour(0.52, juce::Colour(11, 14, 21));
    g.setGradientFill(background);
    g.fillRect(bounds);

    drawModule(g, browserArea, "Preset browser",
               "240 hand-tailored Talvane Vesk bass presets across 8 factory banks, plus user presets, "
               "persistent favourites and search",
               juce::Colour(156, 176, 210));
    drawModule(g, actionsArea, "Preset actions",
               "inspire, evolve and curated variations from authored Talvane bass instruments",
               juce::Colour(216, 222, 236));
    drawModule(g, summaryArea, "Current preset", "Talvane bass profile and performance state",
               juce::Colour(156, 176, 210));
    drawModule(g, snapshotArea, "Talvane engine snapshot", "live Engine, Filter, Motion and FX values",
               juce::Colour(216, 222, 236));
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::resized()
{
    auto content = getLocalBounds().reduced(22, 20);
    auto left = content.removeFromLeft(640);
    content.removeFromLeft(14);
    auto right = content;

    browserArea = left.removeFromTop(470);
    left.removeFromTop(14);
    actionsArea = left;

    summaryArea = right.removeFromTop(286);
    right.removeFromTop(14);
    snapshotArea = right;
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                              const juce::String& title,
                                                              const juce::String& subtitle,
                                                              juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::presetsPanelStyle());
}
