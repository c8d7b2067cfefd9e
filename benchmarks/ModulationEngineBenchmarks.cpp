/*
 * Measures what one processBlock call of the modulation engine costs at block sizes of 64, 256 and
 * 1024, in two cases. In the busy case every source runs after a note-on, and in the idle case
 * modulation is bypassed. Each case prepares the engine at 48 kHz and then calls processBlock
 * repeatedly with an empty MIDI buffer. Each reports realtime_factor as seconds of audio rendered
 * per measured second.
 */
#include "engine/TalvaneModulationEngine.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchmarkSampleRate = 48000.0;

// Every source running, with bend and smoothing switched on so that the slow paths are measured.
TalvaneModulationParameters busyParameters()
{
    TalvaneModulationParameters p;
    p.lfo1Depth = p.lfo2Depth = p.lfo3Depth = 0.8f;
    p.lfo1Bend = 0.8f;
    p.lfo2Bend = 0.2f;
    p.lfo1Smooth = p.lfo2Smooth = p.lfo3Smooth = 0.3f;
    p.lfo2Shape = 3;
    // hostBpmValid is set alongside the sync value, so the tempo is marked valid while LFO 1 runs.
    p.lfo1Sync = 6;
    p.hostBpmValid = true;
    p.rnd1Depth = p.rnd2Depth = 0.5f;
    p.rnd1Rate = p.rnd2Rate = 4.0f;
    return p;
}

void modulationEngineAllSources(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    TalvaneModulationEngine engine;
    engine.prepare(benchmarkSampleRate);
    const auto p = busyParameters();

    juce::MidiBuffer noteStart;
    noteStart.addEvent(juce::MidiMessage::noteOn(1, 40, juce::uint8(100)), 0);
    // This block runs untimed, before the loop, so the per-note sources are already moving when
    // timing starts.
    engine.processBlock(blockSize, p, noteStart);

    const juce::MidiBuffer none;
    // DoNotOptimize on the returned result keeps the call from being removed.
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.processBlock(blockSize, p, none));

    // For example, 1000 iterations of 256 samples give 256000 / 48000 ≈ 5.33 s of audio.
    const double seconds = static_cast<double>(state.iterations()) * blockSize / benchmarkSampleRate;
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void modulationEngineIdle(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    TalvaneModulationEngine engine;
    engine.prepare(benchmarkSampleRate);
    TalvaneModulationParameters p;
    p.modulationBypass = true;

    const juce::MidiBuffer none;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.processBlock(blockSize, p, none));

    const double seconds = static_cast<double>(state.iterations()) * blockSize / benchmarkSampleRate;
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(modulationEngineAllSources)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(modulationEngineIdle)->Arg(64)->Arg(256)->Arg(1024);
