#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel grids of the pages split a length the same way: a first part, a gap, and the rest,
// each taking at most what is left and none going below 0.
struct SpanSplit
{
    int first = 0;
    int gap = 0;
    int rest = 0;
};

inline SpanSplit splitSpan(int total, int wantedFirst, int wantedGap)
{
    SpanSplit split;
    split.first = juce::jlimit(0, juce::jmax(0, total), wantedFirst);
    split.gap = juce::jlimit(0, total - split.first, wantedGap);
    split.rest = juce::jmax(0, total - split.first - split.gap);
    return split;
}

struct PanelGrid
{
    juce::Rectangle<int> topLeft, topRight, bottomLeft, bottomRight;
};

// Bounds inset by 18, then two rows and two columns: each first part (length - gap) / 2.
inline PanelGrid twoByTwoGrid(juce::Rectangle<int> bounds, int gap)
{
    const int x = bounds.getX() + 18, y = bounds.getY() + 18;
    const int width = juce::jmax(0, bounds.getWidth() - 36), height = juce::jmax(0, bounds.getHeight() - 36);
    const auto columns = splitSpan(width, (width - gap) / 2, gap);
    const auto rows = splitSpan(height, (height - gap) / 2, gap);
    const int rightX = x + columns.first + columns.gap, bottomY = y + rows.first + rows.gap;
    return {{x, y, columns.first, rows.first},
            {rightX, y, columns.rest, rows.first},
            {x, bottomY, columns.first, rows.rest},
            {rightX, bottomY, columns.rest, rows.rest}};
}
