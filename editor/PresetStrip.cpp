// The main page's preset strip: category and preset selection, stepping, the favourite star, the
// preset file dialogs, and RESET, INSPIRE and EVOLVE.
//
// The strip keeps no preset of its own: the two boxes are rebuilt from the processor's bookkeeping
// after every preset action, and a selection is resolved to a combined preset index only at the
// moment it is loaded.

#include "editor/PluginEditor.h"
#include "editor/pages/PresetsPage.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetCategories.h"

namespace
{
const juce::String presetFileExtension{".qxpreset"};
const juce::String presetFilePattern{"*.qxpreset"};
const juce::String fallbackPresetFileName{"Talvane Vesk Preset"};

juce::String favouriteStar(bool favourite)
{
    return juce::String::fromUTF8(favourite ? "\xe2\x98\x85" : "\xe2\x98\x86");
}

juce::String presetItemText(const juce::String& name, bool favourite)
{
    return favouriteStar(favourite) + " " + name;
}

// A preset name as a file name that stays where it is put: no path separators or characters
// that some file system refuses, no control characters, and no leading or trailing dots or
// blanks (".." would climb, a leading dot hides the file, Windows drops trailing ones).
juce::String safePresetFileName(const juce::String& presetName)
{
    juce::String printable;
    for (auto character = presetName.getCharPointer(); !character.isEmpty(); ++character)
        if (*character >= 0x20 && *character != 0x7f)
            printable += juce::String::charToString(*character);

    const auto legal = juce::File::createLegalFileName(printable);
    const auto trimmed = legal.trimCharactersAtStart(". ").trimCharactersAtEnd(". ");
    return trimmed.isEmpty() ? fallbackPresetFileName : trimmed;
}

void askWithMessageBox(juce::Component& editor, const juce::File& existingFile,
                       std::function<void(bool)> answer)
{
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::WarningIcon, "Replace preset file?",
        "A file named \"" + existingFile.getFileName() + "\" already exists in \"" +
            existingFile.getParentDirectory().getFullPathName() + "\". Replacing it overwrites its contents.",
        "Replace", "Cancel", &editor,
        juce::ModalCallbackFunction::create([answer = std::move(answer)](int result)
                                            { answer(result != 0); }));
}
} // namespace

juce::File TalvaneVeskAudioProcessorEditor::getPresetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Pellisk Audio")
        .getChildFile("Talvane Vesk")
        .getChildFile("Presets");
}

juce::File TalvaneVeskAudioProcessorEditor::proposePresetFile(const juce::File& folder,
                                                              const juce::String& presetName)
{
    return folder.getChildFile(safePresetFileName(presetName) + presetFileExtension);
}

juce::File TalvaneVeskAudioProcessorEditor::withPresetExtension(const juce::File& chosen)
{
    return chosen.hasFileExtension(presetFileExtension) ? chosen
                                                        : chosen.withFileExtension(presetFileExtension);
}

juce::String TalvaneVeskAudioProcessorEditor::getStripCategory() const
{
    const auto text = categoryBox.getText();
    return text.isEmpty() ? presetCategories::allSounds : text;
}

void TalvaneVeskAudioProcessorEditor::refreshPresetsPage()
{
    presetsPage->refreshCategories();
    presetsPage->rebuildPresetList(true);
    presetsPage->repaint();
}

void TalvaneVeskAudioProcessorEditor::refreshPresetControls()
{
    const auto previousCategory = getStripCategory();
    const int factoryCount = processor.getBuiltInFactoryPresetCount();

    const auto categories = processor.getFactoryCategories();
    categoryBox.clear(juce::dontSendNotification);
    categoryBox.addItemList(categories, 1);
    const auto category =
        categories.contains(previousCategory) ? previousCategory : presetCategories::allSounds;
    categoryBox.setText(category, juce::dontSendNotification);

    presetBox.clear(juce::dontSendNotification);
    const auto names = processor.getFactoryPresetNames(category);
    for (int position = 0; position < names.size(); ++position)
    {
        const auto& name = names[position];
        const int index = processor.findFactoryPresetIndex(category, name);
        const bool favourite = index >= 0 && processor.isPresetFavourite(name, index < factoryCount);
        presetBox.addItem(presetItemText(name, favourite), position + 1);
    }

    // A current sound that the category does not list shows the category's first preset as
    // selected, without loading it.
    auto selected = processor.getCurrentPresetName();
    if (!names.contains(selected) && !names.isEmpty())
        selected = names[0];
    if (selected.isNotEmpty() && names.contains(selected))
        presetBox.setSelectedId(names.indexOf(selected) + 1, juce::dontSendNotification);

    updatePresetFavouriteButton();
    refreshPresetsPage();
}

void TalvaneVeskAudioProcessorEditor::followHostPresetChanges()
{
    const auto changes = processor.getHostPresetChangeCount();
    if (changes == shownHostPresetChanges)
        return;
    shownHostPresetChanges = changes;

    // A new window's category box starts empty, so it lists every preset and selects the one now
    // playing; a category chosen before may not list it, and "<" and ">" would step from elsewhere.
    categoryBox.setText({}, juce::dontSendNotification);
    refreshPresetControls();
}

void TalvaneVeskAudioProcessorEditor::updatePresetFavouriteButton()
{
    favouriteButton.setButtonText(favouriteStar(processor.isCurrentPresetFavourite()));
    favouriteButton.repaint();
}

