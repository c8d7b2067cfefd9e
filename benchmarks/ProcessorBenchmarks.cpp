// Cost of the whole instrument as a host drives it: processBlock at 48 kHz in blocks of 512,
// reported as seconds of audio per CPU second ("realtime_factor") and as the share of one core
// that real-time playback takes ("cpu_percent"). Scenarios: idle, a held note on the parameter
// defaults, on three factory presets of different banks, with every effect on and with all twelve
// matrix slots routed; the effects' tails after a release; creating and preparing an instance; and
// every factory preset in turn.

#include "tools/ReferenceRenders.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace
{
constexpr double benchmarkSampleRate = 48000.0;
constexpr int benchmarkBlockSize = 512;
constexpr double secondsOfAudio = 10.0;
constexpr int heldNote = 36;
constexpr juce::uint8 heldVelocity = 100;

int blocksFor(double seconds)
{
    return static_cast<int>(seconds * benchmarkSampleRate) / benchmarkBlockSize;
}

double secondsOf(int blocks)
{
    return blocks * benchmarkBlockSize / benchmarkSampleRate;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

// Both figures from the CPU time of the rendering alone: audio seconds per CPU second, and the
// percentage of one core that playing in real time takes.
void reportCost(benchmark::State& state, double audioSeconds, double cpuSeconds)
{
    state.counters["realtime_factor"] = audioSeconds / cpuSeconds;
    state.counters["cpu_percent"] = 100.0 * cpuSeconds / audioSeconds;
}

using referencerenders::Sound;

// The instrument as a host creates it: the first factory preset loaded.
Sound asCreated()
{
    return {"as created", [](TalvaneVeskAudioProcessor&) {}};
}

Sound parameterDefaults()
{
    return {"defaults", referencerenders::restoreDefaults};
}

// The defaults with the six effect switches on.
Sound everyEffectOn()
{
    return {"every effect", [](TalvaneVeskAudioProcessor& processor)
            {
                referencerenders::restoreDefaults(processor);
                for (const char* id :
                     {"chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled"})
                    referencerenders::setPlain(processor, id, 1.0f);
            }};
}

Sound factoryPreset(const juce::String& name)
{
    return {name, [name](TalvaneVeskAudioProcessor& processor)
            {
                for (int i = 0; i < factoryPresetCount; ++i)
                    if (processor.getPresetData(i).name == name)
                        processor.loadFactoryPreset(i);
            }};
}

juce::MidiBuffer noteOn()
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, heldNote, heldVelocity), 0);
    // Some mod wheel, so a slot that reads it has something to pass on.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 80), 0);
    return midi;
}

juce::MidiBuffer noteOff()
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOff(1, heldNote), 0);
    return midi;
}

// Renders `blocks` blocks, the first one with `firstBlockMidi`, and returns the CPU seconds taken.
double renderBlocks(TalvaneVeskAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blocks,
                    const juce::MidiBuffer& firstBlockMidi)
{
    juce::MidiBuffer first(firstBlockMidi);
    juce::MidiBuffer none;
    const double start = threadCpuSeconds();
    for (int i = 0; i < blocks; ++i)
    {
        processor.processBlock(buffer, i == 0 ? first : none);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    benchmark::ClobberMemory();
    return threadCpuSeconds() - start;
}

std::unique_ptr<TalvaneVeskAudioProcessor> makeProcessor(const Sound& sound)
{
    auto processor = std::make_unique<TalvaneVeskAudioProcessor>();
    sound.apply(*processor);
    processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);
    return processor;
}

// 10 s of one held note (or of silence), from silent engines each pass as after the host switches
// the plug-in on.
void renderTenSeconds(benchmark::State& state, const Sound& sound, bool playNote)
{
    // The parameter tree needs a message manager; it outlives the processor.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto processor = makeProcessor(sound);
    const int blocks = blocksFor(secondsOfAudio);
    juce::AudioBuffer<float> buffer(2, benchmarkBlockSize);

    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);
        state.ResumeTiming();
        cpuSeconds += renderBlocks(*processor, buffer, blocks, playNote ? noteOn() : juce::MidiBuffer());
    }
    reportCost(state, secondsOf(blocks) * static_cast<double>(state.iterations()), cpuSeconds);
}

