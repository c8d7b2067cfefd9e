#include "editor/controls/AboutOverlay.h"

TalvaneVeskAudioProcessorEditor::AboutOverlay::AboutOverlay(TalvaneVeskAudioProcessorEditor& editor)
    : ownerEditor(editor)
{
    closeButton.setButtonText("Close");
    closeButton.setLookAndFeel(&talvaneButtonLookAndFeel());
    closeButton.onClick = [this] { ownerEditor.closeAboutPanel(); };
    addAndMakeVisible(closeButton);
    setInterceptsMouseClicks(true, true);
}

TalvaneVeskAudioProcessorEditor::AboutOverlay::~AboutOverlay()
{
    closeButton.setLookAndFeel(nullptr);
}

void TalvaneVeskAudioProcessorEditor::AboutOverlay::mouseUp(const juce::MouseEvent&) {}

void TalvaneVeskAudioProcessorEditor::AboutOverlay::paint(juce::Graphics&) {}

void TalvaneVeskAudioProcessorEditor::AboutOverlay::resized() {}
