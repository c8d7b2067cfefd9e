#pragma once

#include "editor/pages/EngineDisplayMaths.h"

// Paints the engine display of one Engine page panel, in three layers. Its body (a gradient under a
// vignette) moves only with the panel's energy and the output activity, every colour in it along a straight
// line in the activity; so does its outline, drawn over the body; the rest moves with the clock: the
// background waves, the content clipped to the display, the activity strip, and the caption over them.
// Nothing is painted where a panel has no room for a display (an empty rectangle).
namespace enginedisplay
{
// The panel's frame energy, 0..1, from its knobs' values.
float displayEnergy(Panel panel, const KnobValues& values);

void paintDisplayFrame(juce::Graphics& g, Panel panel, juce::Rectangle<float> display, float energy,
                       float activity);
void paintDisplayOutline(juce::Graphics& g, Panel panel, juce::Rectangle<float> display, float energy,
                         float activity);
void paintDisplayMotion(juce::Graphics& g, Panel panel, juce::Rectangle<float> display,
                        const KnobValues& values, Moment moment);
} // namespace enginedisplay
