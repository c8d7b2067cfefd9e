#include "processor/FactoryPresetTables.h"
#include "tools/FactoryLoudness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
// The measurement of the trim tool (same notes, velocity, weighting and rate), on shorter notes
// so that all 240 presets render in seconds. On the levelled library it agrees with the tool's
// long notes within about 0.25 dB.
factoryloudness::Settings quickSettings()
{
    factoryloudness::Settings settings;
    settings.settleSeconds = 0.2;
    settings.measureSeconds = 0.2;
    return settings;
}

// Positions whose trims are given rather than levelled; their sounds sit where those trims put
// them.
const std::set<int> givenTrimPositions{0, 1, 2, 3, 4, 20, 44, 139, 160};

// The levelled library: every preset within 1.25 dB of the median; the presets whose trims were
// levelled within 0.5 dB. (Untrimmed, the presets span about 3.4 dB.)
constexpr double libraryWindowDb = 1.25;
constexpr double levelledWindowDb = 0.5;
} // namespace

TEST(FactoryLoudness, EveryPresetPlaysWithinTheLevelledWindow)
{
    const auto settings = quickSettings();
    TalvaneVeskAudioProcessor processor;
    factoryloudness::prepare(processor, settings);

    std::vector<double> loudness;
    for (int i = 0; i < factoryPresetCount; ++i)
        loudness.push_back(factoryloudness::measurePreset(processor, i, settings));

    auto sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2.0;
    // A library this loud is sounding; a silent or broken render would sit far below.
    EXPECT_GT(median, -20.0);
    EXPECT_LT(median, -6.0);

    for (int i = 0; i < factoryPresetCount; ++i)
    {
        const auto index = static_cast<size_t>(i);
        SCOPED_TRACE(processor.getPresetData(i).name + " at position " + juce::String(i));
        const double window = givenTrimPositions.count(i) > 0 ? libraryWindowDb : levelledWindowDb;
        EXPECT_NEAR(loudness[index], median, window);
    }
    RecordProperty("spreadDb", juce::String(sorted.back() - sorted.front(), 2).toStdString());
}
