#include "editor/CachedLayer.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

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

// A frame whose fills and outline grow more opaque with w, over a fixed vignette-like fill: what the
// Engine page's display frames are.
void paintFrameAt(juce::Graphics& g, float w)
{
    const juce::Rectangle<float> frame(14.0f, 10.0f, 170.0f, 90.0f);
    juce::ColourGradient body(juce::Colour(2, 2, 9), frame.getTopLeft(),
                              juce::Colour(178, 116, 255).withAlpha(0.62f), frame.getBottomRight(), false);
    body.addColour(0.55, juce::Colour(60, 40, 90).withAlpha(0.16f + 0.09f * w));
    body.addColour(0.88, juce::Colour(18, 5, 36).withAlpha(0.30f + 0.08f * w));
    g.setGradientFill(body);
    g.fillRoundedRectangle(frame, 11.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, frame.getCentre(),
                                           juce::Colours::black.withAlpha(0.62f), frame.getTopLeft(), true));
    g.fillRoundedRectangle(frame, 11.0f);
    g.setColour(juce::Colour(178, 116, 255).withAlpha(0.14f + 0.07f * w));
    g.drawRoundedRectangle(frame, 11.0f, 1.1f);
}

juce::Image backgroundImage(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(20, 24, 30));
    return image;
}

// Paints a panel with a gradient, an outline and a caption, through the cache or straight away.
class Panel : public juce::Component
{
public:
    explicit Panel(bool cached) : useCache(cached) {}

    void paint(juce::Graphics& g) override
    {
        if (useCache)
            layer.draw(g, *this, getLocalBounds(), [this](juce::Graphics& target) { paintPanel(target); });
        else
            paintPanel(g);
    }

    int paints = 0;

private:
    void paintPanel(juce::Graphics& g)
    {
        ++paints;
        const auto area = getLocalBounds().toFloat().reduced(6.5f);
        juce::ColourGradient body(juce::Colour(40, 90, 200).withAlpha(0.4f), area.getTopLeft(),
                                  juce::Colour(9, 12, 18).withAlpha(0.95f), area.getBottomRight(), false);
        g.setGradientFill(body);
        g.fillRoundedRectangle(area, 11.0f);
        g.setColour(juce::Colours::white.withAlpha(0.5f));
        g.drawRoundedRectangle(area.reduced(0.5f), 11.0f, 1.2f);
        g.drawFittedText("PANEL TITLE", getLocalBounds().reduced(12), juce::Justification::topLeft, 1);
    }

    bool useCache;
    CachedLayer layer;
};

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
            EXPECT_LE(editortest::largestChannelDifference(direct, cached), 2)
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

// Shown scaled and at positions between whole pixels, the cached picture is exactly the one painting
// directly gives (both onto a clear window); painted again unchanged, it is not drawn afresh.
TEST(CachedLayer, DrawsWhatPaintingDirectlyWouldAtAnyScaleAndPosition)
{
    struct Case
    {
        float scale, x, y, snapshotScale;
    };
    for (const auto& c :
         {Case{1.0f, 0.0f, 0.0f, 1.0f}, Case{0.75f, 3.0f, 39.0f, 1.0f}, Case{0.8483f, 0.0f, 22.55f, 1.0f},
          Case{1.0f, 10.3f, 7.7f, 1.25f}, Case{1.37f, 2.2f, 5.9f, 2.0f},
          // The main area of a 1000 x 654 window, and the DEPTH orb's corner in an 885 x 579 one.
          Case{0.84715f, 0.1813f, 44.052f, 1.0f}, Case{0.75f, 13.5f, 80.25f, 1.0f}})
    {
        const auto name = "cached-layer-" + juce::String(c.scale) + "-at-" + juce::String(c.x) + "-" +
                          juce::String(c.y) + "-x" + juce::String(c.snapshotScale);
        SCOPED_TRACE(name);
        Panel direct(false), cached(true);
        juce::Component directWindow, cachedWindow;
        const auto show = [&c](juce::Component& window, Panel& panel)
        {
            window.setSize(400, 300);
            panel.setBounds(0, 0, 240, 150);
            panel.setTransform(juce::AffineTransform::scale(c.scale).translated(c.x, c.y));
            window.addAndMakeVisible(panel);
            return editortest::render(window, c.snapshotScale);
        };
        editortest::expectSamePicture(show(cachedWindow, cached), show(directWindow, direct), name);

        const int paints = cached.paints;
        editortest::render(cachedWindow, c.snapshotScale);
        EXPECT_EQ(cached.paints, paints);
        directWindow.removeAllChildren();
        cachedWindow.removeAllChildren();
    }
}

