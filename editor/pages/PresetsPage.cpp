/*
 * Presets tab page that lists the processor's factory and user presets through source, category
 * and search filters, and loads, favourites, saves or generates presets through the processor and
 * the owning editor. Each filter change rebuilds `rows` from processor queries. The list box reads
 * `rows` through getNumRows and paintListBoxItem, and a selection change loads that row unless
 * `rebuildingList` is set. Preset actions end in refreshAfterPresetAction or syncFromProcessor,
 * which re-read categories and rows. resized fixes the four areas that paint draws into, and the
 * timer repaints only the two right-hand panels.
 */
#include "editor/pages/PresetsPage.h"

#include "editor/EditorFont.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetCategories.h"

#include <algorithm>

namespace
{
using Page = TalvaneVeskAudioProcessorEditor::PresetsPage;

// These names are compared with sourceBox's text, so they must match the item strings added in the
// constructor exactly.
const juce::String allSourcesName{"All"};
const juce::String factorySourceName{"Factory"};
const juce::String userSourceName{"User"};
// Also written into the category box and passed to the processor as a category while the
// Favourites source is chosen.
const juce::String favouritesName{"Favourites"};

// Tints the row cards and the FACTORY/USER tags in paintListBoxItem, factory rows with the first
// colour and user rows with the second.
const juce::Colour factoryAccent{156, 176, 210};
const juce::Colour userAccent{216, 222, 236};

// Shared through splitFilterColumns by the filter controls in resized and their captions in paint,
// so each caption sits above its control.
constexpr int sourceColumnWidth = 132;
constexpr int categoryColumnWidth = 178;
constexpr int columnGap = 10;

juce::Colour whiteAt(float alpha)
{
    return juce::Colours::white.withAlpha(alpha);
}

// Gives the fallback when a combo box shows no text, e.g. when none of its items is selected.
juce::String textOr(const juce::String& text, const juce::String& fallback)
{
    return text.isEmpty() ? fallback : text;
}

// The three filter columns: the controls and their captions share them.
struct FilterColumns
{
    juce::Rectangle<int> source, category, search;
};

// Example: a 604-pixel strip (640 less 18 on each side) gives source 132, gap 10, category 178,
// gap 10 and search the remaining 274; a strip narrower than 330 leaves the later columns clipped
// or empty.
FilterColumns splitFilterColumns(juce::Rectangle<int> strip)
{
    FilterColumns columns;
    columns.source = strip.removeFromLeft(sourceColumnWidth);
    strip.removeFromLeft(columnGap);
    columns.category = strip.removeFromLeft(categoryColumnWidth);
    strip.removeFromLeft(columnGap);
    columns.search = strip;
    return columns;
}
} // namespace

