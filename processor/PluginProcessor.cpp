#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

TalvaneVeskAudioProcessor::TalvaneVeskAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , apvts(*this, nullptr, "TalvaneVeskParameters", createParameterLayout())
{
}

const juce::String TalvaneVeskAudioProcessor::getName() const
{
    return "Talvane Vesk";
}

void TalvaneVeskAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate > 1000.0 ? sampleRate : 44100.0;
    currentBlockSize = samplesPerBlock > 0 ? samplesPerBlock : 1;
    voiceEngine.prepare(sampleRate, samplesPerBlock, getTotalNumOutputChannels());
    modulationEngine.prepare(sampleRate);
    fxEngine.prepare(sampleRate, samplesPerBlock);
}

void TalvaneVeskAudioProcessor::releaseResources()
{
    voiceEngine.reset();
    modulationEngine.reset();
    fxEngine.reset();
}

void TalvaneVeskAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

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
    return 1;
}

int TalvaneVeskAudioProcessor::getCurrentProgram()
{
    return 0;
}

void TalvaneVeskAudioProcessor::setCurrentProgram(int) {}

const juce::String TalvaneVeskAudioProcessor::getProgramName(int)
{
    return {};
}

void TalvaneVeskAudioProcessor::changeProgramName(int, const juce::String&) {}

void TalvaneVeskAudioProcessor::getStateInformation(juce::MemoryBlock&) {}

void TalvaneVeskAudioProcessor::setStateInformation(const void*, int) {}

bool TalvaneVeskAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto mainOutput = layouts.getMainOutputChannelSet();
    return mainOutput == juce::AudioChannelSet::mono() || mainOutput == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorValueTreeState::ParameterLayout TalvaneVeskAudioProcessor::createParameterLayout()
{
    return {};
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TalvaneVeskAudioProcessor();
}
