#include "editor/CachedLayer.h"

#include <gtest/gtest.h>

namespace
{
// Translucent, gradient-filled and anti-aliased, as the pages' panels are.
void paintPanels(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    juce::ColourGradient gradient(juce::Colour(164, 82, 104).withAlpha(0.1f), 10.0f, 10.0f,
                                  juce::Colour(10, 13, 19).withAlpha(0.94f), 190.0f, 110.0f, false);
    gradient.addColour(0.42, juce::Colour(14, 17, 25).withAlpha(0.9f));
    g.setGradientFill(gradient);
    g.fillRoundedRectangle(10.5f, 10.5f, 180.0f, 100.0f, 12.0f);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.drawRoundedRectangle(12.5f, 12.5f, 176.0f, 96.0f, 10.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.66f));
    g.setFont(11.6f);
    g.drawFittedText("LFO 1", 22, 12, 60, 24, juce::Justification::centredLeft, 1);
}

juce::Image backgroundImage(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(20, 24, 30));
    return image;
}

int largestChannelDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            for (const auto& [u, v] :
                 {std::pair{p.getRed(), q.getRed()}, std::pair{p.getGreen(), q.getGreen()},
                  std::pair{p.getBlue(), q.getBlue()}, std::pair{p.getAlpha(), q.getAlpha()}})
                largest = std::max(largest, std::abs(static_cast<int>(u) - static_cast<int>(v)));
        }
    return largest;
}
} // namespace

TEST(CachedLayer, DrawsWhatItCachesAtEachPixelScale)
{
    // The whole picture, and a part of it away from the origin (on whole pixels at every scale).
    for (const auto area : {juce::Rectangle<int>(0, 0, 200, 120), juce::Rectangle<int>(20, 12, 160, 96)})
        for (const float scale : {1.0f, 0.75f, 2.0f})
        {
            const int width = juce::roundToInt(200.0f * scale), height = juce::roundToInt(120.0f * scale);
            auto direct = backgroundImage(width, height);
            {
                juce::Graphics g(direct);
                g.addTransform(juce::AffineTransform::scale(scale));
                g.reduceClipRegion(area);
                paintPanels(g);
            }

            CachedLayer cache;
            auto cached = backgroundImage(width, height);
            {
                juce::Graphics g(cached);
                g.addTransform(juce::AffineTransform::scale(scale));
                cache.draw(g, area, paintPanels);
            }
            // Only the rounding of compositing twice instead of once: a step or two of 255.
            EXPECT_LE(largestChannelDifference(direct, cached), 2)
                << area.toString() << " at scale " << scale;
        }
}

TEST(CachedLayer, PaintsAgainOnlyWhenInvalidatedOrTheScaleOrSizeChanges)
{
    CachedLayer cache;
    int paints = 0;
    const auto painter = [&paints](juce::Graphics&) { ++paints; };
    juce::Image image(juce::Image::ARGB, 400, 240, true);
    const auto drawAt = [&](float scale, juce::Rectangle<int> bounds)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        cache.draw(g, bounds, painter);
    };

    const juce::Rectangle<int> bounds(0, 0, 200, 120);
    drawAt(1.0f, bounds);
    drawAt(1.0f, bounds);
    EXPECT_EQ(paints, 1);
    drawAt(2.0f, bounds);
    EXPECT_EQ(paints, 2);
    drawAt(2.0f, bounds.withWidth(150));
    EXPECT_EQ(paints, 3);
    cache.invalidate();
    drawAt(2.0f, bounds.withWidth(150));
    EXPECT_EQ(paints, 4);
    drawAt(2.0f, bounds.withWidth(150));
    EXPECT_EQ(paints, 4);
}
