// The Presets page's three generators. INSPIRE and EVOLVE are the processor's own; CURATED
// VARIATION draws an authored factory preset (of the chosen bank, or of all), makes it current and
// evolves it, so every result is a close relative of a real preset and stays in its bank.

#include "editor/pages/PresetsPage.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetCategories.h"

#include <vector>

namespace
{
bool isBankCategory(const juce::String& category)
{
    return category.isNotEmpty() && category != presetCategories::allSounds &&
           category != presetCategories::user && category != presetCategories::favourites;
}
} // namespace

void TalvaneVeskAudioProcessorEditor::PresetsPage::createInspiredPreset(bool evolve, bool curated)
{
    juce::String label;

    if (curated)
    {
        const auto categoryText = categoryFilterBox.getText().trim();
        const bool useBank = isBankCategory(categoryText);
        const auto searchCategory = useBank ? categoryText : presetCategories::allSounds;
        const int factoryCount = processor.getBuiltInFactoryPresetCount();

        std::vector<int> candidates;
        for (const auto& name : processor.getFactoryPresetNames(searchCategory))
        {
            const int index = processor.findFactoryPresetIndex(searchCategory, name);
            if (index >= 0 && index < factoryCount &&
                (!useBank || processor.getPresetData(index).category == categoryText))
                candidates.push_back(index);
        }

        auto record = TalvaneVeskAudioProcessor::PresetData();
        if (!candidates.empty())
        {
            juce::Random random;
            record = processor.getPresetData(
                candidates[static_cast<std::size_t>(random.nextInt(static_cast<int>(candidates.size())))]);
        }
        else
        {
            record = processor.createRandomTalvanePreset();
            if (useBank)
                record.category = categoryText;
        }

        const auto baseName = record.name;
        const auto baseCategory = record.category;
        // Evolve starts from the current parameters, so the drawn preset must be current first.
        processor.applyPresetData(record);
        record = processor.evolveCurrentTalvanePreset();
        record.name = "Variation - " + baseName;
        record.category = baseCategory;
        processor.applyPresetData(record);
        label = "Curated Variation";
    }
    else if (evolve)
    {
        processor.applyPresetData(processor.evolveCurrentTalvanePreset());
        label = "Evolved Bass";
    }
    else
    {
        processor.applyPresetData(processor.createRandomTalvanePreset());
        label = "Inspired Bass";
    }

    ownerEditor.presetBox.setText(label, juce::dontSendNotification);
    ownerEditor.updatePresetFavouriteButton();
    presetList.deselectAllRows();
    syncFromProcessor();
}
