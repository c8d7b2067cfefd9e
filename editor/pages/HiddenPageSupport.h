#pragma once

#include "editor/controls/PageKnob.h"
#include "editor/pages/PageGrid.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// What both hidden pages share: four modules in a two-by-two grid, each with a display under its
// header and a row of six knobs below the display, and the small helpers of their displays.
namespace hiddenpage
{
using Modules = std::array<juce::Rectangle<int>, 4>; // top left, top right, bottom left, bottom right

inline Modules layOut(juce::Rectangle<int> pageBounds,
                      const std::vector<std::unique_ptr<TalvaneVeskAudioProcessorEditor::PageKnob>>& knobs)
{
    const auto grid = twoByTwoGrid(pageBounds, 12);
    const Modules modules{grid.topLeft, grid.topRight, grid.bottomLeft, grid.bottomRight};

    for (std::size_t m = 0; m < modules.size(); ++m)
    {
        const auto& module = modules[m];
        const int innerHeight = juce::jmax(0, module.getHeight() - 20);
        const int displayReserve = juce::jmin(132, innerHeight);
        const int rowY = module.getY() + 10 + displayReserve;
        const int rowWidth = juce::jmax(0, juce::jmax(0, module.getWidth() - 20) - 4);
        const int knobWidth = (rowWidth - 25) / 6;
        for (std::size_t i = 0; i < 6 && 6 * m + i < knobs.size(); ++i)
            knobs[6 * m + i]->setBounds(module.getX() + 12 + static_cast<int>(i) * (knobWidth + 5), rowY,
                                        knobWidth, innerHeight - displayReserve);
    }
    return modules;
}

// Fractional part, for the drifting dots of the displays.
inline float frac(float x)
{
    return x - std::floor(x);
}

// A colour at an alpha kept within 0..1, so no parameter value can make a display assert.
inline juce::Colour at(juce::Colour colour, float alpha)
{
    return colour.withAlpha(juce::jlimit(0.0f, 1.0f, alpha));
}

// A path through count points x(u), y(u) for u from 0 to 1 in equal steps.
template <typename PointAt> juce::Path curveThrough(int count, PointAt pointAt)
{
    juce::Path path;
    for (int k = 0; k < count; ++k)
    {
        const auto point = pointAt(static_cast<float>(k) / static_cast<float>(count - 1));
        if (k == 0)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
    }
    return path;
}
} // namespace hiddenpage
