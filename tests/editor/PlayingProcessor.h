#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

// Drives a processor the way a host does, so the editor's displays have telemetry and modulation
// indicators to show.
namespace editortest
{
inline void setPlainValue(TalvaneVeskAudioProcessor& processor, const juce::String& parameterID, float value)
{
    auto* parameter = processor.apvts.getParameter(parameterID);
    ASSERT_NE(parameter, nullptr) << parameterID;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

inline float plainValue(const TalvaneVeskAudioProcessor& processor, const juce::String& parameterID)
{
    const auto* value = processor.apvts.getRawParameterValue(parameterID);
    return value != nullptr ? value->load() : -1.0e9f;
}

// Renders one 512-sample block at 48 kHz with the given MIDI (prepared on first use).
inline void playBlock(TalvaneVeskAudioProcessor& processor, juce::MidiBuffer midi = {})
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    if (processor.getBlockSize() != blockSize)
    {
        processor.setPlayConfigDetails(0, 2, sampleRate, blockSize);
        processor.prepareToPlay(sampleRate, blockSize);
    }
    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    processor.processBlock(buffer, midi);
}

inline void playNoteOn(TalvaneVeskAudioProcessor& processor, int note = 36)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    playBlock(processor, midi);
}

// Matrix slot 1 routes the mod wheel to the named target at full depth; the wheel is then moved to
// the given position, so the target's modulation indicator reads from the next block on.
inline void modulateWithModWheel(TalvaneVeskAudioProcessor& processor, const juce::String& targetName,
                                 int wheelPosition = 127)
{
    const int target = TalvaneVeskAudioProcessor::getMatrixTargetNames().indexOf(targetName);
    const int modWheel = TalvaneVeskAudioProcessor::getMatrixSourceNames().indexOf("Mod Wheel");
    ASSERT_GT(target, 0) << targetName;
    setPlainValue(processor, "matrix1Enabled", 1.0f);
    setPlainValue(processor, "matrix1Source", static_cast<float>(modWheel));
    setPlainValue(processor, "matrix1Target", static_cast<float>(target));
    setPlainValue(processor, "matrix1Amount", 1.0f);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, wheelPosition), 0);
    playBlock(processor, midi);
}
} // namespace editortest
