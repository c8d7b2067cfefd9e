/*
 * Checks the preset record on its own, without the processor. A default-constructed PresetData
 * must hold the starting sound: its name, category and chosen numbers, every matrix slot off and
 * zeroed, and a fixed on/off pattern of effects, filters and modulation sources. Copy
 * construction, and move assignment after a copy, must carry strings, scalars and array entries
 * across.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using PresetData = TalvaneVeskAudioProcessor::PresetData;

TEST(PresetData, DefaultRecordHoldsTheStartingSound)
{
    const PresetData preset;
    EXPECT_EQ(preset.name, "Vesk Foundation");
    EXPECT_EQ(preset.category, "Deep Lines");
    EXPECT_EQ(preset.mainVeskCore, 3);
    EXPECT_EQ(preset.reverbType, 2);
    EXPECT_EQ(preset.unisonVoices, 8);
    EXPECT_FLOAT_EQ(preset.output, 0.8181818f);
    EXPECT_FLOAT_EQ(preset.filter1Cutoff, 10000.0f);
    EXPECT_FLOAT_EQ(preset.filter2Cutoff, 6500.0f);
    EXPECT_FLOAT_EQ(preset.cutoff, 6200.0f);

    // The loop runs to numMatrixSlots rather than a literal twelve, so the check follows the
    // constant.
    for (int slot = 0; slot < PresetData::numMatrixSlots; ++slot)
    {
        EXPECT_FALSE(preset.matrixEnabled[(size_t)slot]);
        EXPECT_EQ(preset.matrixSource[(size_t)slot], 0);
        EXPECT_EQ(preset.matrixTarget[(size_t)slot], 0);
        EXPECT_EQ(preset.matrixAmount[(size_t)slot], 0.0f);
    }

    EXPECT_TRUE(preset.chorusEnabled);
    EXPECT_TRUE(preset.reverbEnabled);
    EXPECT_TRUE(preset.atmosphereEnabled);
    EXPECT_FALSE(preset.upperWidthFxEnabled);
    EXPECT_FALSE(preset.dimensionEnabled);
    EXPECT_FALSE(preset.delayEnabled);
    EXPECT_FALSE(preset.filter1Enabled);
    EXPECT_FALSE(preset.filter2Enabled);

    // The nine modulation source switches are gathered into one braced list, so a single loop
    // asserts that all of them start on.
    for (const bool sourceOn :
         {preset.lfo1Enabled, preset.lfo2Enabled, preset.lfo3Enabled, preset.rnd1Enabled, preset.rnd2Enabled,
          preset.modEnv1Enabled, preset.modEnv2Enabled, preset.modEnv3Enabled, preset.modEnv4Enabled})
        EXPECT_TRUE(sourceOn);
}

TEST(PresetData, CopiesCarryEveryField)
{
    PresetData original;
    original.name = "Copied";
    original.glowMix = 0.9f;
    original.matrixTarget[11] = 42;
    original.engine3Mode = 4;

    const PresetData copy = original;
    // moved is copied from original and then moved into assigned, so the loop checks copy
    // construction through copy and move assignment through assigned, while original is never
    // moved from.
    PresetData moved = PresetData(original);
    PresetData assigned;
    assigned = std::move(moved);

    // The cast gives both list entries the type const PresetData*, so the initializer list can
    // deduce a single element type.
    for (const PresetData* record : {&copy, static_cast<const PresetData*>(&assigned)})
    {
        EXPECT_EQ(record->name, "Copied");
        EXPECT_EQ(record->glowMix, 0.9f);
        EXPECT_EQ(record->matrixTarget[11], 42);
        EXPECT_EQ(record->engine3Mode, 4);
    }
}
