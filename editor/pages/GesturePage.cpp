#include "editor/pages/GesturePage.h"

#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

TalvaneVeskAudioProcessorEditor::GesturePage::GesturePage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);
    startTimerHz(24);
}

TalvaneVeskAudioProcessorEditor::GesturePage::~GesturePage()
{
    stopTimer();
}

void TalvaneVeskAudioProcessorEditor::GesturePage::paint(juce::Graphics& g)
{
    drawModule(g, subCoreBounds, "SUB CORE", "mono fundamental, phase focus, sub drive and low body",
               juce::Colour(218, 224, 238));
    drawModule(g, veskOscBounds, "VESK OSC", "core wave, harmonics, growl, edge and damping",
               juce::Colour(178, 190, 218));
    drawModule(g, forceOscBounds, "FORCE OSC", "punch oscillator, grit, edge noise, pulse shape and velocity",
               juce::Colour(164, 82, 104));
    drawModule(g, punchMonoBounds, "PUNCH & MONO", "glide, low swell, pulse movement and retrigger behaviour",
               juce::Colour(204, 212, 232));
    drawModule(g, mixDriveBounds, "MIX & DRIVE", "bass mass, upper width, phase life and controlled motion",
               juce::Colour(132, 58, 82));
}

void TalvaneVeskAudioProcessorEditor::GesturePage::resized()
{
    const auto area = getLocalBounds();
    const int x0 = area.getX() + 18, y0 = area.getY() + 18;
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    const auto rows = splitSpan(height, (height - 12) / 2, 12);
    const int bottomY = y0 + rows.first + rows.gap;

    const auto top = splitSpan(width, (width - 12) / 2, 12);
    subCoreBounds = {x0, y0, top.first, rows.first};
    veskOscBounds = {x0 + top.first + top.gap, y0, top.rest, rows.first};

    const int column = (width - 24) / 3;
    const auto first = splitSpan(width, column, 12);
    const auto second = splitSpan(first.rest, column, 12);
    forceOscBounds = {x0, bottomY, first.first, rows.rest};
    punchMonoBounds = {x0 + first.first + first.gap, bottomY, second.first, rows.rest};
    mixDriveBounds = {punchMonoBounds.getRight() + second.gap, bottomY, second.rest, rows.rest};
}

void TalvaneVeskAudioProcessorEditor::GesturePage::timerCallback()
{
    if (!isShowing())
        return;
}

void TalvaneVeskAudioProcessorEditor::GesturePage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                              const juce::String& title,
                                                              const juce::String& subtitle,
                                                              juce::Colour accent) const
{
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::enginePanelStyle());
}
