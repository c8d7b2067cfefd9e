/*
 * Exposes the effects engine's private members to the tests. It offers getters for rate, block
 * size, smoothing coefficient and buffer sizes, and forwards calls to setTargets, nextSmoothed and
 * initialiseSmoothers. forEachStateValue walks every float of signal state and hands each one to a
 * callback; largestStateMagnitude and countSubnormalStates fold that stream into a single number.
 * FxSlot holds the control indices that the tests use to read targets and current values.
 */
#pragma once

#include "engine/PelliskFxEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// Reaches into the effects engine's private state for the tests.
struct PelliskFxEngineTestAccess
{
    using Engine = PelliskFxEngine;

    static double sampleRate(const Engine& e) { return e.sampleRate; }
    static int maxBlockSize(const Engine& e) { return e.maxBlockSize; }
    static float smoothingCoefficient(const Engine& e) { return e.smoothingCoefficient; }
    // The scratch size is converted to int so it compares directly with the tests' int
    // expectations.
    static int monoScratchSize(const Engine& e) { return static_cast<int>(e.monoScratch.size()); }

    // Only the left line of each stereo pair is measured.
    static int chorusLineLength(const Engine& e) { return e.chorusLeft.size(); }
    static int widthLineLength(const Engine& e) { return e.widthLeft.size(); }
    static int dimensionLineLength(const Engine& e) { return e.dimensionLeft.size(); }
    static int delayLineLength(const Engine& e) { return e.delayLeft.size(); }
    static int glassLineLength(const Engine& e) { return e.glassLeft.size(); }
    static int glowLineLength(const Engine& e) { return e.glowLeft.size(); }
    static int preDelayLineLength(const Engine& e) { return e.preDelayLeft.size(); }
    // The index is not bounds-checked, so callers keep it below numReverbLines.
    static int reverbLineLength(const Engine& e, int line)
    {
        return e.reverbLines[static_cast<size_t>(line)].size();
    }
    // Returns a reference into the engine, usable only while that engine lives.
    static const Engine::DelayBuffer& reverbLine(const Engine& e, int line)
    {
        return e.reverbLines[static_cast<size_t>(line)];
    }

    static void setTargets(Engine& e, const PelliskFxParameters& p) { e.setTargets(p); }
    static float nextSmoothed(Engine& e, int slot) { return e.nextSmoothed(slot); }
    // target and current index their arrays without any check, unlike nextSmoothed, which the
    // tests do call with out-of-range slots.
    static float target(const Engine& e, int slot) { return e.targetValues[static_cast<size_t>(slot)]; }
    static float current(const Engine& e, int slot) { return e.currentValues[static_cast<size_t>(slot)]; }
    static void initialiseSmoothers(Engine& e) { e.initialiseSmoothers(); }
    static const Engine::TailState& chorusTail(const Engine& e) { return e.chorusTail; }

    // Every float of signal state: line contents, filter states, phases, smoothers, tails.
    static void forEachStateValue(const Engine& e, const std::function<void(float)>& visit)
    {
        // Visits every sample stored in a line's buffer, whatever its write position.
        const auto visitLine = [&](const Engine::DelayBuffer& line)
        {
            for (const float x : line.buffer)
                visit(x);
        };
        for (const auto* line : {&e.chorusLeft, &e.chorusRight, &e.widthLeft, &e.widthRight, &e.dimensionLeft,
                                 &e.dimensionRight, &e.delayLeft, &e.delayRight, &e.glassLeft, &e.glassRight,
                                 &e.glowLeft, &e.glowRight, &e.preDelayLeft, &e.preDelayRight})
            visitLine(*line);
        for (const auto& line : e.reverbLines)
            visitLine(line);

        const auto visitArray = [&](const auto& values)
        {
            for (const float x : values)
                visit(x);
        };
        visitArray(e.toneState);
        visitArray(e.chorusFeedbackState);
        visitArray(e.widthSmoothState);
        visitArray(e.dimensionFilterState);
        visitArray(e.delayFilterState);
        visitArray(e.glassHighPassState);
        visitArray(e.glowLowPassState);
        visitArray(e.glowEchoState);
        visitArray(e.reverbInputFilterState);
        visitArray(e.reverbDampState);
        visitArray(e.currentValues);
        visitArray(e.coefficientCurrent);
        for (const float phase : {e.chorusPhase, e.widthPhaseA, e.widthPhaseB, e.dimensionPhaseA,
                                  e.dimensionPhaseB, e.delayWowPhase, e.atmospherePhase, e.reverbModPhase})
            visit(phase);
        // Each tail contributes both its level and its mix.
        for (const auto* tail : {&e.chorusTail, &e.widthTail, &e.dimensionTail, &e.delayTail, &e.reverbTail,
                                 &e.glassTail, &e.glowTail})
        {
            visit(tail->level);
            visit(tail->mix);
        }
    }

    static float largestStateMagnitude(const Engine& e)
    {
        float largest = 0.0f;
        forEachStateValue(e,
                          [&](float x) {
                              // std::max keeps its first argument when the comparison with a NaN
                              // is false, which would silently drop a NaN. Mapping every
                              // non-finite value to infinity makes such a value show up in the
                              // result.
                              largest = std::max(largest, std::isfinite(x)
                                                              ? std::fabs(x)
                                                              : std::numeric_limits<float>::infinity());
                          });
        return largest;
    }

    static int countSubnormalStates(const Engine& e)
    {
        int count = 0;
        // Counts only subnormal values; zeros and normal values add nothing.
        forEachStateValue(e, [&](float x) { count += std::fpclassify(x) == FP_SUBNORMAL ? 1 : 0; });
        return count;
    }
};

// Control slot numbers, as the engine lays them out.
namespace FxSlot
{
// The tests read targets and current values at these indices.
constexpr int chorusRate = 1;
constexpr int chorusWet = 3;
constexpr int widthWet = 8;
constexpr int dimensionWet = 14;
constexpr int delayWet = 17;
constexpr int reverbWet = 21;
constexpr int glassWet = 25;
constexpr int glowWet = 29;
// The seven wet-level slots, one per effect.
constexpr int wetSlots[] = {chorusWet, widthWet, dimensionWet, delayWet, reverbWet, glassWet, glowWet};
} // namespace FxSlot
