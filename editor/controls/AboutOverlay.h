#pragma once

#include "editor/PluginEditor.h"

// The about panel: covers the whole editor, dims it and shows a centred panel with the plug-in's
// name, version and maker, and a Close button. Hidden until the ABOUT button opens it; closes on
// Close or on a click anywhere outside the panel.
class TalvaneVeskAudioProcessorEditor::AboutOverlay : public juce::Component
{
public:
    explicit AboutOverlay(TalvaneVeskAudioProcessorEditor& editor);
    ~AboutOverlay() override;

    // The panel for an editor of the given size, centred in the overlay's bounds: its size follows
    // the editor's scale within fixed limits, and it keeps 24 px clear of every edge.
    static juce::Rectangle<int> panelBounds(int editorWidth, int editorHeight,
                                            juce::Rectangle<int> overlayBounds);
    // The Close button, centred in a bottom strip of the panel.
    static juce::Rectangle<int> closeButtonBounds(int editorWidth, int editorHeight,
                                                  juce::Rectangle<int> panel);

    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Rectangle<int> getPanelBounds() const;

    TalvaneVeskAudioProcessorEditor& ownerEditor;
    juce::TextButton closeButton;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutOverlay)
};
