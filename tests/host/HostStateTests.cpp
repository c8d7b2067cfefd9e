#include "host/HostedPlugin.h"
#include "processor/ParameterTable.h"
#include "support/AllocationGuard.h"
#include "support/StateXml.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{
void randomiseParameters(juce::AudioPluginInstance& instance, juce::int64 seed)
{
    juce::Random random(seed);
    for (auto* parameter : hosted::instrumentParameters(instance))
        parameter->setValueNotifyingHost(random.nextFloat());
}

// What the host shows for each of our parameters.
juce::StringArray hostTexts(juce::AudioPluginInstance& instance)
{
    juce::StringArray texts;
    for (auto* parameter : hosted::instrumentParameters(instance))
        texts.add(parameter->getCurrentValueAsText());
    return texts;
}

juce::AudioProcessorParameter& parameter(juce::AudioPluginInstance& instance, const char* id)
{
    return *hosted::instrumentParameters(instance)[static_cast<std::size_t>(findParameterIndex(id))];
}

using stateXml::parameterChild;
using stateXml::removeParameterChild;
} // namespace

// Save in one instance, restore in a fresh one, through the VST3 interface: every parameter the
// host sees, the current program and the bookkeeping come back, and the state saved again is the
// same, byte for byte.
TEST(HostState, RoundTripThroughTheHost)
{
    const auto original = hosted::instantiate();
    ASSERT_NE(original, nullptr);
    original->setCurrentProgram(77);
    randomiseParameters(*original, 7);
    const auto state = stateXml::savedState(*original);
    const auto originalPlugin = hosted::pluginState(*original);
    ASSERT_NE(originalPlugin, nullptr);

    const auto restored = hosted::instantiate();
    ASSERT_NE(restored, nullptr);
    stateXml::restoreState(*restored, state);

    EXPECT_EQ(hostTexts(*restored), hostTexts(*original));
    EXPECT_EQ(restored->getCurrentProgram(), 77);
    const auto restoredPlugin = hosted::pluginState(*restored);
    ASSERT_NE(restoredPlugin, nullptr);
    EXPECT_TRUE(restoredPlugin->isEquivalentTo(originalPlugin.get(), false));
    EXPECT_EQ(restoredPlugin->getStringAttribute("currentPresetName"), original->getProgramName(77));
    EXPECT_EQ(restoredPlugin->getStringAttribute("currentFactoryIndex"), "77");
    EXPECT_EQ(hosted::componentState(*restored), hosted::componentState(*original));
}

// Favourites live only in the state: stored keys come back through a save and restore, and again
// through a second instance.
TEST(HostState, FavouritesSurviveSaveAndRestore)
{
    const auto first = hosted::instantiate();
    ASSERT_NE(first, nullptr);
    auto state = hosted::pluginState(*first);
    ASSERT_NE(state, nullptr);
    const auto keys = "F:" + first->getProgramName(77) + "\nU:Night Shift\n" + first->getProgramName(3);
    state->setAttribute("favouritePresetKeys", keys);
    hosted::setPluginState(*first, *state);

    const auto second = hosted::instantiate();
    ASSERT_NE(second, nullptr);
    stateXml::restoreState(*second, stateXml::savedState(*first));
    EXPECT_EQ(hosted::pluginState(*second)->getStringAttribute("favouritePresetKeys"), keys);
}

