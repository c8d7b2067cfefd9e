#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

TEST(HostIdentity, BundleDescribesTheInstrument)
{
    juce::VST3PluginFormat format;
    const auto description = hosted::describe(format);
    ASSERT_NE(description, nullptr) << "could not scan " << hosted::bundlePath();
    EXPECT_EQ(description->name, "Talvane Vesk");
    EXPECT_EQ(description->manufacturerName, "Pellisk Audio");
    EXPECT_EQ(description->version, "1.0.2");
    EXPECT_TRUE(description->isInstrument);
}