TEST(TweenedLayer, MixesItsTwoEndsIntoThePictureAtEachWeight)
{
    const juce::Rectangle<int> area(13, 9, 172, 92);
    juce::Component owner;
    owner.setBounds(0, 0, 200, 120);
    TweenedLayer layer;
    int paints = 0;
    const auto painter = [&paints](juce::Graphics& g, float w)
    {
        ++paints;
        paintFrameAt(g, w);
    };
    for (const float scale : {1.0f, 2.0f})
        for (const float w : {0.0f, 0.37f, 1.0f, 0.8f})
        {
            const int width = juce::roundToInt(200.0f * scale), height = juce::roundToInt(120.0f * scale);
            auto direct = backgroundImage(width, height);
            auto tweened = backgroundImage(width, height);
            for (auto* image : {&direct, &tweened})
            {
                juce::Graphics g(*image);
                g.addTransform(juce::AffineTransform::scale(scale));
                g.fillAll(juce::Colour(14, 17, 25).withAlpha(0.9f));
                if (image == &direct)
                    paintFrameAt(g, w);
                else
                    layer.draw(g, owner, area, w, painter);
            }
            EXPECT_LE(editortest::largestChannelDifference(direct, tweened), 3)
                << "w " << w << " at scale " << scale;
        }
    // Each end once per scale, whatever the weights.
    EXPECT_EQ(paints, 4);
    layer.invalidate();
    juce::Image image(juce::Image::ARGB, 200, 120, true);
    juce::Graphics g(image);
    layer.draw(g, owner, area, 0.5f, painter);
    EXPECT_EQ(paints, 6);
}

// The editor's scaled pages and controls draw their pictures onto the screen's own pixels at every
// window size, also where the scaling puts them between whole pixels (a 1000 x 654 or 885 x 579
// window): painting through the cache gives what painting directly would.
TEST(CachedLayer, ScaledPagesAndControlsDrawWhatPaintingDirectlyWouldAtEveryWindowSize)
{
    using Editor = TalvaneVeskAudioProcessorEditor;
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);

    struct User
    {
        const char* name;
        Editor::Page page;
        juce::Component& component;
        CachedLayer& layer;
        int tolerance;
    };
    // Compositing twice instead of once rounds by a step or two of 255. The orbs' marker texts add a
    // few pixels more: the renderer puts each glyph on a whole pixel row, and where a baseline lies
    // within float rounding of half a pixel the two ways of getting there can pick rows one apart.
    const User users[] = {
        {"depth-orb", Editor::Main, access.depthOrb(), access.cachedLayer(access.depthOrb()), 10},
        {"force-orb", Editor::Main, access.forceOrb(), access.cachedLayer(access.forceOrb()), 10},
        {"motion", Editor::Motion, access.lfoPage(), access.cachedLayer(access.lfoPage()), 3},
        {"motion-env", Editor::MotionEnv, access.motionEnvelopePage(),
         access.cachedLayer(access.motionEnvelopePage()), 2},
        {"env", Editor::Env, access.envelopePage(), access.cachedLayer(access.envelopePage()), 2},
    };
    struct Size
    {
        int width, height;
        float snapshotScale;
    };
    const Size sizes[] = {{1180, 772, 1.0f}, {1000, 654, 1.0f}, {885, 579, 1.0f}, {1000, 654, 1.5f}};

    // The component and its children where the window shows them, over an opaque background.
    const auto paintInWindow = [&fixture](juce::Component& component, float snapshotScale)
    {
        const auto& window = *fixture.editor;
        juce::Image image(juce::Image::ARGB,
                          juce::roundToInt(static_cast<float>(window.getWidth()) * snapshotScale),
                          juce::roundToInt(static_cast<float>(window.getHeight()) * snapshotScale), true);
        juce::Graphics g(image);
        g.fillAll(juce::Colour(20, 24, 30));
        g.addTransform(juce::AffineTransform::translation(component.getPosition().toFloat())
                           .followedBy(component.getTransform())
                           .scaled(snapshotScale));
        component.paintEntireComponent(g, true);
        return image;
    };

    for (const auto& user : users)
        for (const auto& size : sizes)
        {
            const auto name = juce::String(user.name) + "-" + juce::String(size.width) + "x" +
                              juce::String(size.height) + "@" + juce::String(size.snapshotScale);
            SCOPED_TRACE(name);
            fixture.editor->setSize(size.width, size.height);
            fixture.editor->setActivePage(user.page);
            user.layer.setCaching(false);
            const auto direct = paintInWindow(user.component, size.snapshotScale);
            user.layer.setCaching(true);
            const auto cached = paintInWindow(user.component, size.snapshotScale);
            const int difference = editortest::largestChannelDifference(cached, direct);
            EXPECT_LE(difference, user.tolerance);
            if (difference > user.tolerance)
            {
                editortest::writePng(cached, name + "-cached");
                editortest::writePng(direct, name + "-direct");
            }
        }
}
