#pragma once

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

// Where a cached picture goes: an area (in the graphics' coordinates) at a pixel scale, and where
// within a screen pixel its corner falls. The picture is kept in an image of physical pixels painted
// at that sub-pixel position, so drawing it back puts each of its pixels on a whole screen pixel.
struct LayerPlacement
{
    juce::Rectangle<int> area;
    float scale = 0.0f;
    juce::Point<float> phase;

    bool operator==(const LayerPlacement& other) const
    {
        return area == other.area && scale == other.scale && phase == other.phase;
    }
    bool operator!=(const LayerPlacement& other) const { return !(*this == other); }

    // For a component whose origin falls on whole screen pixels (a window).
    static LayerPlacement onWholePixels(juce::Graphics& g, juce::Rectangle<int> area)
    {
        return {area, g.getInternalContext().getPhysicalPixelScaleFactor(), {}};
    }

    // For a component of `owner`'s that may sit between screen pixels (a page or control under the
    // editor's scaling).
    static LayerPlacement inOwner(juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        return {area, scale, subPixelPhase(owner, area, scale)};
    }

    // An image of the area painted by `paintLayer(graphics)`, which works in the area's coordinates.
    template <typename Painter> juce::Image paint(Painter&& paintLayer) const
    {
        // One more pixel each way when the picture does not start on a whole pixel.
        const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer();
        const int extra = phase.isOrigin() ? 0 : 1;
        juce::Image image(juce::Image::ARGB, juce::jmax(1, pixels.getWidth() + extra),
                          juce::jmax(1, pixels.getHeight() + extra), true);
        juce::Graphics layer(image);
        layer.addTransform(juce::AffineTransform::translation(static_cast<float>(-area.getX()),
                                                              static_cast<float>(-area.getY()))
                               .scaled(scale)
                               .translated(phase));
        paintLayer(layer);
        return image;
    }

    // Draws an image painted for this placement back where it belongs, at full opacity (an image is
    // otherwise drawn at the opacity of the colour last set); leaves the opacity at 1.
    void draw(juce::Graphics& g, const juce::Image& image) const
    {
        g.setOpacity(1.0f);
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
};

// A picture that seldom changes, painted once into an image and then drawn from it: panel frames,
// captions, backgrounds under an animated layer, a graph's curve under its live markers. It is
// painted again when its placement (area, scale or sub-pixel position) changes, or after
// invalidate().
class CachedLayer
{
public:
    void invalidate() { valid = false; }

    // Off, every draw paints the layer straight into the graphics: the picture a cached one must match.
    void setCaching(bool shouldCache)
    {
        caching = shouldCache;
        image = {};
        valid = false;
    }

    // Draws the layer of `area` (in the graphics' coordinates), painting it first with
    // `paintLayer(graphics)` when needed; the painter works in the same coordinates as `g`. Only for
    // a component whose origin falls on whole screen pixels (the window itself): anything under the
    // editor's scaling takes the form below, or its picture is resampled and looks soft.
    template <typename Painter> void draw(juce::Graphics& g, juce::Rectangle<int> area, Painter&& paintLayer)
    {
        drawAt(g, LayerPlacement::onWholePixels(g, area), std::forward<Painter>(paintLayer));
    }

    // The same for a component of `owner`'s that may sit between screen pixels (a page or control
    // under the editor's scaling): the picture is the one painting directly would give.
    template <typename Painter>
    void draw(juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
              Painter&& paintLayer)
    {
        drawAt(g, LayerPlacement::inOwner(g, owner, area), std::forward<Painter>(paintLayer));
    }

private:
    template <typename Painter>
    void drawAt(juce::Graphics& g, const LayerPlacement& placement, Painter&& paintLayer)
    {
        if (placement.area.isEmpty())
            return;
        if (!caching)
        {
            const juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(placement.area);
            paintLayer(g);
            return;
        }
        if (!valid || placement != imagePlacement)
        {
            imagePlacement = placement;
            image = placement.paint(paintLayer);
            valid = true;
        }
        placement.draw(g, image);
    }

    juce::Image image;
    LayerPlacement imagePlacement;
    bool valid = false;
    bool caching = true;
};

// A picture that follows one weight w in 0..1 along a straight line: every colour in it, and its
// alpha, is an affine function of w (fills whose alphas grow with w, under fills that do not change).
// It is painted once at each end, w = 0 and w = 1, and drawn as the two images mixed pixel by pixel,
// which differs from painting it at w by the rounding alone. The ends are painted again when the
// placement changes or after invalidate().
class TweenedLayer
{
public:
    void invalidate() { valid = false; }

    // `paintLayer(graphics, w)` paints the picture at w, in the same coordinates as `g`; the area
    // belongs to `owner`, which may sit between screen pixels.
    template <typename Painter>
    void draw(juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area, float weight,
              Painter&& paintLayer)
    {
        if (area.isEmpty())
            return;
        const auto placement = LayerPlacement::inOwner(g, owner, area);
        if (!valid || placement != imagePlacement)
        {
            imagePlacement = placement;
            low = placement.paint([&paintLayer](juce::Graphics& layer) { paintLayer(layer, 0.0f); });
            high = placement.paint([&paintLayer](juce::Graphics& layer) { paintLayer(layer, 1.0f); });
            mixed = juce::Image(juce::Image::ARGB, low.getWidth(), low.getHeight(), false);
            mixedSteps = -1;
            valid = true;
        }
        const int steps = juce::roundToInt(juce::jlimit(0.0f, 1.0f, weight) * 256.0f);
        if (steps != mixedSteps)
        {
            mix(steps);
            mixedSteps = steps;
        }
        placement.draw(g, mixed);
    }

private:
    // Premultiplied channels mixed alike stay premultiplied: a colour never exceeds its alpha.
    void mix(int steps)
    {
        const juce::Image::BitmapData from(low, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to(high, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData into(mixed, juce::Image::BitmapData::writeOnly);
        const int bytes = mixed.getWidth() * into.pixelStride;
        const int keep = 256 - steps;
        for (int y = 0; y < mixed.getHeight(); ++y)
        {
            const juce::uint8* a = from.getLinePointer(y);
            const juce::uint8* b = to.getLinePointer(y);
            juce::uint8* out = into.getLinePointer(y);
            for (int i = 0; i < bytes; ++i)
                out[i] = static_cast<juce::uint8>((a[i] * keep + b[i] * steps + 128) >> 8);
        }
    }

    juce::Image low, high, mixed;
    LayerPlacement imagePlacement;
    int mixedSteps = -1;
    bool valid = false;
};
