#include "processor/PluginProcessor.h"
#include "support/AllocationGuard.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// The editor only reads what the audio thread publishes: with one open, its timer running and
// its window painting, the audio thread still makes no heap call.
TEST(AudioWithEditor, NoHeapUseOnTheAudioThreadWhileTheEditorPolls)
{
    TalvaneVeskAudioProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    auto* editorTimer = dynamic_cast<juce::Timer*>(editor.get());
    ASSERT_NE(editorTimer, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<long> heapCalls{0};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            // A first block outside the guard: the note starts there.
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.8f), 0);
            processor.processBlock(buffer, midi);
            midi.clear();
            while (!stop.load() || blocks.load() < 100)
            {
                const ScopedAllocationGuard guard;
                processor.processBlock(buffer, midi);
                heapCalls += guard.allocations() + guard.deallocations();
                ++blocks;
            }
        });

    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (int tick = 0; tick < 20; ++tick)
    {
        editorTimer->timerCallback();
        juce::Graphics g(image);
        editor->paintEntireComponent(g, true);
    }
    stop = true;
    audio.join();

    EXPECT_EQ(heapCalls.load(), 0);
    processor.editorBeingDeleted(editor.get());
}
