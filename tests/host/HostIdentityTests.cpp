/*
 * Checks what a host learns about the built plug-in, first by scanning its VST3 bundle and then by
 * loading an instance. The scanned description must give the expected names, version, category and
 * channel counts. The loaded instance is checked for its MIDI handling, its tail length and its
 * single stereo output bus. Further tests cover which output layouts it accepts and the shape of
 * its program list. Each test makes its own instance through hosted::instantiate, so no state
 * passes from one test to the next.
 */
#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

TEST(HostIdentity, BundleDescribesTheInstrument)
{
    juce::VST3PluginFormat format;
    const auto description = hosted::describe(format);
    // A null description ends the test here, and the message names the bundle path that was
    // scanned.
    ASSERT_NE(description, nullptr) << "could not scan " << hosted::bundlePath();
    EXPECT_EQ(description->name, "Talvane Vesk");
    EXPECT_EQ(description->descriptiveName, "Talvane Vesk");
    EXPECT_EQ(description->manufacturerName, "Pellisk Audio");
    EXPECT_EQ(description->version, "1.0.2");
    EXPECT_EQ(description->category, "Instrument|Synth");
    EXPECT_EQ(description->pluginFormatName, "VST3");
    EXPECT_TRUE(description->isInstrument);
    EXPECT_EQ(description->numInputChannels, 0);
    EXPECT_EQ(description->numOutputChannels, 2);
}

TEST(HostIdentity, InstanceTakesMidiAndPlaysIntoOneStereoOutput)
{
    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Talvane Vesk");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    // EXPECT_DOUBLE_EQ allows only rounding error, so the reported tail must be 100 seconds.
    EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), 100.0);

    // The instrument has no input bus, only one output bus, so every test below builds layouts
    // from an output bus alone.
    EXPECT_EQ(plugin->getBusCount(true), 0);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(plugin->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
}

TEST(HostIdentity, OutputBusTakesMonoOrStereoOnly)
{
    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);

    auto withOutput = [](const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add(set);
        return layout;
    };
    // Only mono and stereo pass; 5.1 and quadraphonic are refused.
    EXPECT_TRUE(plugin->checkBusesLayoutSupported(withOutput(juce::AudioChannelSet::mono())));
    EXPECT_TRUE(plugin->checkBusesLayoutSupported(withOutput(juce::AudioChannelSet::stereo())));
    EXPECT_FALSE(plugin->checkBusesLayoutSupported(withOutput(juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE(plugin->checkBusesLayoutSupported(withOutput(juce::AudioChannelSet::quadraphonic())));

    ASSERT_TRUE(plugin->setBusesLayout(withOutput(juce::AudioChannelSet::mono())));
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 1);
    // A refused 5.1 request must not stop the next one: stereo is set again and two channels are
    // counted.
    EXPECT_FALSE(plugin->setBusesLayout(withOutput(juce::AudioChannelSet::create5point1())));
    ASSERT_TRUE(plugin->setBusesLayout(withOutput(juce::AudioChannelSet::stereo())));
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
}

TEST(HostIdentity, ProgramListIsTheFactoryPresetList)
{
    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);

    // A host sees no program list while the instrument has a single program; once the
    // factory presets exist it lists all of them, starting with the initial sound.
    const auto programs = plugin->getNumPrograms();
    EXPECT_TRUE(programs == 0 || programs == 240) << programs;
    // Program 0 is current whether or not a program list is shown.
    EXPECT_EQ(plugin->getCurrentProgram(), 0);
    if (programs == 240)
    {
        EXPECT_EQ(plugin->getProgramName(0), "Velvet Root");
        // Only the first name is pinned; the last of the 240 only has to be non-empty.
        EXPECT_FALSE(plugin->getProgramName(239).isEmpty());
    }
}
