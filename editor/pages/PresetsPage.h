#pragma once

#include "editor/PluginEditor.h"

// The page behind the "Presets" tab: the preset browser (source, category and search filters over
// the factory and user presets), the preset actions with the three generators, and two live panels
// describing the current sound. Every preset action of the editor ends by refreshing it.
// Its timer runs at 8 Hz for the page's whole life and acts only while the page is showing.
class TalvaneVeskAudioProcessorEditor::PresetsPage : public juce::Component,
                                                     public juce::ListBoxModel,
                                                     public juce::Timer
{
public:
    PresetsPage(TalvaneVeskAudioProcessorEditor& editor, TalvaneVeskAudioProcessor& processor);
    ~PresetsPage() override;

    // The refresh every preset action ends with: refreshCategories(), rebuildPresetList(true),
    // repaint().
    void refreshCategories();
    void rebuildPresetList(bool keepSelection);
    void syncFromProcessor();

    void loadPresetRow(int row);
    void createInspiredPreset(bool evolve, bool curated);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged(int lastRowSelected) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

private:
    TalvaneVeskAudioProcessorEditor& ownerEditor;
    TalvaneVeskAudioProcessor& processor;

    juce::Rectangle<int> browserArea;
    juce::Rectangle<int> actionsArea;
    juce::Rectangle<int> summaryArea;
    juce::Rectangle<int> snapshotArea;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsPage)
};
