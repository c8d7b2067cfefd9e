// Cost of the whole instrument as a host drives it: processBlock rendering one held note for 10 s
// at 48 kHz in blocks of 512, reported as seconds of audio per CPU second ("realtime_factor").

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
constexpr double benchmarkSampleRate = 48000.0;
constexpr int benchmarkBlockSize = 512;
constexpr double secondsOfAudio = 10.0;

void setParameter(TalvaneVeskAudioProcessor& processor, const char* id, float value)
{
    if (auto* parameter = processor.apvts.getParameter(id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// Every parameter at its layout default (construction loads the first factory preset instead).
void restoreDefaults(TalvaneVeskAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
}

void switchEveryEffectOn(TalvaneVeskAudioProcessor& processor)
{
    for (const char* id :
         {"chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled"})
        setParameter(processor, id, 1.0f);
}

void renderHeldNote(benchmark::State& state, bool everyEffect)
{
    // The parameter tree needs a message manager; it outlives the processor.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    auto processor = std::make_unique<TalvaneVeskAudioProcessor>();
    restoreDefaults(*processor);
    if (everyEffect)
        switchEveryEffectOn(*processor);
    processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);

    const int blocks = static_cast<int>(secondsOfAudio * benchmarkSampleRate) / benchmarkBlockSize;
    juce::AudioBuffer<float> buffer(2, benchmarkBlockSize);
    juce::MidiBuffer noteOn;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
    juce::MidiBuffer noMidi;

    for (auto _ : state)
    {
        // Each pass starts from silent engines, as after the host switches the plug-in on.
        processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);
        for (int i = 0; i < blocks; ++i)
        {
            processor->processBlock(buffer, i == 0 ? noteOn : noMidi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }
        benchmark::ClobberMemory();
    }

    const double audioSeconds = blocks * benchmarkBlockSize / benchmarkSampleRate;
    state.counters["realtime_factor"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void ProcessorHeldNoteDefaults(benchmark::State& state)
{
    renderHeldNote(state, false);
}

void ProcessorHeldNoteEveryEffect(benchmark::State& state)
{
    renderHeldNote(state, true);
}
} // namespace

BENCHMARK(ProcessorHeldNoteDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessorHeldNoteEveryEffect)->Unit(benchmark::kMillisecond);