// The list box is given this page as its model, so it calls back into getNumRows, paintListBoxItem
// and selectedRowsChanged.
TalvaneVeskAudioProcessorEditor::PresetsPage::PresetsPage(TalvaneVeskAudioProcessorEditor& editor,
                                                          TalvaneVeskAudioProcessor& processorToUse)
    : ownerEditor(editor)
    , processor(processorToUse)
    , presetList("Preset Browser", this)
{
    setOpaque(false);

    // Item IDs run from 1 in the order given, so the box starts on "All".
    configureComboBox(sourceBox, {"All", "Factory", "User", "Favourites"});
    sourceBox.onChange = [this] { applySourceRule(); };

    // The lone placeholder item is replaced by the processor's categories in refreshCategories at
    // the end of the constructor.
    configureComboBox(categoryFilterBox, {"All Sounds"});
    // Filter changes keep the selection, so the current preset stays highlighted while it still
    // passes the filters.
    categoryFilterBox.onChange = [this] { rebuildPresetList(true); };

    configureTextEditor(searchEditor, "Search preset name or category...");
    searchEditor.onTextChange = [this] { rebuildPresetList(true); };

    presetList.setRowHeight(34);
    presetList.setMultipleSelectionEnabled(false);
    // Clicking the selected row again does not deselect it.
    presetList.setClickingTogglesRowSelection(false);
    presetList.setOutlineThickness(0);
    presetList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetList.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);

    configureButton(loadSelectedButton, "LOAD SELECTED", "primary-action");
    configureButton(favouriteButton, juce::String::fromUTF8("\xe2\x98\x85  FAVOURITE"), "secondary-action");
    configureButton(saveUserButton, "SAVE USER PRESET", "secondary-action");
    configureButton(loadFileButton, "LOAD FROM FILE", "secondary-action");
    configureButton(inspireButton, "INSPIRE", "primary-action");
    configureButton(evolveButton, "EVOLVE", "secondary-action");
    configureButton(curatedButton, "CURATED VARIATION", "primary-action");

    // With nothing selected getSelectedRow gives -1, which loadPresetRow rejects.
    loadSelectedButton.onClick = [this] { loadPresetRow(presetList.getSelectedRow(0)); };
    favouriteButton.onClick = [this] { toggleCurrentFavourite(); };
    saveUserButton.onClick = [this] { ownerEditor.saveCurrentPreset(); };
    loadFileButton.onClick = [this] { ownerEditor.loadPresetFromDisk(); };
    // The flag pairs select the generator in createInspiredPreset: (evolve, curated).
    inspireButton.onClick = [this] { createInspiredPreset(false, false); };
    evolveButton.onClick = [this] { createInspiredPreset(true, false); };
    curatedButton.onClick = [this] { createInspiredPreset(false, true); };

    // The casts give the initializer list a single element type.
    for (auto* child :
         {static_cast<juce::Component*>(&sourceBox), static_cast<juce::Component*>(&categoryFilterBox),
          static_cast<juce::Component*>(&searchEditor), static_cast<juce::Component*>(&presetList)})
        addAndMakeVisible(child);
    for (auto* button : getButtons())
        addAndMakeVisible(button);

    // Categories must be filled before the first rebuild, which reads the category box;
    // keepSelection false starts with no row selected.
    refreshCategories();
    rebuildPresetList(false);
}

TalvaneVeskAudioProcessorEditor::PresetsPage::~PresetsPage()
{
    // Stops the timer and detaches the list's model before members are destroyed, so nothing calls
    // back into a half-destroyed page, then clears the look-and-feel pointers set in the configure
    // helpers.
    stopTimer();
    presetList.setModel(nullptr);
    for (auto* button : getButtons())
        button->setLookAndFeel(nullptr);
    sourceBox.setLookAndFeel(nullptr);
    categoryFilterBox.setLookAndFeel(nullptr);
}

