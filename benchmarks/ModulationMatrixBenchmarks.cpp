/*
 * Times the processor's per-block modulation update on its own, with no audio rendered. All 12
 * matrix slots are written through writeParameter before prepareToPlay. One untimed block carrying
 * a note-on and mod wheel starts the sources, and each timed call then passes an empty MIDI
 * buffer. It reports realtime_factor in the same way as the other files.
 */
#include "engine/TalvaneTypes.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchmarkSampleRate = 48000.0;

// The processor's block modulation (MIDI performance sources, modulation engine, snapshots and
// the matrix), with all 12 slots routed to targets that feed back into the sources.
void modulationFrameAllSlots(benchmark::State& state)
{
    // The initialiser is declared before the processor, so it is destroyed after it.
    const juce::ScopedJuceInitialiser_GUI juce;
    const int blockSize = static_cast<int>(state.range(0));
    TalvaneVeskAudioProcessor processor;

    // One target per slot, read as targets[slot - 1].
    constexpr int targets[] = {55, 61, 79, 85, 91, 97, 105, 2, 13, 129, 144, 157};
    for (int slot = 1; slot <= 12; ++slot)
    {
        const auto prefix = "matrix" + juce::String(slot);
        // Sources cycle through 1 to 11, so slot 12 gets 1 + 11 % 11 = 1, the same source as slot
        // 1.
        processor.writeParameter(prefix + "Source", static_cast<float>(1 + (slot - 1) % 11));
        processor.writeParameter(prefix + "Target", static_cast<float>(targets[slot - 1]));
        // Even slots get +0.6 and odd slots get -0.4, so both signs of amount are exercised.
        processor.writeParameter(prefix + "Amount", slot % 2 == 0 ? 0.6f : -0.4f);
        processor.writeParameter(prefix + "Enabled", 1.0f);
    }
    processor.prepareToPlay(benchmarkSampleRate, blockSize);

    juce::MidiBuffer noteStart;
    noteStart.addEvent(juce::MidiMessage::noteOn(1, 40, juce::uint8(100)), 0);
    // Mod wheel at 90, so slots that read it have a nonzero value.
    noteStart.addEvent(juce::MidiMessage::controllerEvent(1, 1, 90), 0);
    processor.updateModulationFrame(blockSize, noteStart);

    const juce::MidiBuffer none;
    for (auto _ : state)
        processor.updateModulationFrame(blockSize, none);

    const double seconds = static_cast<double>(state.iterations()) * blockSize / benchmarkSampleRate;
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(modulationFrameAllSlots)->Arg(64)->Arg(256)->Arg(1024);
