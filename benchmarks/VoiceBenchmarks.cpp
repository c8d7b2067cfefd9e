// Voice engine cost: 10 s of one held note at 48 kHz per iteration, reported as seconds of
// audio per CPU second ("realtime_factor").

#include "engine/TalvaneEngine.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchmarkSampleRate = 48000.0;
constexpr double secondsOfAudio = 10.0;

void renderHeldNote(benchmark::State& state, const TalvaneEngineParameters& p)
{
    const auto blockSize = static_cast<int>(state.range(0));
    // Integer division drops the remainder: at 1024, 468 blocks give 479232 samples (9.984 s), and
    // audioSeconds uses blocks × blockSize, so the counter matches what was rendered.
    const int blocks = static_cast<int>(secondsOfAudio * benchmarkSampleRate) / blockSize;

    TalvaneEngine engine;
    engine.prepare(benchmarkSampleRate, blockSize, 2);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer noteOn;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
    const juce::MidiBuffer noMidi;

    for (auto _ : state)
    {
        // Each pass starts from a reset engine, so the note-on in block 0 always starts a fresh
        // note.
        engine.reset();
        for (int i = 0; i < blocks; ++i)
        {
            // The note-on goes only into the first block and no note-off follows, so the note is
            // held for the whole pass.
            engine.process(buffer, i == 0 ? noteOn : noMidi, p);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }
        benchmark::ClobberMemory();
    }

    const double audioSeconds = blocks * blockSize / benchmarkSampleRate;
    // kIsIterationInvariantRate multiplies audioSeconds by the iteration count and divides by
    // measured time, giving seconds of audio per second.
    state.counters["realtime_factor"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void VoiceHeldNoteDefaultRecord(benchmark::State& state)
{
    // The parameter defaults as constructed.
    renderHeldNote(state, TalvaneEngineParameters{});
}

// Both filter sections in series at 24 dB, with envelope and motion moving their cutoffs.
void VoiceHeldNoteBothFilters(benchmark::State& state)
{
    TalvaneEngineParameters p;
    p.filter1Enabled = true;
    p.filter2Enabled = true;
    // The two sections use different models (ladder, then ripple), so both code paths are timed.
    p.filter1Model = static_cast<int>(FilterModel::ladder);
    p.filter2Model = static_cast<int>(FilterModel::ripple);
    p.filter1Slope = static_cast<int>(FilterSlope::slope24dB);
    p.filter2Slope = static_cast<int>(FilterSlope::slope24dB);
    p.filter1Cutoff = 800.0f;
    p.filter1EnvAmount = 0.6f;
    p.filterMotion = 0.4f;
    p.gestureMotion = 0.5f;
    renderHeldNote(state, p);
}
} // namespace

// Both voice cases sweep the same three block sizes.
BENCHMARK(VoiceHeldNoteDefaultRecord)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(VoiceHeldNoteBothFilters)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
