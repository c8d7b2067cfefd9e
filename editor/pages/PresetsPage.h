#pragma once

#include "editor/PluginEditor.h"
#include "processor/PresetData.h"

#include <array>
#include <initializer_list>
#include <vector>

// The page behind the "Presets" tab: the preset browser (source, category and search filters over
// the factory and user presets), the preset actions with the three generators, and two live panels
// describing the current sound. Every preset action of the editor ends by refreshing it.
// Its timer runs at 8 Hz while the window is on screen and acts only while the page is showing.
//
// Rows hold combined preset indices (factory presets first, then the processor's cached user
// presets), never references into the processor's lists, and are rebuilt whole on every refresh.
class TalvaneVeskAudioProcessorEditor::PresetsPage : public juce::Component,
                                                     public juce::ListBoxModel,
                                                     public juce::Timer
{
public:
    // One listed preset.
    struct PresetRow
    {
        int presetIndex = -1;
        juce::String name;
        juce::String category;
        bool isFactory = false;
        bool isFavourite = false;
    };

    // A line of a summary panel: a caption and its value.
    struct LabelledLine
    {
        juce::String label;
        juce::String value;
    };

    // A level bar of the engine snapshot.
    struct LevelBar
    {
        juce::String label;
        juce::Colour colour;
        float value = 0.0f;
    };

    PresetsPage(TalvaneVeskAudioProcessorEditor& editor, TalvaneVeskAudioProcessor& processor);
    ~PresetsPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void timerCallback() override;
    // The editor runs the timer at this rate while the window is on screen.
    static constexpr int frameRateHz = 8;

    // The refresh every preset action ends with: refreshCategories(), rebuildPresetList(true),
    // repaint().
    void refreshCategories();
    void rebuildPresetList(bool keepSelection);
    void syncFromProcessor();

    void loadPresetRow(int row);
    // INSPIRE (false, false), EVOLVE (true, false) and CURATED VARIATION (any, true).
    void createInspiredPreset(bool evolve, bool curated);

    // One titled panel in this page's own panel style.
    void drawModule(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;

    // The two panels on the right, each from a fresh capture of the parameters.
    void drawCurrentPresetSummary(juce::Graphics& g, juce::Rectangle<int> area) const;
    void drawEngineSnapshot(juce::Graphics& g, juce::Rectangle<int> area) const;

    // What the panels print. Percentages round halves away from zero, unlike the knobs.
    static juce::String formatPercent(float value);
    static juce::String formatDb(float outputValue);
    static juce::String formatCutoff(float hertz);
    static juce::String getVeskCoreName(int index);
    static juce::String getGestureModeName(float value);
    static juce::String getFieldModeName(float value);
    static juce::String getReverbTypeName(int index);
    static juce::String getDelayTypeName(int index);

    static int countActiveSources(const TalvaneVeskPresetData& record);
    static int countEnabledRoutes(const TalvaneVeskPresetData& record);
    static juce::String getSummaryInfoLine(bool isFactory, const juce::String& category,
                                           const TalvaneVeskPresetData& record);
    static std::array<LabelledLine, 5> getSummaryLines(const TalvaneVeskPresetData& record);
    static std::array<LevelBar, 6> getSnapshotBars(const TalvaneVeskPresetData& record);
    static std::array<LabelledLine, 6> getSnapshotLines(const TalvaneVeskPresetData& record);

private:
    void configureComboBox(juce::ComboBox& box, std::initializer_list<const char*> items);
    void configureButton(juce::TextButton& button, const juce::String& text, const juce::String& styleID);
    void configureTextEditor(juce::TextEditor& editor, const juce::String& placeholder);
    void applySourceRule();
    void toggleCurrentFavourite();
    // After a load or a favourite toggle: the strip, then this page.
    void refreshAfterPresetAction();
    std::vector<juce::TextButton*> getButtons();

    TalvaneVeskAudioProcessorEditor& ownerEditor;
    TalvaneVeskAudioProcessor& processor;

    juce::ComboBox sourceBox;
    juce::ComboBox categoryFilterBox;
    juce::TextEditor searchEditor;
    juce::ListBox presetList;
    juce::TextButton loadSelectedButton;
    juce::TextButton favouriteButton;
    juce::TextButton saveUserButton;
    juce::TextButton loadFileButton;
    juce::TextButton inspireButton;
    juce::TextButton evolveButton;
    juce::TextButton curatedButton;

    std::vector<PresetRow> rows;
    // Set while the list is rebuilt, so restoring the selection loads nothing.
    bool rebuildingList = false;

    juce::Rectangle<int> browserArea;
    juce::Rectangle<int> actionsArea;
    juce::Rectangle<int> summaryArea;
    juce::Rectangle<int> snapshotArea;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsPage)
};
