#pragma once

#include "editor/PluginEditor.h"

// The about panel: covers the whole editor, dims it and shows a centred panel with the plug-in's
// name, version and maker, and a Close button. Hidden until the ABOUT button opens it.
class TalvaneVeskAudioProcessorEditor::AboutOverlay : public juce::Component
{
public:
    explicit AboutOverlay(TalvaneVeskAudioProcessorEditor& editor);
    ~AboutOverlay() override;

    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    TalvaneVeskAudioProcessorEditor& ownerEditor;
    juce::TextButton closeButton;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutOverlay)
};
