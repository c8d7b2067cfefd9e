#include "editor/controls/EnvelopeGraph.h"

#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::EnvelopeGraph::EnvelopeGraph(
    TalvaneVeskAudioProcessor& processorToUse, const juce::String& graphTitle, juce::Colour graphColour,
    Source graphSource, const char* attackParameterId, const char* decayParameterId,
    const char* sustainParameterId, const char* releaseParameterId)
    : processor(processorToUse)
    , title(graphTitle)
    , colour(graphColour)
    , source(graphSource)
    , attackId(attackParameterId)
    , decayId(decayParameterId)
    , sustainId(sustainParameterId)
    , releaseId(releaseParameterId)
{
}

TalvaneVeskAudioProcessorEditor::EnvelopeGraph::~EnvelopeGraph() = default;

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paint(juce::Graphics&) {}
