// Cost of the effects chain: 10 s of a bass-like signal at 48 kHz per iteration, reported as
// seconds of audio per CPU second ("realtime_factor").

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneTypes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// With secondsOfAudio this gives 48000 × 10 = 480000 samples per stereo channel in each timed
// iteration.
constexpr double sampleRate = 48000.0;
constexpr double secondsOfAudio = 10.0;

PelliskFxParameters everyEffectOn(PerformanceMode mode)
{
    PelliskFxParameters p;
    p.chorus = p.upperWidthFx = p.dimension = p.delayEnabled = p.reverb = p.sparkleGlowEnabled = true;
    p.chorusAmount = p.upperWidthFxAmount = p.dimensionAmount = p.reverbAmount = 0.7f;
    p.sparkleAmount = p.glowAmount = 0.7f;
    p.chorusMix = p.upperWidthFxMix = p.dimensionMix = p.delayMix = p.reverbMix = 0.5f;
    p.sparkleMix = p.glowMix = 0.5f;
    p.delayType = static_cast<int>(DelayType::tape);
    p.reverbType = static_cast<int>(ReverbType::cloud);
    p.performanceMode = static_cast<int>(mode);
    return p;
}

// A 55 Hz saw with a little noise on top, so every band of the chain has something to do.
std::vector<float> bassSignal(size_t length, unsigned seed)
{
    // Fixed seeds make the signal the same on every run, and the caller's two seeds (1 and 2) give
    // the channels different noise.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    std::vector<float> signal(length);
    float phase = 0.0f;
    for (auto& x : signal)
    {
        // Phase lies in [0, 1), so the saw runs from -0.6 to 0.6 and the noise adds at most ±0.05.
        x = 0.6f * (2.0f * phase - 1.0f) + noise(random);
        phase += 55.0f / static_cast<float>(sampleRate);
        // Wraps phase back into [0, 1), for example 0.9995 + 0.00115 becomes 0.00065.
        phase -= std::floor(phase);
    }
    return signal;
}

void renderTenSeconds(benchmark::State& state, const PelliskFxParameters& parameters)
{
    const int blockSize = static_cast<int>(state.range(0));
    const auto length = static_cast<size_t>(sampleRate * secondsOfAudio);
    const std::vector<float> sourceLeft = bassSignal(length, 1);
    const std::vector<float> sourceRight = bassSignal(length, 2);
    // These are one block long and are refilled from the source before each process call, so what
    // the engine leaves in them never becomes the next block's input.
    std::vector<float> left(static_cast<size_t>(blockSize)), right(static_cast<size_t>(blockSize));

    PelliskFxEngine engine;
    // Prepared once, outside the timed loop, so delay and reverb state carries over from one
    // iteration into the next.
    engine.prepare(sampleRate, blockSize);
    for (auto _ : state)
    {
        for (size_t offset = 0; offset < length; offset += static_cast<size_t>(blockSize))
        {
            // The last block can be short: with 1024, 468 full blocks cover 479232 samples, and a
            // final block of 768 covers the rest; 64 and 256 divide 480000 exactly.
            const auto n = std::min(length - offset, static_cast<size_t>(blockSize));
            std::copy_n(sourceLeft.begin() + static_cast<std::ptrdiff_t>(offset), n, left.begin());
            std::copy_n(sourceRight.begin() + static_cast<std::ptrdiff_t>(offset), n, right.begin());
            engine.process(left.data(), right.data(), static_cast<int>(n), parameters);
            benchmark::DoNotOptimize(left.data());
            benchmark::DoNotOptimize(right.data());
        }
    }
    // kIsRate divides by the measured time, so 20 iterations taking 2 s give 200 / 2 = 100.
    state.counters["realtime_factor"] = benchmark::Counter(
        secondsOfAudio * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void fxEveryEffectFull(benchmark::State& state)
{
    renderTenSeconds(state, everyEffectOn(PerformanceMode::full));
}

void fxEveryEffectUltraSaver(benchmark::State& state)
{
    renderTenSeconds(state, everyEffectOn(PerformanceMode::ultraSaver));
}

// Every effect off and no tail: the early exit after one peak scan.
void fxIdle(benchmark::State& state)
{
    // Default parameters, which run every effect's early-exit path.
    renderTenSeconds(state, PelliskFxParameters{});
}
} // namespace

// Only the full mode is swept over block sizes; the other two cases use 256.
BENCHMARK(fxEveryEffectFull)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(fxEveryEffectUltraSaver)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(fxIdle)->Arg(256)->Unit(benchmark::kMillisecond);
