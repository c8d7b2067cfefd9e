#pragma once

#include "editor/pages/EngineDisplayMaths.h"

// Paints the engine display of one Engine page panel: its frame, its content, clipped to the display,
// the activity strip and the caption. Paints nothing when the panel has no room for a display.
namespace enginedisplay
{
void paintDisplay(juce::Graphics& g, Panel panel, juce::Rectangle<int> panelBounds, const KnobValues& values,
                  Moment moment);
} // namespace enginedisplay
