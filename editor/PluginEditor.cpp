#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::TalvaneVeskAudioProcessorEditor(TalvaneVeskAudioProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processor(p)
{
    setSize(designWidth, designHeight);
}

void TalvaneVeskAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff101218));
}