void TalvaneVeskAudioProcessorEditor::stepVisiblePreset(int delta)
{
    const auto names = processor.getFactoryPresetNames(getStripCategory());
    const int count = names.size();
    if (count == 0)
        return;

    const int selectedId = presetBox.getSelectedId();
    int position = 0;
    if (selectedId >= 1 && selectedId <= count)
        position = selectedId - 1;
    else
        position = juce::jmax(0, names.indexOf(processor.getCurrentPresetName()));

    // Synchronous, so the load has happened when the step returns.
    presetBox.setSelectedId((position + delta % count + count) % count + 1, juce::sendNotificationSync);
}

void TalvaneVeskAudioProcessorEditor::loadSelectedPreset()
{
    const auto category = getStripCategory();
    const auto names = processor.getFactoryPresetNames(category);
    const int selectedId = presetBox.getSelectedId();
    if (selectedId < 1 || selectedId > names.size())
        return;

    const int index = processor.findFactoryPresetIndex(category, names[selectedId - 1]);
    if (index < 0)
        return;

    processor.loadFactoryPreset(index);
    refreshPresetControls();
}

void TalvaneVeskAudioProcessorEditor::toggleCurrentPresetFavourite()
{
    processor.toggleCurrentPresetFavourite();
    updatePresetFavouriteButton();
    refreshPresetControls();
}

void TalvaneVeskAudioProcessorEditor::resetToInitialPreset()
{
    processor.resetToInitialSound();
    categoryBox.setText(processor.getCurrentPresetCategory(), juce::dontSendNotification);
    refreshPresetControls();
}

// The same generators as the Presets page's: their label stays in the preset box, with no item
// selected, until the next refresh of the strip.
void TalvaneVeskAudioProcessorEditor::inspirePreset()
{
    presetsPage->createInspiredPreset(false, false);
}

void TalvaneVeskAudioProcessorEditor::evolvePreset()
{
    presetsPage->createInspiredPreset(true, false);
}

std::function<void(const juce::File&)>
TalvaneVeskAudioProcessorEditor::guardedDialogCompletion(DialogCompletion completion)
{
    // A dialog may complete after the host has closed the view: the safe pointer reads empty
    // then, and nothing of the editor is touched.
    return [safeEditor = juce::Component::SafePointer<TalvaneVeskAudioProcessorEditor>(this),
            completion](const juce::File& chosen)
    {
        if (auto* editor = safeEditor.getComponent())
            (editor->*completion)(chosen);
    };
}

void TalvaneVeskAudioProcessorEditor::launchPresetDialog(const juce::String& title,
                                                         const juce::File& initialFile, int dialogFlags,
                                                         DialogCompletion completion)
{
    auto chooser =
        std::make_shared<juce::FileChooser>(title, initialFile, presetFilePattern, true, false, nullptr);
    fileChooser = chooser;

    // The handler's own reference keeps the dialog alive until it completes, whatever happens to
    // the editor's reference meanwhile.
    chooser->launchAsync(dialogFlags, [chooser, onChosen = guardedDialogCompletion(completion)](
                                          const juce::FileChooser&) { onChosen(chooser->getResult()); });
}

void TalvaneVeskAudioProcessorEditor::loadPresetFromDisk()
{
    launchPresetDialog("Load Talvane Vesk preset", getPresetFolder(),
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       &TalvaneVeskAudioProcessorEditor::completePresetLoad);
}

void TalvaneVeskAudioProcessorEditor::completePresetLoad(const juce::File& chosen)
{
    // The processor reads the whole file before it changes anything: a file that is missing,
    // foreign, malformed or too large leaves the sound and the strip as they were.
    if (chosen != juce::File() && processor.loadUserPresetFromFile(chosen))
    {
        categoryBox.setText(presetCategories::user, juce::dontSendNotification);
        refreshPresetControls();
    }
    fileChooser.reset();
}

void TalvaneVeskAudioProcessorEditor::saveCurrentPreset()
{
    // The dialog itself warns before it returns a file that exists.
    launchPresetDialog("Save Talvane Vesk preset",
                       proposePresetFile(getPresetFolder(), processor.getCurrentPresetName()),
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting,
                       &TalvaneVeskAudioProcessorEditor::completePresetSave);
}

void TalvaneVeskAudioProcessorEditor::completePresetSave(const juce::File& chosen)
{
    fileChooser.reset();
    if (chosen == juce::File())
        return;

    const auto target = withPresetExtension(chosen);
    if (target == chosen || !target.exists())
    {
        savePresetTo(target);
        return;
    }

    // The dialog warned about the file the user picked, not about this one.
    auto answer = [safeEditor = juce::Component::SafePointer<TalvaneVeskAudioProcessorEditor>(this),
                   target](bool replace)
    {
        if (auto* editor = safeEditor.getComponent(); editor != nullptr && replace)
            editor->savePresetTo(target);
    };
    if (askToReplaceFile)
        askToReplaceFile(target, std::move(answer));
    else
        askWithMessageBox(*this, target, std::move(answer));
}

void TalvaneVeskAudioProcessorEditor::savePresetTo(const juce::File& target)
{
    // Only a written file changes the current preset; a failed write leaves everything as it was.
    if (!processor.saveCurrentPresetToFile(target, target.getFileNameWithoutExtension(),
                                           presetCategories::user))
        return;

    categoryBox.setText(presetCategories::user, juce::dontSendNotification);
    refreshPresetControls();
}