// Some hosts select the program they remember right after restoring a project's state. JUCE's VST3
// wrapper passes a program selection on only when it differs from the current program, and after a
// restore it reports the restored program; so the restored sound stays, whether it was an edited
// factory preset or a sound that is no factory preset at all. A different program still loads.
TEST(HostState, ProgramChangeRightAfterRestoreKeepsTheRestoredSound)
{
    const auto original = hosted::instantiate();
    ASSERT_NE(original, nullptr);
    original->setCurrentProgram(77);
    randomiseParameters(*original, 8);

    {
        SCOPED_TRACE("an edited factory preset");
        const auto restored = hosted::instantiate();
        ASSERT_NE(restored, nullptr);
        stateXml::restoreState(*restored, stateXml::savedState(*original));
        const auto component = hosted::componentState(*restored);
        ASSERT_EQ(restored->getCurrentProgram(), 77);

        restored->setCurrentProgram(77);
        EXPECT_EQ(hosted::componentState(*restored), component);
        EXPECT_EQ(hostTexts(*restored), hostTexts(*original));
    }

    {
        SCOPED_TRACE("a sound that is no factory preset");
        auto state = hosted::pluginState(*original);
        state->setAttribute("currentPresetName", "Night Shift");
        state->setAttribute("currentPresetCategory", "User");
        state->setAttribute("currentPresetIsFactory", false);
        state->setAttribute("currentFactoryIndex", -1);

        const auto restored = hosted::instantiate();
        ASSERT_NE(restored, nullptr);
        restored->setCurrentProgram(5);
        hosted::setPluginState(*restored, *state);
        const auto component = hosted::componentState(*restored);
        ASSERT_EQ(restored->getCurrentProgram(), 0);

        restored->setCurrentProgram(0);
        EXPECT_EQ(hosted::componentState(*restored), component);
        EXPECT_EQ(hosted::pluginState(*restored)->getStringAttribute("currentPresetName"), "Night Shift");

        restored->setCurrentProgram(78);
        const auto afterChange = hosted::pluginState(*restored);
        EXPECT_EQ(afterChange->getStringAttribute("currentPresetName"), restored->getProgramName(78));
        EXPECT_EQ(afterChange->getStringAttribute("currentFactoryIndex"), "78");
    }
}

// A state of the first target schema without any enables, as older versions wrote: the host sees
// the targets migrated, the removed target's slot switched off and the enables repaired.
TEST(HostState, OlderStatesMigrateAndRepairTheirEnables)
{
    const auto instance = hosted::instantiate();
    ASSERT_NE(instance, nullptr);
    auto state = hosted::pluginState(*instance);
    ASSERT_NE(state, nullptr);
    state->removeAttribute("matrixTargetSchemaVersion");

    const int storedTargets[] = {127, 130, 40, 0};
    for (int slot = 1; slot <= 12; ++slot)
    {
        const auto prefix = "matrix" + juce::String(slot);
        parameterChild(*state, prefix + "Source").setAttribute("value", slot <= 4 ? 3 : 0);
        parameterChild(*state, prefix + "Target")
            .setAttribute("value", slot <= 4 ? storedTargets[slot - 1] : 0);
        parameterChild(*state, prefix + "Amount").setAttribute("value", slot <= 4 ? 0.5 : 0.0);
        removeParameterChild(*state, prefix + "Enabled");
    }
    parameterChild(*state, "matrix1Enabled").setAttribute("value", 1); // kept only where the target lives on
    removeParameterChild(*state, "lfo2Enabled");
    removeParameterChild(*state, "modEnv4Enabled");

    // Switched off first, so that only the repair can switch them on.
    parameter(*instance, "lfo2Enabled").setValueNotifyingHost(0.0f);
    parameter(*instance, "modEnv4Enabled").setValueNotifyingHost(0.0f);
    hosted::setPluginState(*instance, *state);

    EXPECT_EQ(parameter(*instance, "matrix1Target").getCurrentValueAsText(),
              matrixTargetDescriptors[0].displayName);
    EXPECT_EQ(parameter(*instance, "matrix1Enabled").getValue(), 0.0f);
    EXPECT_EQ(parameter(*instance, "matrix2Target").getCurrentValueAsText(),
              matrixTargetDescriptors[131].displayName);
    EXPECT_EQ(parameter(*instance, "matrix2Enabled").getValue(), 1.0f);
    EXPECT_EQ(parameter(*instance, "matrix3Enabled").getValue(), 1.0f);
    EXPECT_EQ(parameter(*instance, "matrix4Enabled").getValue(), 0.0f);
    for (int slot = 5; slot <= 12; ++slot)
        EXPECT_EQ(hosted::instrumentParameters(
                      *instance)[static_cast<std::size_t>(findParameterIndex(
                                     ("matrix" + std::to_string(slot) + "Enabled").c_str()))]
                      ->getValue(),
                  0.0f)
            << "slot " << slot;
    EXPECT_EQ(parameter(*instance, "lfo2Enabled").getValue(), 1.0f);
    EXPECT_EQ(parameter(*instance, "modEnv4Enabled").getValue(), 1.0f);
    EXPECT_EQ(hosted::pluginState(*instance)->getStringAttribute("matrixTargetSchemaVersion"), "3");
}

