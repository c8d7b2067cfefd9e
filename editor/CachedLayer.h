#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture that seldom changes, painted once into an image and then drawn from it: panel frames,
// captions, backgrounds under an animated layer. The image is kept in physical pixels, so it lands
// on the screen's own pixel grid; it is painted again when the area or the scale changes or after
// invalidate().
class CachedLayer
{
public:
    void invalidate() { valid = false; }

    // Draws the layer of `area` (in the graphics' coordinates), painting it first with
    // `paintLayer(graphics)` when needed; the painter works in the same coordinates as `g`.
    template <typename Painter> void draw(juce::Graphics& g, juce::Rectangle<int> area, Painter&& paintLayer)
    {
        if (area.isEmpty())
            return;
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (!valid || area != imageArea || scale != imageScale)
        {
            imageArea = area;
            imageScale = scale;
            const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer();
            image = juce::Image(juce::Image::ARGB, juce::jmax(1, pixels.getWidth()),
                                juce::jmax(1, pixels.getHeight()), true);
            juce::Graphics layer(image);
            layer.addTransform(juce::AffineTransform::translation(static_cast<float>(-area.getX()),
                                                                  static_cast<float>(-area.getY()))
                                   .scaled(scale));
            paintLayer(layer);
            valid = true;
        }
        g.drawImageTransformed(
            image, juce::AffineTransform::scale(1.0f / scale)
                       .translated(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
    }

private:
    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
    bool valid = false;
};
