#pragma once

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

// A picture that seldom changes, painted once into an image and then drawn from it: panel frames,
// captions, backgrounds under an animated layer, a graph's curve under its live markers. The image
// is kept in physical pixels, so it lands on the screen's own pixel grid; it is painted again when
// the area, the scale or the sub-pixel position changes, or after invalidate().
class CachedLayer
{
public:
    void invalidate() { valid = false; }

    // Draws the layer of `area` (in the graphics' coordinates), painting it first with
    // `paintLayer(graphics)` when needed; the painter works in the same coordinates as `g`. For a
    // component whose origin falls on whole screen pixels (a window).
    template <typename Painter> void draw(juce::Graphics& g, juce::Rectangle<int> area, Painter&& paintLayer)
    {
        drawAt(g, area, {}, std::forward<Painter>(paintLayer));
    }

    // The same for a component of `owner`'s that may sit between screen pixels (a page or control
    // under the editor's scaling): the image is painted at the sub-pixel position the area is shown
    // at, so drawing it back puts each of its pixels on a whole screen pixel and the picture is the
    // one painting directly would give.
    template <typename Painter>
    void draw(juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
              Painter&& paintLayer)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        drawAt(g, area, subPixelPhase(owner, area, scale), std::forward<Painter>(paintLayer));
    }

private:
    template <typename Painter>
    void drawAt(juce::Graphics& g, juce::Rectangle<int> area, juce::Point<float> phase, Painter&& paintLayer)
    {
        if (area.isEmpty())
            return;
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (!valid || area != imageArea || scale != imageScale || phase != imagePhase)
        {
            imageArea = area;
            imageScale = scale;
            imagePhase = phase;
            // One more pixel each way when the picture does not start on a whole pixel.
            const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer();
            const int extra = phase.isOrigin() ? 0 : 1;
            image = juce::Image(juce::Image::ARGB, juce::jmax(1, pixels.getWidth() + extra),
                                juce::jmax(1, pixels.getHeight() + extra), true);
            juce::Graphics layer(image);
            layer.addTransform(juce::AffineTransform::translation(static_cast<float>(-area.getX()),
                                                                  static_cast<float>(-area.getY()))
                                   .scaled(scale)
                                   .translated(phase));
            paintLayer(layer);
            valid = true;
        }
        g.drawImageTransformed(
            image, juce::AffineTransform::translation(-phase)
                       .scaled(1.0f / scale)
                       .translated(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
    }

    // Where, within a screen pixel, the area's corner falls: its position in the owner's window
    // (through every transform on the way) at the window's pixel scale.
    static juce::Point<float> subPixelPhase(const juce::Component& owner, juce::Rectangle<int> area,
                                            float scale)
    {
        const auto* window = owner.getTopLevelComponent();
        const auto corner = window->getLocalPoint(&owner, area.getPosition().toFloat());
        const auto nextAcross =
            window->getLocalPoint(&owner, area.getPosition().toFloat() + juce::Point<float>(1.0f, 0.0f));
        const float ownerScale = corner.getDistanceFrom(nextAcross);
        const auto onScreen = corner * (ownerScale > 0.0f ? scale / ownerScale : scale);
        return {onScreen.x - std::floor(onScreen.x), onScreen.y - std::floor(onScreen.y)};
    }

    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
    juce::Point<float> imagePhase;
    bool valid = false;
};
