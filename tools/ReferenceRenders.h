#pragma once

#include "processor/FactoryPresetTables.h"
#include "processor/MatrixTargets.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// Renders of whole sounds that later versions must reproduce: a held note and its release,
// rendered from a fresh instance as a host plays it. A change that is meant to keep the sound
// (a faster formula, a different data layout) may move no sample by more than `tolerance`.
// Shared by the test that checks a handful of sounds against stored figures and by the tool
// that writes those figures and compares every sound against full renders kept on disk.
namespace referencerenders
{
// -80 dB below full scale: far below audibility.
constexpr float tolerance = 1.0e-4f;

constexpr double sampleRates[] = {44100.0, 48000.0, 96000.0};

struct Settings
{
    int blockSize = 512;
    int note = 36;
    float velocity = 0.8f;
    // Inside the first block and inside a later one, so the voice's block splitting plays too.
    int noteOnSample = 100;
    double heldSeconds = 1.0;
    double releaseSeconds = 1.0;
};

// A sound: a name and what makes it from a freshly created instance.
struct Sound
{
    juce::String name;
    std::function<void(TalvaneVeskAudioProcessor&)> apply;
};

inline void setPlain(TalvaneVeskAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter(id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

inline void restoreDefaults(TalvaneVeskAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
}

inline Sound factorySound(const TalvaneVeskAudioProcessor& processor, int index)
{
    return {processor.getPresetData(index).name,
            [index](TalvaneVeskAudioProcessor& p) { p.loadFactoryPreset(index); }};
}

// The defaults with every effect on, in the given delay and reverb types and performance mode.
inline Sound everyEffect(const juce::String& name, DelayType delay, ReverbType reverb, PerformanceMode mode)
{
    return {name, [delay, reverb, mode](TalvaneVeskAudioProcessor& p)
            {
                restoreDefaults(p);
                for (const char* id :
                     {"chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled"})
                    setPlain(p, id, 1.0f);
                for (const char* id : {"chorusAmount", "upperWidthFxAmount", "dimensionAmount",
                                       "reverbAmount", "sparkleAmount", "glowAmount"})
                    setPlain(p, id, 0.7f);
                for (const char* id : {"chorusMix", "upperWidthFxMix", "dimensionMix", "delayMix",
                                       "reverbMix", "sparkleMix", "glowMix"})
                    setPlain(p, id, 0.5f);
                setPlain(p, "delayFeedback", 0.6f);
                setPlain(p, "delayType", static_cast<float>(delay));
                setPlain(p, "reverbType", static_cast<float>(reverb));
                setPlain(p, "performanceMode", static_cast<float>(mode));
            }};
}

// The defaults with all twelve slots routed from every source, the sources moving.
inline Sound twelveMatrixSlots()
{
    return {
        "Twelve matrix slots", [](TalvaneVeskAudioProcessor& p)
        {
            restoreDefaults(p);
            constexpr const char* targets[] = {"mainBrightness",  "mainTension",  "gestureEdge",
                                               "subWeight",       "gestureGrain", "gestureDamping",
                                               "filter1Cutoff",   "mainSpread",   "gestureScrape",
                                               "gestureBodySend", "gestureWidth", "reverbAmount"};
            for (int slot = 1; slot <= matrixSlotCount; ++slot)
            {
                const auto prefix = "matrix" + juce::String(slot);
                setPlain(p, prefix + "Source", static_cast<float>(1 + (slot - 1) % (matrixSourceCount - 1)));
                setPlain(p, prefix + "Target", static_cast<float>(matrixTargetIndexOf(targets[slot - 1])));
                setPlain(p, prefix + "Amount", slot % 2 == 0 ? 0.6f : -0.4f);
                setPlain(p, prefix + "Enabled", 1.0f);
            }
            for (const char* id : {"lfo1Depth", "lfo2Depth", "lfo3Depth", "rnd1Depth", "rnd2Depth"})
                setPlain(p, id, 0.8f);
            setPlain(p, "lfo1Rate", 3.0f);
            setPlain(p, "lfo2Shape", 3.0f);
            setPlain(p, "lfo3Shape", 1.0f);
            setPlain(p, "lfo2Smooth", 0.0f);
            setPlain(p, "rnd1Rate", 5.0f);
            setPlain(p, "filter1Enabled", 1.0f);
        }};
}

// Both filter sections in one routing, with every modulation of the cutoff in play.
inline Sound filterPair(const juce::String& name, FilterRouting routing, FilterModel model1, FilterMode mode1,
                        FilterModel model2, FilterMode mode2)
{
    return {name, [=](TalvaneVeskAudioProcessor& p)
            {
                restoreDefaults(p);
                setPlain(p, "filter1Enabled", 1.0f);
                setPlain(p, "filter2Enabled", 1.0f);
                setPlain(p, "filterRouting", static_cast<float>(routing));
                setPlain(p, "filter1Model", static_cast<float>(model1));
                setPlain(p, "filter1Mode", static_cast<float>(mode1));
                setPlain(p, "filter1Slope", 1.0f);
                setPlain(p, "filter2Model", static_cast<float>(model2));
                setPlain(p, "filter2Mode", static_cast<float>(mode2));
                setPlain(p, "filter2Slope", 1.0f);
                setPlain(p, "filter1Cutoff", 700.0f);
                setPlain(p, "filter1Resonance", 0.8f);
                setPlain(p, "filter1Drive", 0.6f);
                setPlain(p, "filter1EnvAmount", 0.7f);
                setPlain(p, "filter2Cutoff", 2400.0f);
                setPlain(p, "filter2Resonance", 0.6f);
                setPlain(p, "filter2Drive", 0.4f);
                setPlain(p, "filter2EnvAmount", -0.4f);
                setPlain(p, "filterLowFocus", 0.5f);
                setPlain(p, "filterStereo", 0.8f);
                setPlain(p, "filterMotion", 0.7f);
                setPlain(p, "gestureMotion", 0.6f);
                setPlain(p, "filterFormantShift", 0.3f);
                setPlain(p, "filterHarmonicTracking", 0.4f);
                setPlain(p, "filterAirDamping", 0.5f);
            }};
}

// The voice's rarer paths: the growl core's extras, grain, noise, swell, tremolo and a wide image.
inline Sound growlCoreTexture()
{
    return {"Growl core texture", [](TalvaneVeskAudioProcessor& p)
            {
                restoreDefaults(p);
                setPlain(p, "mainVeskCore", static_cast<float>(VeskCore::growlCore));
                setPlain(p, "mainGesture", 0.8f);
                setPlain(p, "mainField", 0.7f);
                setPlain(p, "gestureGrain", 0.6f);
                setPlain(p, "edgeNoise", 0.5f);
                setPlain(p, "gestureSwellDepth", 0.6f);
                setPlain(p, "gestureTremoloDepth", 0.7f);
                setPlain(p, "subMotion", 0.5f);
                setPlain(p, "gestureHumanize", 0.6f);
                setPlain(p, "gestureContactPosition", 0.8f);
                setPlain(p, "envGestureAmount", 0.8f);
                setPlain(p, "envBodyAmount", 0.6f);
                setPlain(p, "envSpectralAmount", 0.7f);
                setPlain(p, "envAmpCurve", 0.2f);
                setPlain(p, "gestureWidth", 0.9f);
            }};
}

// The sounds beyond the factory library that exercise the paths no factory preset reaches.
inline std::vector<Sound> extraSounds()
{
    return {
        everyEffect("Every effect", DelayType::stereo, ReverbType::hall, PerformanceMode::optimal),
        everyEffect("Every effect, tape and cloud", DelayType::tape, ReverbType::cloud,
                    PerformanceMode::full),
        everyEffect("Every effect, ping pong and plate", DelayType::pingPong, ReverbType::plate,
                    PerformanceMode::optimal),
        everyEffect("Every effect, dub and cathedral, CPU saver", DelayType::dub, ReverbType::cathedral,
                    PerformanceMode::cpuSaver),
        everyEffect("Every effect, diffuse and room, ultra saver", DelayType::diffuse, ReverbType::room,
                    PerformanceMode::ultraSaver),
        everyEffect("Every effect, cloud and chamber", DelayType::cloud, ReverbType::chamber,
                    PerformanceMode::full),
        twelveMatrixSlots(),
        filterPair("Parallel filters", FilterRouting::parallel, FilterModel::ripple, FilterMode::bandPass,
                   FilterModel::ladder, FilterMode::highPass),
        filterPair("Split filters", FilterRouting::split, FilterModel::ladder, FilterMode::notch,
                   FilterModel::silk, FilterMode::lowPass),
        growlCoreTexture(),
    };
}

// Renders the sound from a fresh instance at the given rate: a note held, then released.
inline juce::AudioBuffer<float> render(const Sound& sound, double sampleRate, const Settings& settings)
{
    auto processor = std::make_unique<TalvaneVeskAudioProcessor>();
    sound.apply(*processor);
    processor->setRateAndBufferSizeDetails(sampleRate, settings.blockSize);
    processor->prepareToPlay(sampleRate, settings.blockSize);

    const auto noteOn = static_cast<long long>(settings.noteOnSample);
    const auto noteOff = noteOn + static_cast<long long>(std::llround(settings.heldSeconds * sampleRate));
    const auto total = noteOff + static_cast<long long>(std::llround(settings.releaseSeconds * sampleRate));
    const int numBlocks = static_cast<int>((total + settings.blockSize - 1) / settings.blockSize);

    juce::AudioBuffer<float> output(2, numBlocks * settings.blockSize);
    juce::AudioBuffer<float> block(2, settings.blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        const long long start = static_cast<long long>(b) * settings.blockSize;
        midi.clear();
        if (noteOn >= start && noteOn < start + settings.blockSize)
            midi.addEvent(juce::MidiMessage::noteOn(1, settings.note, settings.velocity),
                          static_cast<int>(noteOn - start));
        if (noteOff >= start && noteOff < start + settings.blockSize)
            midi.addEvent(juce::MidiMessage::noteOff(1, settings.note), static_cast<int>(noteOff - start));
        block.clear();
        processor->processBlock(block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom(c, b * settings.blockSize, block, c, 0, settings.blockSize);
    }
    output.setSize(2, static_cast<int>(total), true);
    return output;
}

// What the stored figures keep of one channel of a render: a sample every 12.5 ms, and the peak
// magnitude of every 50 ms, which no sample in between can move by more than the tolerance
// either.
struct ChannelFigures
{
    std::vector<float> samples;
    std::vector<float> peaks;
};

constexpr double sampleSpacingSeconds = 0.0125;
constexpr double peakSegmentSeconds = 0.05;

inline ChannelFigures figuresOf(const juce::AudioBuffer<float>& render, int channel, double sampleRate)
{
    ChannelFigures figures;
    const float* x = render.getReadPointer(channel);
    const int length = render.getNumSamples();

    for (int k = 0;; ++k)
    {
        const auto i = static_cast<int>(std::floor(k * sampleSpacingSeconds * sampleRate));
        if (i >= length)
            break;
        figures.samples.push_back(x[i]);
    }
    for (int k = 0;; ++k)
    {
        const auto begin = static_cast<int>(std::floor(k * peakSegmentSeconds * sampleRate));
        if (begin >= length)
            break;
        const int end =
            std::min(length, static_cast<int>(std::floor((k + 1) * peakSegmentSeconds * sampleRate)));
        float peak = 0.0f;
        for (int i = begin; i < end; ++i)
            peak = std::max(peak, std::abs(x[i]));
        figures.peaks.push_back(peak);
    }
    return figures;
}

// The largest difference between two sets of figures (or infinity when their lengths differ).
inline float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const float difference = std::abs(a[i] - b[i]);
        if (!(difference <= largest))
            largest = std::isnan(difference) ? std::numeric_limits<float>::infinity() : difference;
    }
    return largest;
}

// The stored figures: one line per sound, rate, channel and kind, tab-separated:
// name, rate, channel, "samples" or "peaks", then the values separated by spaces.
struct StoredFigures
{
    juce::String sound;
    double sampleRate = 0.0;
    int channel = 0;
    juce::String kind;
    std::vector<float> values;
};

inline juce::String formatLine(const juce::String& sound, double sampleRate, int channel,
                               const juce::String& kind, const std::vector<float>& values)
{
    juce::String line;
    line << sound << "\t" << juce::String(static_cast<int>(sampleRate)) << "\t" << channel << "\t" << kind
         << "\t";
    for (size_t i = 0; i < values.size(); ++i)
    {
        char text[32];
        std::snprintf(text, sizeof(text), i == 0 ? "%.6f" : " %.6f", static_cast<double>(values[i]));
        line << text;
    }
    return line << "\n";
}

inline std::vector<StoredFigures> parseStoredFigures(const juce::String& text)
{
    std::vector<StoredFigures> result;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        if (line.trim().isEmpty() || line.startsWith("#"))
            continue;
        const auto fields = juce::StringArray::fromTokens(line, "\t", "");
        if (fields.size() != 5)
            continue;
        StoredFigures figures;
        figures.sound = fields[0];
        figures.sampleRate = fields[1].getDoubleValue();
        figures.channel = fields[2].getIntValue();
        figures.kind = fields[3];
        for (const auto& value : juce::StringArray::fromTokens(fields[4], " ", ""))
            figures.values.push_back(value.getFloatValue());
        result.push_back(std::move(figures));
    }
    return result;
}

// The handful of sounds whose figures are stored with the tests: five factory presets from five
// banks (plain, growling, resonant, with dimension and reverb, moving through two filters), and
// the sounds that reach every effect, the matrix and the filter routings.
inline std::vector<Sound> storedSounds(const TalvaneVeskAudioProcessor& processor)
{
    std::vector<Sound> sounds;
    for (const char* name : {"Velvet Root", "Growl Rift", "Reso Fang", "Cinematic Vesk", "Mystic Low Motion"})
        for (int i = 0; i < factoryPresetCount; ++i)
            if (processor.getPresetData(i).name == name)
                sounds.push_back(factorySound(processor, i));
    for (auto& sound : extraSounds())
        if (sound.name == "Every effect, tape and cloud" || sound.name == "Twelve matrix slots" ||
            sound.name == "Parallel filters")
            sounds.push_back(std::move(sound));
    return sounds;
}
} // namespace referencerenders
