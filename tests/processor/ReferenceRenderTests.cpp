#include "tools/ReferenceRenders.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

// A handful of sounds, each a held note and its release at 44.1, 48 and 96 kHz, must still play
// as the stored figures recorded them: no sample moves by more than -80 dB. The figures are
// written by talvane_reference_renders; a change that means to alter the sound writes them again.
TEST(ReferenceRenders, StoredSoundsPlayAsRecorded)
{
    using namespace referencerenders;
    const auto file = juce::File(TALVANE_FIXTURE_DIR).getChildFile("reference-renders/figures.txt");
    const auto stored = parseStoredFigures(file.loadFileAsString());

    using Key = std::tuple<juce::String, int, int, juce::String>;
    std::map<Key, const std::vector<float>*> byKey;
    for (const auto& figures : stored)
        byKey[{figures.sound, static_cast<int>(figures.sampleRate), figures.channel, figures.kind}] =
            &figures.values;

    const TalvaneVeskAudioProcessor names;
    const auto sounds = storedSounds(names);
    ASSERT_EQ(sounds.size(), 8u);
    // Every sound, rate, channel and kind, so that a lost line cannot pass unnoticed.
    ASSERT_EQ(byKey.size(), sounds.size() * std::size(sampleRates) * 2 * 2) << file.getFullPathName();

    const Settings settings;
    for (const auto& sound : sounds)
        for (const double rate : sampleRates)
        {
            SCOPED_TRACE(sound.name + " at " + juce::String(rate) + " Hz");
            const auto audio = render(sound, rate, settings);
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto figures = figuresOf(audio, channel, rate);
                const Key samplesKey{sound.name, static_cast<int>(rate), channel, "samples"};
                const Key peaksKey{sound.name, static_cast<int>(rate), channel, "peaks"};
                ASSERT_EQ(byKey.count(samplesKey) + byKey.count(peaksKey), 2u);
                EXPECT_LE(largestDifference(figures.samples, *byKey[samplesKey]), tolerance)
                    << "channel " << channel;
                EXPECT_LE(largestDifference(figures.peaks, *byKey[peaksKey]), tolerance)
                    << "channel " << channel;
            }
        }
}