void ProcessorIdle(benchmark::State& state)
{
    renderTenSeconds(state, asCreated(), false);
}

void ProcessorHeldNote(benchmark::State& state, const Sound& sound)
{
    renderTenSeconds(state, sound, true);
}

// What the effects cost once the voice has gone quiet and only their tails ring: every effect
// on, a note held for a second and released; the 3 s after the release are timed.
void ProcessorEffectTails(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto processor = makeProcessor(everyEffectOn());
    const int tailBlocks = blocksFor(3.0);
    juce::AudioBuffer<float> buffer(2, benchmarkBlockSize);

    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);
        renderBlocks(*processor, buffer, blocksFor(1.0), noteOn());
        state.ResumeTiming();
        cpuSeconds += renderBlocks(*processor, buffer, tailBlocks, noteOff());
    }
    reportCost(state, secondsOf(tailBlocks) * static_cast<double>(state.iterations()), cpuSeconds);
}

// Creating an instance (with its 240 factory presets and the first one loaded) and preparing it.
void ProcessorCreateAndPrepare(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    for (auto _ : state)
    {
        auto processor = std::make_unique<TalvaneVeskAudioProcessor>();
        processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);
        benchmark::DoNotOptimize(processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

// Every factory preset with its own effects, 2 s of a held note each: the mean and the worst
// share of one core, and which preset is the worst.
void ProcessorEveryFactoryPreset(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto processor = makeProcessor(asCreated());
    const int blocks = blocksFor(2.0);
    juce::AudioBuffer<float> buffer(2, benchmarkBlockSize);

    double cpuSeconds = 0.0;
    double worstPercent = 0.0;
    int worstPreset = -1;
    // A preset has its own effects, so each is held to 150 times real time (0.67 % of a core).
    constexpr double presetBudgetPercent = 100.0 / 150.0;
    int presetsOverBudget = 0;
    for (auto _ : state)
    {
        for (int preset = 0; preset < factoryPresetCount; ++preset)
        {
            state.PauseTiming();
            processor->loadFactoryPreset(preset);
            processor->prepareToPlay(benchmarkSampleRate, benchmarkBlockSize);
            state.ResumeTiming();

            const double presetSeconds = renderBlocks(*processor, buffer, blocks, noteOn());
            cpuSeconds += presetSeconds;
            const double percent = 100.0 * presetSeconds / secondsOf(blocks);
            if (percent > presetBudgetPercent)
                ++presetsOverBudget;
            if (percent > worstPercent)
            {
                worstPercent = percent;
                worstPreset = preset;
            }
        }
    }
    reportCost(state, secondsOf(blocks) * factoryPresetCount * static_cast<double>(state.iterations()),
               cpuSeconds);
    state.counters["worst_cpu_percent"] = worstPercent;
    state.counters["worst_preset"] = worstPreset;
    state.counters["presets_over_budget"] = presetsOverBudget;
}
} // namespace

BENCHMARK(ProcessorIdle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessorHeldNote, Defaults, parameterDefaults())->Unit(benchmark::kMillisecond);
// Three banks, three kinds of sound: a growling voice with no effect switched on, a sub with
// dimension and reverb, and a moving sound through both filters with its effects.
BENCHMARK_CAPTURE(ProcessorHeldNote, GrowlRiftNoEffects, factoryPreset("Growl Rift"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessorHeldNote, CinematicVesk, factoryPreset("Cinematic Vesk"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessorHeldNote, MysticLowMotion, factoryPreset("Mystic Low Motion"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessorHeldNote, EveryEffect, everyEffectOn())->Unit(benchmark::kMillisecond);
// The reference renders' sound: every source routed through all twelve slots.
BENCHMARK_CAPTURE(ProcessorHeldNote, TwelveMatrixSlots, referencerenders::twelveMatrixSlots())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessorEffectTails)->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessorCreateAndPrepare)->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessorEveryFactoryPreset)->Unit(benchmark::kMillisecond)->Iterations(1);
