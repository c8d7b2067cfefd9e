/*
 * Checks that creating and destroying editors does not disturb the audio thread or each other. One
 * thread keeps calling processBlock for a held note while the test thread opens, resizes, ticks,
 * sometimes renders and closes editors twenty times. Afterwards, a fresh processor renders the
 * same number of blocks, and the two outputs must match sample for sample. A second test opens
 * editors on two processors, checks they share one look-and-feel object, and closes them in both
 * orders, rendering the survivor in between.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// One block of a held low note: note-on in the first block, nothing after.
void renderBlock(TalvaneVeskAudioProcessor& processor, juce::AudioBuffer<float>& block, bool first,
                 std::vector<float>& played)
{
    // Note 36 on channel 1 at velocity 0.8, at sample 0 of the first block only.
    juce::MidiBuffer midi;
    if (first)
        midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.8f), 0);
    // Cleared so each block starts from silence whatever the buffer held before.
    block.clear();
    processor.processBlock(block, midi);
    // Appends channel 0 then channel 1 of each block. The reference run appends in the same order,
    // so the two vectors line up.
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        played.insert(played.end(), block.getReadPointer(channel), block.getReadPointer(channel) + blockSize);
}

using editortest::closeEditor;
using editortest::openEditor;
} // namespace

// Opening and closing the editor while the audio thread plays a note: the sound is the same as
// without any editor, sample for sample. JUCE's assertions and leak detector and AddressSanitizer
// watch the editor's construction, painting and destruction meanwhile.
TEST(EditorLifetime, OpeningAndClosingWhileAudioRunsLeavesTheSoundAlone)
{
    TalvaneVeskAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);

    std::vector<float> played;
    // 1 << 22 floats hold 8192 two-channel blocks of 256 before any reallocation. Only the audio
    // thread writes this vector until join.
    played.reserve(1 << 22);
    std::atomic<int> blocksPlayed{0};
    std::atomic<bool> editorsDone{false};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> block(2, blockSize);
            // Keeps playing until the editors are done, and at least a little while.
            while (!editorsDone.load() || blocksPlayed.load() < 200)
            {
                renderBlock(processor, block, blocksPlayed.load() == 0, played);
                ++blocksPlayed;
            }
        });

    // Waits for the first block, so every editor opens while the note is already sounding.
    while (blocksPlayed.load() == 0)
        std::this_thread::yield();

    const std::pair<int, int> sizes[] = {{1180, 772}, {885, 579}, {2360, 1544}, {1475, 965}};
    for (int round = 0; round < 20; ++round)
    {
        auto editor = openEditor(processor);
        // Cycles through four sizes, round by round.
        editor->setSize(sizes[round % 4].first, sizes[round % 4].second);
        TalvaneVeskEditorTestAccess access(*editor);
        access.timerTick();
        // Rounds 0 and 10 click the Main tab, and rounds 5 and 15 click the Fx tab. Each of those
        // rounds also paints the whole editor at a quarter scale.
        if (round % 5 == 0)
        {
            access.tab(round % 10 == 0 ? Editor::Main : Editor::Fx).onClick();
            editortest::render(*editor, 0.25f);
        }
        closeEditor(processor, editor);
    }
    editorsDone = true;
    audio.join();

    TalvaneVeskAudioProcessor reference;
    reference.prepareToPlay(sampleRate, blockSize);
    std::vector<float> expected;
    expected.reserve(played.size());
    juce::AudioBuffer<float> block(2, blockSize);
    // Read after join, so the count is final and the reference renders exactly as many blocks.
    for (int b = 0; b < blocksPlayed.load(); ++b)
        renderBlock(reference, block, b == 0, expected);

    ASSERT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected);
}

TEST(EditorLifetime, TwoEditorsOnTwoProcessorsCloseInEitherOrder)
{
    for (const bool firstClosesFirst : {true, false})
    {
        SCOPED_TRACE(firstClosesFirst);
        TalvaneVeskAudioProcessor first, second;
        auto firstEditor = openEditor(first);
        auto secondEditor = openEditor(second);
        TalvaneVeskEditorTestAccess a(*firstEditor), b(*secondEditor);
        // Both editors' switches use the same look-and-feel object, so closing one editor must
        // leave it usable by the other.
        EXPECT_EQ(&a.effectSwitch(0).getLookAndFeel(), &b.effectSwitch(0).getLookAndFeel());

        if (firstClosesFirst)
        {
            closeEditor(first, firstEditor);
            editortest::render(*secondEditor, 0.25f);
            closeEditor(second, secondEditor);
        }
        else
        {
            closeEditor(second, secondEditor);
            editortest::render(*firstEditor, 0.25f);
            closeEditor(first, firstEditor);
        }
    }
}
