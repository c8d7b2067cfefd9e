/*
 * Implements the synth's audio processor around a parameter tree and three engines: voice,
 * modulation and effects. The constructor loads the first factory preset and then clears any
 * host-report marks. prepareToPlay and resetSoundState bring the engines and local state back to a
 * known point. Parameter reads add the per-target modulationOffsets in the 0..1 range. Parameter
 * writes tell the host and mark announcements made off the message thread for PendingHostReports.
 * The editor reads LFO, envelope, activity and LED values through relaxed atomics, so it never
 * blocks the audio thread.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Offsets this small leave a value as it is instead of sending it through its range and back.
constexpr float negligibleModulationOffset = 1e-7f;

// Hosts treat some impossible rates and sizes as "not yet known"; these stand in for them.
constexpr double minimumValidSampleRate = 1000.0;
// Used whenever the host reports a rate of 1000 Hz or below: 0 becomes 44100 and 48000 is kept.
constexpr double fallbackSampleRate = 44100.0;

// The matrix target of each parameter by host index (0: not a target), so a modulated read on the
// audio thread needs no text comparison.
constexpr auto matrixTargetOfParameter = []
{
    // Entries stay 0, meaning not a target, for any index past the end of parameterSpecs.
    std::array<int, parameterCount> targets{};
    for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
        targets[index] = matrixTargetIndexOf(parameterSpecs[index].id);
    return targets;
}();

// Guarantees that the voice engine's telemetry fits in the processor's slots, so the std::copy in
// getEnvelopeTelemetrySnapshot cannot write past the end.
static_assert(std::tuple_size_v<TalvaneEngine::EnvelopeTelemetrySnapshot> <=
              TalvaneVeskAudioProcessor::envelopeTelemetrySlotCount);

// Each element is stored on its own with relaxed ordering. A concurrent loadAll may therefore see
// some new and some old elements; the array is not published as one unit.
template <typename Value, std::size_t Size>
void storeAll(std::array<std::atomic<Value>, Size>& destination,
              const std::array<Value, Size>& source) noexcept
{
    for (std::size_t i = 0; i < Size; ++i)
        destination[i].store(source[i], std::memory_order_relaxed);
}

template <typename Value, std::size_t Size>
std::array<Value, Size> loadAll(const std::array<std::atomic<Value>, Size>& source) noexcept
{
    std::array<Value, Size> values{};
    for (std::size_t i = 0; i < Size; ++i)
        values[i] = source[i].load(std::memory_order_relaxed);
    return values;
}

// The offset is applied in normalised space and clamped, then mapped back. For example, on a
// linear 0..100 range, raw 50 with offset 0.7 gives 0.5+0.7=1.2, clamped to 1, which returns 100.
float modulate(const juce::RangedAudioParameter& parameter, float raw, float offset) noexcept
{
    const auto normalised = std::clamp(parameter.convertTo0to1(raw) + offset, 0.0f, 1.0f);
    return parameter.convertFrom0to1(normalised);
}
} // namespace

void TalvaneVeskAudioProcessor::PublishedLfoPhaseSnapshot::store(const LfoPhaseSnapshot& snapshot) noexcept
{
    storeAll(lfoPhase, snapshot.lfoPhase);
    storeAll(randomValue, snapshot.randomValue);
}

TalvaneVeskAudioProcessor::LfoPhaseSnapshot
TalvaneVeskAudioProcessor::PublishedLfoPhaseSnapshot::load() const noexcept
{
    return {loadAll(lfoPhase), loadAll(randomValue)};
}

void TalvaneVeskAudioProcessor::PublishedMotionEnvelopeSnapshot::store(
    const MotionEnvelopeSnapshot& snapshot) noexcept
{
    storeAll(value, snapshot.value);
    storeAll(stage, snapshot.stage);
    storeAll(progress, snapshot.progress);
}

TalvaneVeskAudioProcessor::MotionEnvelopeSnapshot
TalvaneVeskAudioProcessor::PublishedMotionEnvelopeSnapshot::load() const noexcept
{
    return {loadAll(value), loadAll(stage), loadAll(progress)};
}

// Loading the preset may announce parameters from a non-message thread and mark them. forgetAll
// must come after it, because no host was listening yet.
TalvaneVeskAudioProcessor::TalvaneVeskAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , apvts(*this, nullptr, "TalvaneVeskParameters", createParameterLayout())
    , parameterValues(apvts)
{
    initialiseFactoryPresets();
    if (!factoryPresets.isEmpty())
        loadFactoryPreset(0);
    // Made on a host's thread, but no host listens yet.
    pendingHostReports.forgetAll();
}

const juce::String TalvaneVeskAudioProcessor::getName() const
{
    return "Talvane Vesk";
}

void TalvaneVeskAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    // Only the processor's own copies fall back; the engines below still receive the unadjusted
    // host values.
    currentSampleRate = sampleRate > minimumValidSampleRate ? sampleRate : fallbackSampleRate;
    currentBlockSize = samplesPerBlock > 0 ? samplesPerBlock : 1;
    const auto channels = std::max(1, getTotalNumOutputChannels());

    // Keeps an allocation that is already large enough, so a re-prepare with the same sizes
    // allocates nothing.
    dryBuffer.setSize(channels, currentBlockSize, false, false, true);
    // Drops the dry copy and the low-end filter states so the next block does not blend in audio
    // from before the prepare.
    clearLowEndRestore();

    // The engines get the host's values unchanged and apply their own limits.
    voiceEngine.prepare(sampleRate, samplesPerBlock, getTotalNumOutputChannels());
    modulationEngine.prepare(sampleRate);
    fxEngine.prepare(sampleRate, samplesPerBlock);

    // Passing true here also zeroes the mod wheel, unlike a reset that keeps it.
    clearModulationState();
    resetMidiPerformanceSources(true);
}

void TalvaneVeskAudioProcessor::releaseResources()
{
    // Resets everything, including the mod wheel position.
    resetSoundState(true);
}

void TalvaneVeskAudioProcessor::resetSoundState(bool clearModWheel)
{
    voiceEngine.reset();
    modulationEngine.reset();
    fxEngine.reset();
    clearLowEndRestore();
    clearModulationState();
    resetMidiPerformanceSources(clearModWheel);
}

void TalvaneVeskAudioProcessor::clearLowEndRestore() noexcept
{
    dryBuffer.clear();
    dryLowState = 0.0f;
    wetLowStateLeft = 0.0f;
    wetLowStateRight = 0.0f;
}

// With every offset at zero, both readModulatedParameter overloads return the raw value unchanged.
void TalvaneVeskAudioProcessor::clearModulationState() noexcept
{
    modulationOffsets.fill(0.0f);
    for (auto& amount : modulationLedAmounts)
        amount.store(0.0f, std::memory_order_relaxed);
    lfoPhaseSnapshot.store({});
    motionEnvelopeSnapshot.store({});
}

void TalvaneVeskAudioProcessor::resetMidiPerformanceSources(bool clearModWheel)
{
    heldNoteCounts.fill(0);
    polyPressure.fill(0.0f);
    totalHeldNotes = 0;
    sustainPedalDown = false;
    channelPressure = 0.0f;
    aftertouch = 0.0f;
    if (clearModWheel)
        modWheel = 0.0f;
}

// A fixed 100-second tail is reported regardless of the current settings.
double TalvaneVeskAudioProcessor::getTailLengthSeconds() const
{
    return 100.0;
}

bool TalvaneVeskAudioProcessor::acceptsMidi() const
{
    return true;
}

bool TalvaneVeskAudioProcessor::producesMidi() const
{
    return false;
}

bool TalvaneVeskAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TalvaneVeskAudioProcessor::createEditor()
{
    return new TalvaneVeskAudioProcessorEditor(*this);
}

bool TalvaneVeskAudioProcessor::hasEditor() const
{
    return true;
}

int TalvaneVeskAudioProcessor::getNumPrograms()
{
    // Hosts expect at least one program, even before there are presets to list.
    return std::max(1, factoryPresets.size());
}

int TalvaneVeskAudioProcessor::getCurrentProgram()
{
    // A negative index reports program 0. A stale index is clamped to the last program, so index 5
    // with three presets reports 2.
    if (currentFactoryIndex < 0)
        return 0;
    return std::min(currentFactoryIndex, getNumPrograms() - 1);
}

const juce::String TalvaneVeskAudioProcessor::getProgramName(int index)
{
    // Indices outside the preset list, including the single placeholder program when there are no
    // presets, get an empty name.
    if (juce::isPositiveAndBelow(index, factoryPresets.size()))
        return factoryPresets.getReference(index).name;
    return {};
}

// Renaming is ignored, so factory preset names never change.
void TalvaneVeskAudioProcessor::changeProgramName(int, const juce::String&) {}

bool TalvaneVeskAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto mainOutput = layouts.getMainOutputChannelSet();
    return mainOutput == juce::AudioChannelSet::mono() || mainOutput == juce::AudioChannelSet::stereo();
}

// A relaxed atomic read of the tree's raw value; an unknown ID returns the fallback.
float TalvaneVeskAudioProcessor::readParameter(juce::StringRef parameterID, float fallback) const
{
    if (const auto* value = apvts.getRawParameterValue(parameterID))
        return value->load(std::memory_order_relaxed);
    return fallback;
}

// Looks the target up by text on each call. The index overload below uses the precomputed table
// instead.
float TalvaneVeskAudioProcessor::readModulatedParameter(juce::StringRef parameterID, float fallback) const
{
    const auto raw = readParameter(parameterID, fallback);
    const auto target = findMatrixTargetIndex(parameterID);
    if (target == 0)
        return raw;

    // Offsets are indexed by matrix target, not by parameter.
    const auto offset = modulationOffsets[static_cast<std::size_t>(target)];
    if (std::abs(offset) <= negligibleModulationOffset)
        return raw;

    if (const auto* parameter = apvts.getParameter(parameterID))
        return modulate(*parameter, raw, offset);
    return raw;
}

// Precondition: parameterIndex is in 0..parameterCount-1, because it indexes the table and
// parameterValues directly.
float TalvaneVeskAudioProcessor::readModulatedParameter(int parameterIndex) const noexcept
{
    const auto raw = parameterValues.raw(parameterIndex);
    const auto target = matrixTargetOfParameter[static_cast<std::size_t>(parameterIndex)];
    if (target == 0)
        return raw;

    const auto offset = modulationOffsets[static_cast<std::size_t>(target)];
    if (std::abs(offset) <= negligibleModulationOffset)
        return raw;
    return modulate(parameterValues.parameter(parameterIndex), raw, offset);
}

void TalvaneVeskAudioProcessor::writeParameter(juce::StringRef parameterID, float value)
{
    // The range's clamping lets a NaN through, and a NaN parameter would reach the engines and the
    // host; such a value (from a damaged preset file, say) leaves the parameter as it is.
    if (!std::isfinite(value))
        return;

    if (auto* parameter = apvts.getParameter(parameterID))
    {
        // Wrapping the single change in a gesture lets the host record it as one complete edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
        parameter->endChangeGesture();
        // A call made before any MessageManager exists is also treated as off the message thread
        // and gets marked.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            pendingHostReports.noteAnnouncedOffMessageThread(parameter->getParameterIndex());
    }
}

TalvaneVeskAudioProcessor::EnvelopeTelemetrySnapshot
TalvaneVeskAudioProcessor::getEnvelopeTelemetrySnapshot() const
{
    // Slots the voice engine does not fill stay empty (note -1, everything else off or 0).
    EnvelopeTelemetrySnapshot snapshot{};
    const auto voices = voiceEngine.getEnvelopeTelemetrySnapshot();
    // Copies only as many slots as the voice engine provides; the static_assert above keeps that
    // within range.
    std::copy(voices.begin(), voices.end(), snapshot.begin());
    return snapshot;
}

TalvaneVeskAudioProcessor::LfoPhaseSnapshot TalvaneVeskAudioProcessor::getLfoPhaseSnapshot() const
{
    return lfoPhaseSnapshot.load();
}

TalvaneVeskAudioProcessor::MotionEnvelopeSnapshot TalvaneVeskAudioProcessor::getMotionEnvelopeSnapshot() const
{
    return motionEnvelopeSnapshot.load();
}

float TalvaneVeskAudioProcessor::getGuiOutputActivity() const
{
    return guiOutputActivity.load(std::memory_order_relaxed);
}

// Parameters without a matrix target always show an LED amount of 0.
float TalvaneVeskAudioProcessor::getModulationLedAmountForParameter(juce::StringRef parameterID) const
{
    const auto target = findMatrixTargetIndex(parameterID);
    if (target == 0)
        return 0.0f;
    return modulationLedAmounts[static_cast<std::size_t>(target)].load(std::memory_order_relaxed);
}

void TalvaneVeskAudioProcessor::requestPanic()
{
    // Only raises the flag, with sequentially consistent ordering; this call resets nothing
    // itself.
    resetRequested.store(true);
}

// Each call returns a new processor that the caller owns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TalvaneVeskAudioProcessor();
}
