#include "editor/pages/MorphPage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::MorphPage::MorphPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(30);
}

TalvaneVeskAudioProcessorEditor::MorphPage::~MorphPage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::MorphPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, harmonicBounds, "HARMONIC ARCHITECTURE",
               "fundamental, overtone balance and spectral alignment", juce::Colour(216, 222, 236));
    drawModule(g, bodyBounds, "BODY SPECTRUM", "register weight, cavity and bass mass",
               juce::Colour(188, 198, 222));
    drawModule(g, materialBounds, "MATERIAL CHARACTER", "wood, glass, metal and crystalline surfaces",
               juce::Colour(164, 82, 104));
    drawModule(g, surfaceBounds, "SURFACE & AIR", "shimmer, breath, frost, damping and saturation",
               juce::Colour(156, 176, 210));
}

void TalvaneVeskAudioProcessorEditor::MorphPage::resized()
{
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    harmonicBounds = grid.topLeft;
    bodyBounds = grid.topRight;
    materialBounds = grid.bottomLeft;
    surfaceBounds = grid.bottomRight;
}

void TalvaneVeskAudioProcessorEditor::MorphPage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::MorphPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                            const juce::String& title,
                                                            const juce::String& subtitle,
                                                            juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::hiddenMorphPanelStyle());
}
