#pragma once

#include <array>

// The factory library is described compactly: 160 full descriptions and 80 compact rows, each
// expanded into a complete preset by buildFactoryPreset, then levelled by a per-preset trim.

constexpr int factoryPresetSpecCount = 160;
constexpr int compactFactoryPresetSpecCount = 80;
constexpr int factoryPresetCount = factoryPresetSpecCount + compactFactoryPresetSpecCount;
constexpr int factoryBankCount = 8;

// The bank names, in bank order; every factory preset's category is one of them.
constexpr std::array<const char*, factoryBankCount> factoryBankNames{
    "Soft Foundations", "Deep Lines", "Sub Pressure",  "Dark Pulse",
    "Growl Bass",       "Acid Bite",  "Cinematic Low", "Mystic Movement"};

// One full description of a factory preset, in macro terms.
struct FactoryPresetSpec
{
    const char* name;
    const char* category;
    int gestureStep; // 0..6
    int veskCore;    // VeskCore index
    int fieldStep;   // 0..6
    float depth;
    float punchAmount;
    float weight;
    float tension;
    float bite;
    float growlAmount;
    float subDrive;
    float lowBody;
    float cutoffHz;
    float filterResonance;
    float filterEnvDepth;
    float ampAttack;
    float ampDecay;
    float ampSustain;
    float ampRelease;
    float glide;
    float width;
    float motion;
    float damping;
    float lowFocus;
    float filterDriveAmount;
    float gestureEnvDepth;
    float bodyEnvDepth;
    float spectralEnvDepth;
    float space;        // dimension and reverb above 0.5
    float secondFilter; // filter 2 above 0.5
    float tremoloDepth;
    float tremoloRate;
    float outputLevel; // before the trim
};

// A compact row: the full description without lowFocus ... spectralEnvDepth, which are derived.
struct CompactFactoryPresetSpec
{
    const char* name;
    const char* category;
    int gestureStep;
    int veskCore;
    int fieldStep;
    float depth;
    float punchAmount;
    float weight;
    float tension;
    float bite;
    float growlAmount;
    float subDrive;
    float lowBody;
    float cutoffHz;
    float filterResonance;
    float filterEnvDepth;
    float ampAttack;
    float ampDecay;
    float ampSustain;
    float ampRelease;
    float glide;
    float width;
    float motion;
    float damping;
    float space;
    float secondFilter;
    float tremoloDepth;
    float tremoloRate;
    float outputLevel;
};

extern const std::array<FactoryPresetSpec, factoryPresetSpecCount> factoryPresetSpecs;
extern const std::array<CompactFactoryPresetSpec, compactFactoryPresetSpecCount> compactFactoryPresetSpecs;

// Output trim in dB for each position of the finished factory list.
extern const std::array<float, factoryPresetCount> factoryOutputTrimDb;
