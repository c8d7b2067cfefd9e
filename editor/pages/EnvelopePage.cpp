#include "editor/pages/EnvelopePage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::EnvelopePage::EnvelopePage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(24);
}

TalvaneVeskAudioProcessorEditor::EnvelopePage::~EnvelopePage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::paint(juce::Graphics& g)
{
    drawModule(g, ampEnvBounds, "AMP ENV", "final bass level, curve and velocity response",
               juce::Colour(220, 226, 240));
    drawModule(g, punchEnvBounds, "PUNCH ENV", "transient hit, low-end snap and bass articulation",
               juce::Colour(164, 82, 104));
    drawModule(g, bodyEnvBounds, "BODY ENV", "bass body, weight bloom and low resonance movement",
               juce::Colour(174, 190, 220));
    drawModule(g, growlEnvBounds, "GROWL ENV", "growl, bite, harmonic edge and dark upper movement",
               juce::Colour(202, 212, 234));
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    ampEnvBounds = grid.topLeft;
    punchEnvBounds = grid.topRight;
    bodyEnvBounds = grid.bottomLeft;
    growlEnvBounds = grid.bottomRight;
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                               const juce::String& title,
                                                               const juce::String& subtitle,
                                                               juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::envPanelStyle());
}
