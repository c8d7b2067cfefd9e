/*
 * Pins the matrix target table and the functions built on it. The table has 158 entries, and entry
 * 0 is "Off" with an empty parameter ID and zero depth. Sampled entries must agree with the
 * processor's static name and ID getters, and the getters clamp out-of-range indices.
 * findMatrixTargetIndex maps a parameter ID back to its entry. migrateMatrixTargetIndex rewrites
 * target indices stored under older schemas so that every result lands inside the current table.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>
#include <set>

using Processor = TalvaneVeskAudioProcessor;

TEST(MatrixTargets, TableEntriesAndNamesAgree)
{
    const auto& table = getMatrixTargetDescriptors();
    ASSERT_EQ(table.size(), 158u);
    EXPECT_STREQ(table[0].displayName, "Off");
    EXPECT_STREQ(table[0].parameterID, "");
    EXPECT_EQ(table[0].depthScale, 0.0f);

    struct Entry
    {
        int index;
        const char* name;
        const char* parameterID;
        float depthScale;
    };
    // Depth scales are compared with exact float equality below, so the table's literals and these
    // must be the same float values.
    const Entry entries[] = {
        {1, "Glide", "gestureBloomTime", 0.24f},
        {7, "Harmonics / Growl", "gestureHarmonicExcitation", 0.24f},
        {55, "Filter 1 Cutoff", "filter1Cutoff", 0.34f},
        {79, "LFO 1 Rate", "lfo1Rate", 0.18f},
        {128, "Motion Env 4 Velocity", "modEnv4Velocity", 0.22f},
        {133, "Upper Width FX Amount", "upperWidthFxAmount", 0.25f},
        {150, "Glass Amount", "sparkleAmount", 0.18f},
        {157, "Glow Mix", "glowMix", 0.2f},
    };
    for (const auto& entry : entries)
    {
        const auto& descriptor = table[static_cast<std::size_t>(entry.index)];
        EXPECT_STREQ(descriptor.displayName, entry.name) << entry.index;
        EXPECT_STREQ(descriptor.parameterID, entry.parameterID) << entry.index;
        EXPECT_EQ(descriptor.depthScale, entry.depthScale) << entry.index;
        // The static getters must return the same text as the table entry at that index, for both
        // the name and the ID.
        EXPECT_EQ(Processor::getMatrixTargetName(entry.index), entry.name);
        EXPECT_EQ(Processor::getMatrixTargetParameterID(entry.index), entry.parameterID);
    }

    // The names list follows table order, one entry per descriptor, so an index into it is a
    // target index.
    const auto names = Processor::getMatrixTargetNames();
    ASSERT_EQ(names.size(), 158);
    for (int index = 0; index < names.size(); ++index)
        EXPECT_EQ(names[index], table[static_cast<std::size_t>(index)].displayName);
}

TEST(MatrixTargets, NameGettersClampTheirIndex)
{
    EXPECT_EQ(Processor::getMatrixSourceName(12), "Aftertouch");
    EXPECT_EQ(Processor::getMatrixSourceName(-3), "Off");
    EXPECT_EQ(Processor::getMatrixSourceName(10), "Mod Wheel");
    // Out-of-range target indices clamp to the nearest end: -1 gives entry 0 ("Off"), and 158 or
    // 999 give the last entry, 157 ("Glow Mix").
    EXPECT_EQ(Processor::getMatrixTargetName(-1), "Off");
    EXPECT_EQ(Processor::getMatrixTargetName(158), "Glow Mix");
    EXPECT_EQ(Processor::getMatrixTargetParameterID(0), "");
    EXPECT_EQ(Processor::getMatrixTargetParameterID(999), "glowMix");
    EXPECT_EQ(Processor::getMatrixSourceNames().size(), 12);
}

TEST(MatrixTargets, FindsTheTargetOfAParameterByExactID)
{
    Processor processor;
    // The lookup matches the ID exactly and case-sensitively, so "Filter1Cutoff" misses. A miss,
    // an empty ID, or an ID that is a parameter but not a target all return 0, the Off entry.
    EXPECT_EQ(processor.findMatrixTargetIndex("filter1Cutoff"), 55);
    EXPECT_EQ(processor.findMatrixTargetIndex("gestureBloomTime"), 1);
    EXPECT_EQ(processor.findMatrixTargetIndex("glowMix"), 157);
    EXPECT_EQ(processor.findMatrixTargetIndex("Filter1Cutoff"), 0);
    EXPECT_EQ(processor.findMatrixTargetIndex("output"), 0); // a parameter, but no target
    EXPECT_EQ(processor.findMatrixTargetIndex("noSuchParameter"), 0);
    EXPECT_EQ(processor.findMatrixTargetIndex(""), 0);
}

TEST(MatrixTargets, MigratesStoredIndicesFromEverySchema)
{
    struct Case
    {
        int index;
        int schema;
        int expected;
    };
    // Schema 3 and later only clamps into 0..157. Schema 2 goes through a table in which several
    // old indices map to 0, and indices above 206 clamp like 206 (300 gives 128). Schema 1 and
    // older removes 127 and moves every higher index down one, then applies the schema-2 table:
    // 128 becomes 127, which gives 129, and 207 becomes 206, which gives 128.
    const Case cases[] = {
        // schema 3 and later: clamped only
        {157, 3, 157},
        {300, 3, 157},
        {-4, 3, 0},
        {42, 4, 42},
        // schema 2: through the table, one case per run
        {0, 2, 0},
        {1, 2, 2},
        {5, 2, 6},
        {6, 2, 0},
        {7, 2, 8},
        {8, 2, 11},
        {9, 2, 0},
        {32, 2, 0},
        {33, 2, 14},
        {35, 2, 16},
        {36, 2, 24},
        {40, 2, 1},
        {43, 2, 30},
        {46, 2, 7},
        {48, 2, 21},
        {54, 2, 12},
        {56, 2, 27},
        {57, 2, 0},
        {80, 2, 0},
        {81, 2, 9},
        {83, 2, 35},
        {126, 2, 78},
        {127, 2, 129},
        {144, 2, 146},
        {145, 2, 13},
        {146, 2, 147},
        {156, 2, 157},
        {157, 2, 79},
        {200, 2, 122},
        {206, 2, 128},
        {300, 2, 128},
        {-1, 2, 0},
        // schema 1 and older: 127 dropped, everything above moved down
        {127, 1, 0},
        {128, 1, 129},
        {126, 1, 78},
        {207, 1, 128},
        {127, 0, 0},
        {128, -5, 129},
    };
    for (const auto& c : cases)
        EXPECT_EQ(migrateMatrixTargetIndex(c.index, c.schema), c.expected)
            << "index " << c.index << " under schema " << c.schema;
}

TEST(MatrixTargets, EverySchema2IndexLandsOnAValidTarget)
{
    std::set<int> reached;
    // Schema-2 indices run from 0 to 206, the last one before clamping. Each must migrate into
    // 0..157, and together they must reach all 158 targets.
    for (int index = 0; index < 207; ++index)
    {
        const auto migrated = migrateMatrixTargetIndex(index, 2);
        ASSERT_GE(migrated, 0);
        ASSERT_LT(migrated, 158);
        reached.insert(migrated);
    }
    // Schema 3 only dropped targets, so every current target has a schema-2 ancestor.
    EXPECT_EQ(reached.size(), 158u);
}
