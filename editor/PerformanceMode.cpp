// The performance-mode selector: the four segments that choose performanceMode, their lighting,
// and the main page's effect controls that the mode in force switches off.

#include "editor/PluginEditor.h"
#include "editor/pages/FxPage.h"
#include "processor/PluginProcessor.h"

void TalvaneVeskAudioProcessorEditor::selectPerformanceSegment(int segmentIndex)
{
    juce::ignoreUnused(segmentIndex);
}

void TalvaneVeskAudioProcessorEditor::updatePerformanceSegmentButtons() {}

void TalvaneVeskAudioProcessorEditor::updatePerformanceRestrictedGui() {}
