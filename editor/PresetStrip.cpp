// The main page's preset strip: category and preset selection, stepping, the favourite star, the
// preset file dialogs, and RESET, INSPIRE and EVOLVE.

#include "editor/PluginEditor.h"
#include "editor/pages/PresetsPage.h"
#include "processor/PluginProcessor.h"

void TalvaneVeskAudioProcessorEditor::refreshPresetControls()
{
    presetsPage->refreshCategories();
    presetsPage->rebuildPresetList(true);
    presetsPage->repaint();
}

void TalvaneVeskAudioProcessorEditor::updatePresetFavouriteButton() {}

void TalvaneVeskAudioProcessorEditor::stepVisiblePreset(int delta)
{
    juce::ignoreUnused(delta);
}

void TalvaneVeskAudioProcessorEditor::loadSelectedPreset() {}

void TalvaneVeskAudioProcessorEditor::loadPresetFromDisk() {}

void TalvaneVeskAudioProcessorEditor::saveCurrentPreset() {}

void TalvaneVeskAudioProcessorEditor::resetToInitialPreset() {}

void TalvaneVeskAudioProcessorEditor::inspirePreset() {}

void TalvaneVeskAudioProcessorEditor::evolvePreset() {}

void TalvaneVeskAudioProcessorEditor::toggleCurrentPresetFavourite() {}
