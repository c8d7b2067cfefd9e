// Writes and checks the reference renders (tools/ReferenceRenders.h).
//
// Usage:
//   talvane_reference_renders figures [file]
//       Writes the stored figures of the handful of sounds the tests check
//       (default: tests/fixtures/reference-renders/figures.txt).
//   talvane_reference_renders save <folder>
//       Renders every factory preset and the extra sounds at 44.1, 48 and 96 kHz (2 s held,
//       2 s release) and keeps every sample, as raw 32-bit floats, one file per render.
//   talvane_reference_renders compare <folder>
//       Renders the same again and reports the largest difference of each from the saved one;
//       fails when any sample moved by more than the tolerance.
//
// Run `save` on the code before a change and `compare` after it, to check a change meant to
// keep the sound over the whole library.

#include "tools/ReferenceRenders.h"

#include <iostream>

namespace
{
using namespace referencerenders;

Settings longSettings()
{
    Settings settings;
    settings.heldSeconds = 2.0;
    settings.releaseSeconds = 2.0;
    return settings;
}

std::vector<Sound> everySound()
{
    TalvaneVeskAudioProcessor processor;
    std::vector<Sound> sounds;
    for (int i = 0; i < factoryPresetCount; ++i)
        sounds.push_back(factorySound(processor, i));
    for (auto& sound : extraSounds())
        sounds.push_back(std::move(sound));
    return sounds;
}

juce::File renderFile(const juce::File& folder, size_t soundIndex, double sampleRate)
{
    return folder.getChildFile(juce::String(static_cast<int>(soundIndex)) + "-" +
                               juce::String(static_cast<int>(sampleRate)) + ".f32");
}

int writeFigures(const juce::File& output)
{
    TalvaneVeskAudioProcessor processor;
    const Settings settings;
    juce::String text{
        "# Reference renders: a sample every 12.5 ms and the peak of every 50 ms of a held note\n"
        "# and its release. Written by talvane_reference_renders; do not edit by hand.\n"};
    for (const auto& sound : storedSounds(processor))
        for (const double rate : sampleRates)
        {
            const auto audio = render(sound, rate, settings);
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto figures = figuresOf(audio, channel, rate);
                text << formatLine(sound.name, rate, channel, "samples", figures.samples);
                text << formatLine(sound.name, rate, channel, "peaks", figures.peaks);
            }
            std::cout << sound.name << " at " << rate << " Hz\n";
        }
    output.getParentDirectory().createDirectory();
    if (!output.replaceWithText(text))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}

int saveRenders(const juce::File& folder)
{
    folder.createDirectory();
    const auto sounds = everySound();
    for (size_t s = 0; s < sounds.size(); ++s)
        for (const double rate : sampleRates)
        {
            const auto audio = render(sounds[s], rate, longSettings());
            juce::FileOutputStream stream(renderFile(folder, s, rate));
            if (!stream.openedOk() || !stream.setPosition(0) || !stream.truncate().wasOk())
            {
                std::cerr << "could not write into " << folder.getFullPathName() << "\n";
                return 1;
            }
            for (int channel = 0; channel < 2; ++channel)
                stream.write(audio.getReadPointer(channel),
                             sizeof(float) * static_cast<size_t>(audio.getNumSamples()));
        }
    std::cout << "saved " << sounds.size() << " sounds at " << std::size(sampleRates) << " rates\n";
    return 0;
}

int compareRenders(const juce::File& folder)
{
    const auto sounds = everySound();
    float worst = 0.0f;
    int failures = 0;
    for (size_t s = 0; s < sounds.size(); ++s)
        for (const double rate : sampleRates)
        {
            const auto audio = render(sounds[s], rate, longSettings());
            juce::MemoryBlock saved;
            if (!renderFile(folder, s, rate).loadFileAsData(saved) ||
                saved.getSize() != sizeof(float) * 2 * static_cast<size_t>(audio.getNumSamples()))
            {
                std::cerr << sounds[s].name << " at " << rate << " Hz: no saved render of that length\n";
                ++failures;
                continue;
            }
            const auto* savedSamples = static_cast<const float*>(saved.getData());
            float largest = 0.0f;
            for (int channel = 0; channel < 2; ++channel)
            {
                const std::vector<float> now(audio.getReadPointer(channel),
                                             audio.getReadPointer(channel) + audio.getNumSamples());
                const std::vector<float> before(savedSamples + channel * audio.getNumSamples(),
                                                savedSamples + (channel + 1) * audio.getNumSamples());
                largest = std::max(largest, largestDifference(now, before));
            }
            worst = std::max(worst, largest);
            const bool within = largest <= tolerance;
            failures += within ? 0 : 1;
            std::cout << (within ? "  " : "! ") << sounds[s].name << " at " << rate << " Hz: " << largest
                      << "\n";
        }
    std::cout << "largest difference " << worst << " (tolerance " << tolerance << "), " << failures
              << " renders beyond it\n";
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String command = argc > 1 ? argv[1] : "";
    const auto argument = [&](const char* fallback)
    {
        return argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])
                        : juce::File(TALVANE_SOURCE_DIR).getChildFile(fallback);
    };

    if (command == "figures")
        return writeFigures(argument("tests/fixtures/reference-renders/figures.txt"));
    if (command == "save" && argc > 2)
        return saveRenders(argument(""));
    if (command == "compare" && argc > 2)
        return compareRenders(argument(""));

    std::cerr << "usage: talvane_reference_renders figures [file] | save <folder> | compare <folder>\n";
    return 2;
}