std::vector<juce::TextButton*> TalvaneVeskAudioProcessorEditor::PresetsPage::getButtons()
{
    // In the order they are added.
    return {&loadSelectedButton, &favouriteButton, &saveUserButton, &loadFileButton,
            &inspireButton,      &evolveButton,    &curatedButton};
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::configureComboBox(juce::ComboBox& box,
                                                                     std::initializer_list<const char*> items)
{
    // Clears silently and numbers items from 1; an empty item list returns before any styling or
    // look-and-feel is set.
    box.clear(juce::dontSendNotification);
    int itemId = 1;
    for (const auto* item : items)
        box.addItem(item, itemId++);
    if (box.getNumItems() == 0)
        return;

    // Selecting silently keeps onChange from firing a rebuild while the box is being set up.
    box.setSelectedId(1, juce::dontSendNotification);
    box.setJustificationType(juce::Justification::centredLeft);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour(juce::ComboBox::outlineColourId, whiteAt(0.13f));
    box.setColour(juce::ComboBox::textColourId, whiteAt(0.82f));
    box.setColour(juce::ComboBox::arrowColourId, whiteAt(0.64f));
    box.setLookAndFeel(&talvaneComboLookAndFeel());
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::configureButton(juce::TextButton& button,
                                                                   const juce::String& text,
                                                                   const juce::String& styleID)
{
    button.setButtonText(text);
    button.setComponentID(styleID);
    button.setLookAndFeel(&talvaneButtonLookAndFeel());
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::configureTextEditor(juce::TextEditor& editor,
                                                                       const juce::String& placeholder)
{
    // Single line with word wrap, and Return does not insert a newline.
    editor.setMultiLine(false, true);
    editor.setReturnKeyStartsNewLine(false);
    editor.setScrollbarsShown(false);
    editor.setJustification(juce::Justification::centredLeft);
    editor.setFont(editorFont(13.0f));
    editor.setTextToShowWhenEmpty(placeholder, whiteAt(0.34f));
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, whiteAt(0.12f));
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(156, 176, 210).withAlpha(0.48f));
    editor.setColour(juce::TextEditor::textColourId, whiteAt(0.84f));
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colour(156, 176, 210).withAlpha(0.28f));
    editor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::refreshCategories()
{
    // Remembers the shown category before the box is cleared; after the reload it is kept only if
    // the processor still lists it, otherwise All Sounds is shown.
    const auto kept = textOr(categoryFilterBox.getText(), presetCategories::allSounds);
    const auto categories = processor.getFactoryCategories();
    categoryFilterBox.clear(juce::dontSendNotification);
    // Item IDs start at 1; setText then selects the matching item.
    categoryFilterBox.addItemList(categories, 1);
    categoryFilterBox.setText(categories.contains(kept) ? kept : presetCategories::allSounds,
                              juce::dontSendNotification);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::rebuildPresetList(bool keepSelection)
{
    // An empty target matches no row, so keepSelection false always ends with no selection.
    const auto targetName = keepSelection ? processor.getCurrentPresetName() : juce::String();
    const auto source = textOr(sourceBox.getText(), allSourcesName);
    // The Favourites source overrides whatever the category box shows.
    const auto category = source == favouritesName
                              ? favouritesName
                              : textOr(categoryFilterBox.getText(), presetCategories::allSounds);
    // Case-insensitive substring test on "name category": a search of "  Sub " becomes "sub" and
    // matches a row whose name or category contains it in any case.
    const auto search = searchEditor.getText().trim().toLowerCase();
    // Combined indices below this count are built-in factory presets, and those at or above it are
    // user presets.
    const int factoryCount = processor.getBuiltInFactoryPresetCount();

    rows.clear();
    for (const auto& name : processor.getFactoryPresetNames(category))
    {
        // Each listed name is resolved back to its combined index, and names that do not resolve
        // are skipped.
        const int index = processor.findFactoryPresetIndex(category, name);
        if (index < 0)
            continue;

        const bool isFactory = index < factoryCount;
        // Factory keeps only built-in presets and User only the rest; All and Favourites keep
        // both.
        if ((source == factorySourceName && !isFactory) || (source == userSourceName && isFactory))
            continue;

        const auto record = processor.getPresetData(index);
        const bool isFavourite = processor.isPresetFavourite(name, isFactory);
        if (source == favouritesName && !isFavourite)
            continue;

        if (search.isNotEmpty() && !(record.name + " " + record.category).toLowerCase().contains(search))
            continue;

        // The row stores the record's own name, and that is what the selection restore below
        // matches against.
        rows.push_back({index, record.name, record.category, isFactory, isFavourite});
    }

    // The flag stops selectedRowsChanged from reloading the preset when selectRow restores the
    // selection.
    rebuildingList = true;
    presetList.updateContent();

    // If several rows share the current preset's name, the first one is selected.
    const auto match = std::find_if(rows.begin(), rows.end(),
                                    [&targetName](const PresetRow& row) { return row.name == targetName; });
    if (targetName.isNotEmpty() && match != rows.end())
        presetList.selectRow(static_cast<int>(std::distance(rows.begin(), match)), false, true);
    else
        presetList.deselectAllRows();

    rebuildingList = false;
    presetList.repaint();
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::syncFromProcessor()
{
    // Categories come first, because the rebuild reads the category box's text.
    refreshCategories();
    rebuildPresetList(true);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::applySourceRule()
{
    // Category changes here are silent so that only the single rebuild at the end runs; leaving
    // Favourites restores All Sounds only while the box still shows Favourites.
    if (sourceBox.getText() == favouritesName)
    {
        categoryFilterBox.setText(favouritesName, juce::dontSendNotification);
        categoryFilterBox.setEnabled(false);
    }
    else
    {
        categoryFilterBox.setEnabled(true);
        if (categoryFilterBox.getText() == favouritesName)
            categoryFilterBox.setText(presetCategories::allSounds, juce::dontSendNotification);
    }
    rebuildPresetList(true);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::refreshAfterPresetAction()
{
    // The editor's own preset controls are refreshed first, then this page re-reads the processor.
    ownerEditor.refreshPresetControls();
    syncFromProcessor();
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::loadPresetRow(int row)
{
    // Rejects -1 from an empty selection and any row past the current `rows`.
    if (row < 0 || row >= getNumRows())
        return;

    // The combined index is passed for user rows as well as factory rows.
    processor.loadFactoryPreset(rows[static_cast<std::size_t>(row)].presetIndex);
    refreshAfterPresetAction();
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::toggleCurrentFavourite()
{
    // Acts on the current preset, not on the selected row.
    processor.toggleCurrentPresetFavourite();
    refreshAfterPresetAction();
}

int TalvaneVeskAudioProcessorEditor::PresetsPage::getNumRows()
{
    return static_cast<int>(rows.size());
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::selectedRowsChanged(int lastRowSelected)
{
    // A user's selection loads at once; the guard skips selections made while rebuilding.
    if (!rebuildingList)
        loadPresetRow(lastRowSelected);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::paintListBoxItem(int row, juce::Graphics& g, int width,
                                                                    int height, bool rowIsSelected)
{
    if (row < 0 || row >= getNumRows())
        return;

    const auto& preset = rows[static_cast<std::size_t>(row)];
    // The card is inset 8 pixels left and right and 3 top and bottom, e.g. a 600 by 34 row gives a
    // card at (8, 3) of 584 by 28; jmax keeps tiny rows from giving negative sizes.
    const float cardWidth = static_cast<float>(juce::jmax(0, width - 16));
    const float cardHeight = static_cast<float>(juce::jmax(0, height - 6));
    const juce::Rectangle<float> card(8.0f, 3.0f, cardWidth, cardHeight);
    const auto accent = preset.isFactory ? factoryAccent : userAccent;

    if (rowIsSelected)
    {
        // Runs from the accent at the top-left to faint black at the bottom-right, darkened by a
        // stop at 0.55.
        juce::ColourGradient fill(accent.withAlpha(0.24f), 8.0f, 3.0f, juce::Colours::black.withAlpha(0.10f),
                                  cardWidth + 8.0f, cardHeight + 3.0f, false);
        fill.addColour(0.55, juce::Colour(24, 20, 15).withAlpha(0.68f));
        g.setGradientFill(fill);
        g.fillRoundedRectangle(card, 8.0f);
        g.setColour(accent.withAlpha(0.48f));
        // The outline is inset half a pixel so the 1.1-pixel stroke stays on the card.
        g.drawRoundedRectangle(
            {8.5f, 3.5f, juce::jmax(0.0f, cardWidth - 1.0f), juce::jmax(0.0f, cardHeight - 1.0f)}, 8.0f,
            1.1f);
    }
    else
    {
        // Unselected rows alternate, with odd rows slightly brighter.
        g.setColour(whiteAt(row % 2 == 1 ? 0.05f : 0.03f));
        g.fillRoundedRectangle(card, 8.0f);
    }

    // The text runs 10 pixels inside the card on both sides; for a 600-pixel row the 564 pixels
    // split into tag 74, star 28, category 126, gap 6 and name 330.
    auto columns = juce::Rectangle<int>(18, 3, juce::jmax(0, width - 16 - 20), juce::jmax(0, height - 6));
    const auto tagColumn = columns.removeFromLeft(74);
    const auto starColumn = columns.removeFromRight(28);
    const auto categoryColumn = columns.removeFromRight(126);
    columns.removeFromRight(6);
    const auto nameColumn = columns;

    g.setFont(editorFont(10.2f));
    g.setColour(accent.withAlpha(rowIsSelected ? 0.95f : 0.66f));
    g.drawFittedText(preset.isFactory ? "FACTORY" : "USER", tagColumn, juce::Justification::centredLeft, 1);

    g.setFont(editorFont(13.2f));
    g.setColour(whiteAt(rowIsSelected ? 0.94f : 0.78f));
    g.drawFittedText(preset.name, nameColumn, juce::Justification::centredLeft, 1);

    g.setFont(editorFont(11.4f));
    g.setColour(whiteAt(rowIsSelected ? 0.68f : 0.45f));
    g.drawFittedText(preset.category, categoryColumn, juce::Justification::centredRight, 1);

    // The star column is reserved on every row, so names and categories line up whether or not a
    // row is a favourite.
    if (preset.isFavourite)
    {
        g.setFont(editorFont(16.0f));
        g.setColour(juce::Colour(226, 230, 242).withAlpha(0.92f));
        g.drawFittedText(juce::String::fromUTF8("\xe2\x98\x85"), starColumn, juce::Justification::centred, 1);
    }
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Both ends share one colour, so only the stop at 0.52 changes the shade.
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
    drawCurrentPresetSummary(g, summaryArea);
    drawEngineSnapshot(g, snapshotArea);

    // The caption strip starts 50 pixels down, 2 pixels above the filter row set in resized (52
    // down), and ends where the controls begin, 74 pixels down; its height shrinks for a short
    // browser.
    const juce::Rectangle<int> captionStrip(browserArea.getX() + 18, browserArea.getY() + 50,
                                            juce::jmax(0, browserArea.getWidth() - 36),
                                            juce::jmin(juce::jmax(0, browserArea.getHeight() - 100), 24));
    const auto captions = splitFilterColumns(captionStrip);
    g.setFont(editorFont(10.5f));
    g.setColour(whiteAt(0.42f));
    g.drawFittedText("SOURCE", captions.source, juce::Justification::centredLeft, 1);
    g.drawFittedText("CATEGORY", captions.category, juce::Justification::centredLeft, 1);
    g.drawFittedText("SEARCH", captions.search, juce::Justification::centredLeft, 1);

    // The list itself is transparent, so this backdrop, one pixel larger than the list, is what
    // shows behind the rows.
    const auto backdrop = presetList.getBounds().expanded(1).toFloat();
    g.setColour(juce::Colours::black.withAlpha(0.28f));
    g.fillRoundedRectangle(backdrop, 10.0f);
    g.setColour(whiteAt(0.11f));
    g.drawRoundedRectangle(backdrop, 10.0f, 1.0f);

    g.setFont(editorFont(11.0f));
    g.setColour(whiteAt(0.45f));
    // Shows the built-in factory total beside the number of rows left after filtering.
    g.drawFittedText(juce::String(processor.getBuiltInFactoryPresetCount()) + " factory presets  |  " +
                         juce::String(getNumRows()) + " visible",
                     browserArea.reduced(18, 12).removeFromBottom(22), juce::Justification::centredLeft, 1);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::resized()
{
    // The layout uses fixed sizes: a 640-pixel left column with a 470-pixel browser, and a right
    // column taking the rest with a 286-pixel summary on top.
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

    // The 52-pixel top and bottom insets leave room for the panel's title and for the count line
    // drawn in paint.
    auto browser = browserArea.reduced(18, 52);
    auto filterRow = browser.removeFromTop(56);
    filterRow.removeFromTop(22);
    const auto filters = splitFilterColumns(filterRow);
    sourceBox.setBounds(filters.source);
    categoryFilterBox.setBounds(filters.category);
    searchEditor.setBounds(filters.search);
    browser.removeFromTop(10);
    browser.removeFromBottom(18);
    presetList.setBounds(browser);

    // Buttons go in two 32-pixel rows 12 pixels apart, with fixed widths and 10-pixel gaps.
    auto actions = actionsArea.reduced(18, 52);
    auto firstRow = actions.removeFromTop(32);
    inspireButton.setBounds(firstRow.removeFromLeft(130));
    firstRow.removeFromLeft(10);
    evolveButton.setBounds(firstRow.removeFromLeft(130));
    firstRow.removeFromLeft(10);
    curatedButton.setBounds(firstRow.removeFromLeft(160));
    actions.removeFromTop(12);
    auto secondRow = actions.removeFromTop(32);
    loadSelectedButton.setBounds(secondRow.removeFromLeft(142));
    secondRow.removeFromLeft(10);
    favouriteButton.setBounds(secondRow.removeFromLeft(126));
    secondRow.removeFromLeft(10);
    saveUserButton.setBounds(secondRow.removeFromLeft(144));
    secondRow.removeFromLeft(10);
    loadFileButton.setBounds(secondRow.removeFromLeft(132));
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::timerCallback()
{
    // Does nothing while the page is hidden, so a running timer does not repaint an unseen page.
    if (!isShowing())
        return;

    // Only the two live panels are repainted, each with a 4-pixel margin around it.
    for (const auto& area : {summaryArea, snapshotArea})
        repaint(area.expanded(4));
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                              const juce::String& title,
                                                              const juce::String& subtitle,
                                                              juce::Colour accent) const
{
    // Every panel of this page is drawn by the shared panel frame in the presets style.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::presetsPanelStyle());
}
