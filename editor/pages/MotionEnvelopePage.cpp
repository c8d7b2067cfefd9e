#include "editor/pages/MotionEnvelopePage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::MotionEnvelopePage(
    TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(24);
}

TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::~MotionEnvelopePage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::paint(juce::Graphics& g)
{
    drawModule(g, env1Area, "MOTION ENV 1", "assignable modulation envelope", juce::Colour(172, 76, 104));
    drawModule(g, env2Area, "MOTION ENV 2", "assignable modulation envelope", juce::Colour(154, 176, 218));
    drawModule(g, env3Area, "MOTION ENV 3", "assignable modulation envelope", juce::Colour(188, 160, 220));
    drawModule(g, env4Area, "MOTION ENV 4", "assignable modulation envelope", juce::Colour(216, 222, 236));
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    env1Area = grid.topLeft;
    env2Area = grid.topRight;
    env3Area = grid.bottomLeft;
    env4Area = grid.bottomRight;
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::MotionEnvelopePage::drawModule(juce::Graphics& g,
                                                                     juce::Rectangle<int> bounds,
                                                                     const juce::String& title,
                                                                     const juce::String& subtitle,
                                                                     juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::motionEnvPanelStyle());
}
