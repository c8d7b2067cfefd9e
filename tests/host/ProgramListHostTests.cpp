#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

TEST(HostProgramList, ListsTheFactoryPresets)
{
    const auto instance = hosted::instantiate();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getNumPrograms(), 240);
    EXPECT_EQ(instance->getProgramName(0), "Velvet Root");
    EXPECT_EQ(instance->getProgramName(20), "Vesk Foundation");
    EXPECT_EQ(instance->getProgramName(160), "Silk Fundamental");
    EXPECT_EQ(instance->getProgramName(239), "Mystic Undertow");
    EXPECT_EQ(instance->getCurrentProgram(), 0);
}

TEST(HostProgramList, ProgramChangesMoveTheCurrentProgram)
{
    const auto instance = hosted::instantiate();
    ASSERT_NE(instance, nullptr);

    juce::Random random{9};
    for (int change = 0; change < 12; ++change)
    {
        const int program = change == 0 ? 239 : random.nextInt(240);
        instance->setCurrentProgram(program);
        EXPECT_EQ(instance->getCurrentProgram(), program);
    }
}

// A program change loads the preset, not only the program number: the plug-in's own state names it.
// (Host-side parameter values can stay stale after a program change made inside the plug-in, so the
// state is where to look.)
TEST(HostProgramList, ProgramChangesLoadThePreset)
{
    const auto instance = hosted::instantiate();
    ASSERT_NE(instance, nullptr);

    juce::Random random{9};
    for (int change = 0; change < 12; ++change)
    {
        const int program = change == 0 ? 239 : random.nextInt(240);
        instance->setCurrentProgram(program);
        EXPECT_EQ(instance->getCurrentProgram(), program);

        const auto state = hosted::pluginState(*instance);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getStringAttribute("currentPresetName"), instance->getProgramName(program));
        EXPECT_EQ(state->getIntAttribute("currentFactoryIndex", -2), program);
    }
}