// Component states that are not ours, through the real wrapper (which first looks for its own
// trailer): nothing changes. A damaged tree of ours is taken, with every value in its range.
TEST(HostState, ForeignOrDamagedComponentStates)
{
    const auto instance = hosted::instantiate();
    ASSERT_NE(instance, nullptr);
    instance->setCurrentProgram(150);
    randomiseParameters(*instance, 9);
    const auto before = hosted::componentState(*instance);
    const auto texts = hostTexts(*instance);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> inputs;
    juce::Random random(17);
    for (int i = 0; i < 12; ++i)
    {
        juce::MemoryBlock noise(static_cast<size_t>(1 + random.nextInt(3000)));
        random.fillBitsRandomly(noise.getData(), noise.getSize());
        inputs.emplace_back("noise " + juce::String(i), noise);
    }
    for (size_t length : {size_t{1}, size_t{8}, size_t{100}, before.getSize() / 2, before.getSize() - 40})
        inputs.emplace_back("cut to " + juce::String(length), juce::MemoryBlock(before.getData(), length));
    {
        juce::MemoryBlock other;
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML("<OtherSynthState gain=\"0.5\"/>"), other);
        inputs.emplace_back("another plug-in", other);
        auto preset = juce::parseXML("<TalvaneVeskPreset name=\"x\" filter1Cutoff=\"99\"/>");
        juce::MemoryBlock presetState;
        juce::AudioProcessor::copyXmlToBinary(*preset, presetState);
        inputs.emplace_back("a preset tree", presetState);
    }

    for (const auto& [name, bytes] : inputs)
    {
        SCOPED_TRACE(name);
        hosted::setComponentState(*instance, bytes);
        EXPECT_EQ(hosted::componentState(*instance), before);
        EXPECT_EQ(hostTexts(*instance), texts);
    }

    // A tree of ours with values no parameter can hold.
    auto state = hosted::pluginState(*instance);
    parameterChild(*state, "filter1Cutoff").setAttribute("value", "nan");
    parameterChild(*state, "reverbAmount").setAttribute("value", "-inf");
    parameterChild(*state, "mainVeskCore").setAttribute("value", "1e30");
    hosted::setPluginState(*instance, *state);
    const auto restored = hosted::pluginState(*instance);
    for (const auto& spec : parameterSpecs)
    {
        // The tree holds the parameter's float value as a double.
        const auto value =
            static_cast<float>(restored->getChildByAttribute("id", spec.id)->getDoubleAttribute("value"));
        EXPECT_TRUE(std::isfinite(value) && value >= spec.minimum && value <= spec.maximum) << spec.id;
    }
    EXPECT_EQ(
        static_cast<float>(restored->getChildByAttribute("id", "filter1Cutoff")->getDoubleAttribute("value")),
        findParameterSpec("filter1Cutoff")->defaultValue);
}

// The host saves and restores on its message thread while its audio thread runs blocks.
TEST(HostState, StateCallsWhileBlocksRun)
{
    const auto instance = hosted::instantiate(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);

    const auto other = hosted::instantiate();
    ASSERT_NE(other, nullptr);
    other->setCurrentProgram(33);
    randomiseParameters(*other, 10);
    const auto states =
        std::array<juce::MemoryBlock, 2>{stateXml::savedState(*instance), stateXml::savedState(*other)};

    std::atomic<long> allocations{0};
    std::atomic<int> blocksDone{0};
    std::atomic<bool> running{true}, finite{true};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize(1024);
            // The host side sizes its own event lists in its first blocks.
            for (int block = 0; running.load(); ++block)
            {
                midi.clear();
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.9f), 0);
                {
                    const ScopedAllocationGuard guard;
                    instance->processBlock(buffer, midi);
                    if (block >= 8)
                        allocations += guard.allocations() + guard.deallocations();
                }
                blocksDone = block + 1;
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (!std::isfinite(buffer.getSample(channel, i)))
                            finite = false;
            }
        });

    while (blocksDone.load() < 8)
        std::this_thread::yield();
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        stateXml::restoreState(*instance, states[static_cast<std::size_t>(cycle % 2)]);
        stateXml::savedState(*instance);
    }
    running = false;
    audio.join();
    instance->releaseResources();

    EXPECT_TRUE(finite.load());
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(hosted::componentState(*instance), hosted::componentState(*other));
}
