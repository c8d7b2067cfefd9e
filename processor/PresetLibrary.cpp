#include "processor/FactoryPresetTables.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetCategories.h"

// The preset library: one index space over the factory presets and the cached
// user presets, lookups by category and name, favourites and user preset files.
// Everything here runs on the message thread; the audio thread only ever sees
// the parameter values a load writes.

namespace
{
const juce::String factoryKeyPrefix{"F:"};
const juce::String userKeyPrefix{"U:"};
const juce::String defaultUserPresetName{"Talvane User Preset"};

juce::String normaliseCategory(const juce::String& category)
{
    const auto trimmed = category.trim();
    return trimmed.isEmpty() ? presetCategories::allSounds : trimmed;
}

int findByName(const juce::Array<TalvaneVeskAudioProcessor::PresetData>& presets, const juce::String& name)
{
    for (int i = 0; i < presets.size(); ++i)
        if (presets.getReference(i).name == name)
            return i;
    return -1;
}
} // namespace

int TalvaneVeskAudioProcessor::getBuiltInFactoryPresetCount() const
{
    return factoryPresets.size();
}

TalvaneVeskAudioProcessor::PresetData TalvaneVeskAudioProcessor::getPresetData(int index) const
{
    const int factoryCount = factoryPresets.size();
    if (index >= 0 && index < factoryCount)
        return factoryPresets[index];
    if (index >= factoryCount && index < factoryCount + userPresets.size())
        return userPresets[index - factoryCount];
    return captureCurrentPresetData();
}

void TalvaneVeskAudioProcessor::loadFactoryPreset(int index)
{
    const int factoryCount = factoryPresets.size();
    if (index < 0 || index >= factoryCount + userPresets.size())
        return;

    const auto preset = getPresetData(index);
    applyPresetData(preset);

    const bool isFactory = index < factoryCount;
    currentPresetIsFactory = isFactory;
    currentFactoryIndex = isFactory ? index : -1;
}

void TalvaneVeskAudioProcessor::setCurrentProgram(int index)
{
    // The host's program list covers the factory presets only.
    if (index >= 0 && index < factoryPresets.size())
    {
        loadFactoryPreset(index);
        noteHostPresetChange();
    }
}

void TalvaneVeskAudioProcessor::resetToInitialSound()
{
    resetRequested.store(true);
    if (!factoryPresets.isEmpty())
        loadFactoryPreset(0);
}

int TalvaneVeskAudioProcessor::findFactoryPresetIndex(const juce::String& category,
                                                      const juce::String& name) const
{
    const auto c = normaliseCategory(category);
    const int factoryCount = factoryPresets.size();

    auto findUser = [&]
    {
        const int position = findByName(userPresets, name);
        return position < 0 ? -1 : factoryCount + position;
    };

    if (c == presetCategories::user)
        return findUser();

    // "Favourites" matches by name alone, so a browser showing that list can load
    // any entry.
    const bool anyCategory = c == presetCategories::allSounds || c == presetCategories::favourites;
    for (int i = 0; i < factoryCount; ++i)
    {
        const auto& preset = factoryPresets.getReference(i);
        if (preset.name == name && (anyCategory || preset.category == c))
            return i;
    }

    return anyCategory ? findUser() : -1;
}

juce::String TalvaneVeskAudioProcessor::getCurrentPresetName() const
{
    return currentPresetName;
}

juce::String TalvaneVeskAudioProcessor::getCurrentPresetCategory() const
{
    return currentPresetCategory;
}

bool TalvaneVeskAudioProcessor::isCurrentPresetFactory() const
{
    return currentPresetIsFactory;
}

bool TalvaneVeskAudioProcessor::isPresetFavourite(const juce::String& name, bool isFactory) const
{
    const auto& prefix = isFactory ? factoryKeyPrefix : userKeyPrefix;
    return favouriteKeys.contains(prefix + name) || favouriteKeys.contains(name);
}

bool TalvaneVeskAudioProcessor::isCurrentPresetFavourite() const
{
    return isPresetFavourite(currentPresetName, currentPresetIsFactory);
}

bool TalvaneVeskAudioProcessor::toggleCurrentPresetFavourite()
{
    const auto key = (currentPresetIsFactory ? factoryKeyPrefix : userKeyPrefix) + currentPresetName;

    if (isCurrentPresetFavourite())
    {
        // A bare name marks presets of both kinds; un-marking either clears it.
        favouriteKeys.removeString(key);
        favouriteKeys.removeString(currentPresetName);
    }
    else
    {
        favouriteKeys.addIfNotAlreadyThere(key);
    }

    return isCurrentPresetFavourite();
}

juce::StringArray TalvaneVeskAudioProcessor::getFactoryCategories() const
{
    juce::StringArray categories{presetCategories::allSounds, presetCategories::favourites};
    for (const auto* bank : factoryBankNames)
        categories.add(bank);
    if (!userPresets.isEmpty())
        categories.add(presetCategories::user);
    return categories;
}

juce::StringArray TalvaneVeskAudioProcessor::getFactoryPresetNames(const juce::String& category) const
{
    const auto c = normaliseCategory(category);
    juce::StringArray names;

    if (c == presetCategories::user)
    {
        for (const auto& preset : userPresets)
            names.add(preset.name);
        return names;
    }

    if (c == presetCategories::favourites)
    {
        for (const auto& preset : factoryPresets)
            if (isPresetFavourite(preset.name, true))
                names.add(preset.name);
        for (const auto& preset : userPresets)
            if (isPresetFavourite(preset.name, false))
                names.add(preset.name);
        return names;
    }

    const bool all = c == presetCategories::allSounds;
    for (const auto& preset : factoryPresets)
        if (all || preset.category == c)
            names.add(preset.name);
    return names;
}

void TalvaneVeskAudioProcessor::cacheUserPreset(const PresetData& preset)
{
    const int existing = findByName(userPresets, preset.name);
    if (existing >= 0)
        userPresets.set(existing, preset);
    else
        userPresets.add(preset);
}

bool TalvaneVeskAudioProcessor::loadUserPresetFromFile(const juce::File& file)
{
    // Only the chosen file is read, and anything that is not one of our presets is refused
    // before any state changes.
    PresetData preset;
    if (!readPresetFile(file, preset))
        return false;

    preset.category = presetCategories::user;
    cacheUserPreset(preset);
    applyPresetData(preset);
    currentPresetIsFactory = false;
    return true;
}

bool TalvaneVeskAudioProcessor::saveCurrentPresetToFile(const juce::File& file, const juce::String& name,
                                                        const juce::String& category)
{
    // Writing replaces the target; a folder (an empty one would go) is never a preset file.
    if (file.isDirectory())
        return false;

    auto preset = captureCurrentPresetData();
    // File names may carry line breaks and other control characters; the favourites and the
    // host state, which hold preset names, may not.
    preset.name = name.isEmpty() ? defaultUserPresetName : storablePresetName(name);
    preset.category = category.isEmpty() ? presetCategories::user : category;

    if (!writePresetFile(file, preset))
        return false;

    cacheUserPreset(preset);
    applyPresetData(preset);
    currentPresetIsFactory = false;
    return true;
}
