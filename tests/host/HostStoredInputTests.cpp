#include "host/HostedPlugin.h"
#include "support/StoredInputs.h"

#include <cmath>
#include <gtest/gtest.h>

// States that the earlier version wrote, and states that broke its readers, handed to the module
// through the VST3 interface: the module's own copy of the reader at work (on Windows, the expat
// linked into it).

TEST(HostStoredInputs, StatesWrittenEarlierRestoreAsSaved)
{
    const auto states = storedInputs::fixtureFiles("stored-1.0.2", "*.bin");
    ASSERT_EQ(states.size(), 5);
    for (const auto& file : states)
    {
        SCOPED_TRACE(file.getFileName());
        const auto state = storedInputs::bytesOf(file);
        const auto instance = hosted::instantiate();
        ASSERT_NE(instance, nullptr);
        hosted::setComponentState(*instance, state);

        const auto restored = hosted::pluginState(*instance);
        ASSERT_NE(restored, nullptr);
        const auto saved =
            juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_TRUE(restored->isEquivalentTo(saved.get(), false));
    }
}

TEST(HostStoredInputs, MalformedStatesChangeNothingOrRestoreInRange)
{
    for (const auto& input : storedInputs::malformedInputs)
    {
        if (input.isPreset())
            continue;
        SCOPED_TRACE(input.fileName);
        const auto instance = hosted::instantiate();
        ASSERT_NE(instance, nullptr);
        instance->setCurrentProgram(150);
        const auto before = hosted::componentState(*instance);

        hosted::setComponentState(*instance, input.bytes());
        EXPECT_EQ(hosted::componentState(*instance) == before, !input.readable);
        for (auto* parameter : hosted::instrumentParameters(*instance))
        {
            const auto value = parameter->getValue();
            EXPECT_TRUE(std::isfinite(value) && value >= 0.0f && value <= 1.0f) << parameter->getName(64);
        }
    }
}
