#include "editor/pages/EnvPage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::EnvPage::EnvPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(20);
}

TalvaneVeskAudioProcessorEditor::EnvPage::~EnvPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::EnvPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, sectionBounds, "SECTION STRUCTURE",
               "Register balance, section scale and octave distribution", juce::Colour(224, 228, 240));
    drawModule(g, playerBounds, "PLAYER VARIATION",
               "timing, attack, tone, phase, resonance and controlled detune", juce::Colour(164, 82, 104));
    drawModule(g, seatingBounds, "STEREO SEATING", "Width, player placement, depth and near / far balance",
               juce::Colour(178, 190, 218));
    drawModule(g, cohesionBounds, "COHESION & LAYERS",
               "Foundation, resonance and air layers with collective motion", juce::Colour(188, 198, 222));
}

void TalvaneVeskAudioProcessorEditor::EnvPage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    sectionBounds = grid.topLeft;
    playerBounds = grid.topRight;
    seatingBounds = grid.bottomLeft;
    cohesionBounds = grid.bottomRight;
}

void TalvaneVeskAudioProcessorEditor::EnvPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::EnvPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                          const juce::String& title,
                                                          const juce::String& subtitle,
                                                          juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::hiddenLegacyPanelStyle());
}
