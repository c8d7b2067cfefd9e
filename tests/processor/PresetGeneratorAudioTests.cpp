/*
 * Checks that generated sounds actually play. Eight Inspire records with distinct names and four
 * Evolve results made from factory presets are each loaded into a fresh processor and driven with
 * one MIDI note. renderNote records whether every output sample was finite and the peak level
 * while the note was held.
 */
#include "processor/PluginProcessor.h"
#include "processor/PresetGenerators.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace
{
using PresetData = TalvaneVeskAudioProcessor::PresetData;
namespace generators = talvanePresetGenerators;

struct RenderResult
{
    // Starts true and can only turn false, so one non-finite sample in any block or channel marks
    // the whole render.
    bool finite = true;
    float heldPeak = 0.0f; // while the note is held
};

// Applies the record to a fresh processor and plays one bass note through processBlock.
RenderResult renderNote(const PresetData& preset)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    // 0.6 s at 48 kHz is 28800 samples, and integer division by 256 gives 112 held blocks. The
    // release is 14400 / 256 = 56 blocks, for 168 blocks in all.
    constexpr int heldBlocks = static_cast<int>(0.6 * sampleRate) / blockSize;
    constexpr int releaseBlocks = static_cast<int>(0.3 * sampleRate) / blockSize;
    constexpr int note = 40;

    // A new processor for each record, so no voice or parameter state carries over from the
    // previous sound.
    TalvaneVeskAudioProcessor processor;
    processor.applyPresetData(preset);
    processor.prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> buffer(2, blockSize);
    RenderResult result;
    for (int block = 0; block < heldBlocks + releaseBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        // The note-off lands on the first sample of block 112, so blocks 0 to 111 hold the note.
        if (block == heldBlocks)
            midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);

        // Each block starts from silence, so whatever the buffer holds afterwards was written by
        // processBlock in this block.
        buffer.clear();
        processor.processBlock(buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int sample = 0; sample < blockSize; ++sample)
            {
                const float value = buffer.getSample(channel, sample);
                result.finite = result.finite && std::isfinite(value);
                // Only held blocks count towards the peak; the release tail is checked for
                // finiteness alone.
                if (block < heldBlocks)
                    result.heldPeak = std::max(result.heldPeak, std::abs(value));
            }
    }
    processor.releaseResources();
    return result;
}
} // namespace

TEST(PresetGeneratorAudio, GeneratedSoundsPlayFiniteAndAudible)
{
    // One Inspire record of every archetype, and Evolve of a few factory sounds.
    std::map<juce::String, PresetData> inspired;
    juce::Random seeds(0x50f7);
    // The map is keyed by name and emplace keeps the first record for each name, so the loop runs
    // until eight different names have come up.
    while (inspired.size() < 8)
    {
        juce::Random random(seeds.nextInt64());
        auto preset = generators::createRandomPreset(random);
        inspired.emplace(preset.name, std::move(preset));
    }

    std::vector<PresetData> sounds;
    for (const auto& entry : inspired)
        sounds.push_back(entry.second);

    TalvaneVeskAudioProcessor library;
    for (const int factoryIndex : {0, 45, 130, 239})
    {
        library.loadFactoryPreset(factoryIndex);
        // The seed is fixed per factory index, so each Evolve result is the same on every run.
        juce::Random random(factoryIndex + 1);
        sounds.push_back(generators::evolvePreset(library.captureCurrentPresetData(), random));
    }

    for (const auto& preset : sounds)
    {
        SCOPED_TRACE(preset.name + " (" + preset.category + ")");
        const auto result = renderNote(preset);
        EXPECT_TRUE(result.finite);
        EXPECT_GT(result.heldPeak, 0.01f) << "a held note is audible (above -40 dBFS)";
        EXPECT_LE(result.heldPeak, 8.0f);
    }
}
