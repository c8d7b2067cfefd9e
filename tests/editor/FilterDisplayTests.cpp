/*
 * Tests the filterdisplay helpers that turn raw filter and character parameter values into
 * pictures, both their maths and their painting. The maths tests call each helper on small
 * hand-built Section or Character values and compare the results with worked numbers: clamped raw
 * values, response magnitudes, plot geometry, captions, and the character display's layers and
 * shapes. The picture tests paint into an offscreen ARGB image that starts fully transparent. They
 * then measure it with summedLight or summedAlpha, or diff it pixel by pixel against a blank
 * image, so any coverage found comes from the call under test.
 */
#include "editor/pages/FilterDisplays.h"
#include "tests/editor/EditorTestSupport.h"

#include <cmath>

namespace
{
using filterdisplay::Character;
using filterdisplay::Section;

// Builds an enabled section with the given cutoff, resonance and model; mode and slope keep the
// Section defaults, which the response tests rely on to behave as a 12 dB low pass.
Section lowPass(float cutoff, float resonance, int model = 0)
{
    Section section;
    section.cutoff = cutoff;
    section.resonance = resonance;
    section.model = model;
    section.on = true;
    return section;
}

// Light over black: each pixel's brightness weighted by its coverage.
float summedLight(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    float sum = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto colour = data.getPixelColour(x, y);
            // Alpha times HSB brightness, so an opaque white pixel adds 1, a half-transparent
            // white one 0.5 and a transparent pixel nothing whatever its colour.
            sum += colour.getFloatAlpha() * colour.getBrightness();
        }
    return sum;
}

// Total coverage only, ignoring colour; it is zero exactly when every pixel is fully transparent.
float summedAlpha(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    float sum = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += data.getPixelColour(x, y).getFloatAlpha();
    return sum;
}

template <typename Painting> juce::Image paintInto(int width, int height, Painting&& painting)
{
    // The true argument clears the image, so every pixel starts transparent and only the painting
    // adds coverage.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    painting(g);
    return image;
}

// Accent colour passed to paintResponse in the picture tests.
const juce::Colour accent(218, 224, 238);
// Graph rectangle shared by the response tests; responsePlotArea turns it into the plot (44, 58,
// 514, 55) checked below.
const juce::Rectangle<int> graphArea(30, 40, 542, 91);
} // namespace

TEST(FilterResponseMaths, ReadsRawValuesWithClampsAndRounding)
{
    struct Case
    {
        float cutoff, resonance, mode, slope, model, enabled;
        float expectedCutoff, expectedResonance;
        int expectedMode, expectedSlope, expectedModel;
        bool expectedOn;
    };
    // The rows check pass-through, lower clamps and upper clamps. Cutoff is held to 20..20000 and
    // resonance to 0..1. Mode and slope round half to even (2.5 to 2, 0.5 to 0, 3.5 to 4, 1.5 to
    // 2) and are not clamped here. Model rounds but keeps 7 and -1, and enabled counts as on from
    // 0.5 up.
    const Case cases[] = {
        {1000.0f, 0.3f, 1.0f, 1.0f, 2.0f, 1.0f, 1000.0f, 0.3f, 1, 1, 2, true},
        {5.0f, -0.5f, 2.5f, 0.5f, 7.0f, 0.49f, 20.0f, 0.0f, 2, 0, 7, false},
        {30000.0f, 1.5f, 3.5f, 1.5f, -1.0f, 0.5f, 20000.0f, 1.0f, 4, 2, -1, true},
    };
    for (const auto& c : cases)
    {
        const auto s =
            filterdisplay::sectionFromRaw(c.cutoff, c.resonance, c.mode, c.slope, c.model, c.enabled);
        EXPECT_EQ(s.cutoff, c.expectedCutoff);
        EXPECT_EQ(s.resonance, c.expectedResonance);
        EXPECT_EQ(s.mode, c.expectedMode) << "halves round to even";
        EXPECT_EQ(s.slope, c.expectedSlope);
        EXPECT_EQ(s.model, c.expectedModel);
        EXPECT_EQ(s.on, c.expectedOn);
    }
}

TEST(FilterResponseMaths, MagnitudeAtTheCutoffAndFarFromIt)
{
    struct Case
    {
        const char* what;
        int mode, slope, model;
        float resonance, frequencyOverCutoff, expected, tolerance;
    };
    // At the cutoff a plain 12 dB low pass gives 1/sqrt(2), about 0.70711, and full resonance adds
    // a peak of 0.34 for model 0, 0.42 for model 1 and 0.5 for model 2 or above. Away from the
    // cutoff the rows use 1/sqrt(r^(2n)+1), with n = 2 for slope 0 and n = 4 for slope 1; for
    // example, eight times the cutoff at 24 dB gives 1/sqrt(8^8+1).
    const Case cases[] = {
        {"12 dB low pass at the cutoff", 0, 0, 0, 0.0f, 1.0f, 0.70711f, 1.0e-4f},
        {"Ripple low pass ringing fully", 0, 0, 2, 1.0f, 1.0f, 0.70711f + 0.5f, 1.0e-4f},
        {"Silk peak", 0, 0, 0, 1.0f, 1.0f, 0.70711f + 0.34f, 1.0e-4f},
        {"Ladder peak", 0, 1, 1, 1.0f, 1.0f, 0.70711f + 0.42f, 1.0e-4f},
        {"a model above Ripple rings as Ripple", 0, 0, 9, 1.0f, 1.0f, 0.70711f + 0.5f, 1.0e-4f},
        {"band pass at the cutoff", 1, 0, 0, 0.0f, 1.0f, 1.0f, 1.0e-6f},
        {"notch at the cutoff", 3, 0, 0, 0.0f, 1.0f, 0.12f, 1.0e-6f},
        {"a mode above notch is a notch", 8, 0, 0, 0.0f, 1.0f, 0.12f, 1.0e-6f},
        {"a mode below low pass is a low pass", -2, 0, 0, 0.0f, 1.0f, 0.70711f, 1.0e-4f},
        {"24 dB low pass three octaves up", 0, 1, 0, 0.0f, 8.0f,
         1.0f / std::sqrt(std::pow(8.0f, 8.0f) + 1.0f), 1.0e-7f},
        {"12 dB high pass three octaves down", 2, 0, 0, 0.0f, 0.125f,
         1.0f / std::sqrt(std::pow(8.0f, 4.0f) + 1.0f), 1.0e-6f},
        {"low pass far below its cutoff passes", 0, 0, 0, 1.0f, 0.01f, 1.0f, 1.0e-3f},
    };
    for (const auto& c : cases)
    {
        // Starts from a 1000 Hz section, so each row's frequency is just its ratio times 1000.
        auto section = lowPass(1000.0f, c.resonance, c.model);
        section.mode = c.mode;
        section.slope = c.slope;
        EXPECT_NEAR(filterdisplay::responseMagnitude(section, 1000.0f * c.frequencyOverCutoff), c.expected,
                    c.tolerance)
            << c.what;
    }

    // A frequency of 0 takes the smallest ratio instead of dividing into infinity.
    auto highPass = lowPass(20000.0f, 1.0f);
    highPass.mode = 2;
    // Only finiteness is checked here, not the value.
    EXPECT_TRUE(std::isfinite(filterdisplay::responseMagnitude(highPass, 0.0f)));
}

TEST(FilterResponseMaths, HeightsAndTheHandleSpanThePlot)
{
    // responseHeight clamps into 0..height: a negative magnitude gives 0, and 1.35 and 2.0 both
    // fill the full 55 px.
    EXPECT_FLOAT_EQ(filterdisplay::responseHeight(-0.2f, 55.0f), 0.0f);
    EXPECT_FLOAT_EQ(filterdisplay::responseHeight(1.35f, 55.0f), 55.0f);
    EXPECT_FLOAT_EQ(filterdisplay::responseHeight(2.0f, 55.0f), 55.0f);
    // The mapping is not linear: 0.70711 lands at about 0.524 of the height, and 1.20711 (the
    // Ripple peak) at about 0.894.
    EXPECT_NEAR(filterdisplay::responseHeight(0.70711f, 1.0f), 0.524f, 1.0e-3f);
    EXPECT_NEAR(filterdisplay::responseHeight(1.20711f, 1.0f), 0.894f, 1.0e-3f);

    // Response point 0 sits at 20 Hz and the last point at 20 kHz.
    EXPECT_FLOAT_EQ(filterdisplay::responseFrequency(0), 20.0f);
    EXPECT_NEAR(filterdisplay::responseFrequency(filterdisplay::responsePointCount - 1), 20000.0f, 0.05f);
    // The first point of a 20 Hz low pass sits at the cutoff.
    EXPECT_NEAR(filterdisplay::responseMagnitude(lowPass(20.0f, 0.0f), filterdisplay::responseFrequency(0)),
                0.70711f, 1.0e-4f);

    const auto plot = filterdisplay::responsePlotArea(graphArea);
    // The plot is the graph area inset 14 px on each side and 18 px top and bottom: (30, 40, 542,
    // 91) becomes (44, 58, 514, 55).
    EXPECT_EQ(plot, juce::Rectangle<float>(44.0f, 58.0f, 514.0f, 55.0f));
    // An area too small for the inset collapses to zero size at the inset corner instead of going
    // negative: 20 - 28 and 30 - 36 both become 0.
    EXPECT_EQ(filterdisplay::responsePlotArea({0, 0, 20, 30}),
              juce::Rectangle<float>(14.0f, 18.0f, 0.0f, 0.0f));
    struct Case
    {
        float cutoff, resonance;
        juce::Point<float> expected;
    };
    // Handle x follows cutoff on a log scale from 20 Hz to 20 kHz, and y follows resonance;
    // 632.4555 Hz is sqrt(20 * 20000), the log midpoint, so with resonance 0.5 the handle lands at
    // the centre.
    for (const auto& c : {Case{20.0f, 0.0f, plot.getBottomLeft()}, Case{20000.0f, 1.0f, plot.getTopRight()},
                          Case{632.4555f, 0.5f, plot.getCentre()}})
    {
        const auto handle = filterdisplay::responseHandle(plot, lowPass(c.cutoff, c.resonance));
        EXPECT_NEAR(handle.x, c.expected.x, 1.0e-3f) << c.cutoff;
        EXPECT_NEAR(handle.y, c.expected.y, 1.0e-3f) << c.resonance;
    }
}

TEST(FilterResponseMaths, CaptionNamesModelModeAndSlope)
{
    // A default Section reads as Silk, low pass, 12 dB.
    EXPECT_EQ(filterdisplay::responseCaption(Section{}), "SILK  /  LP  /  12 dB");
    struct Case
    {
        int model, mode, slope;
        const char* expected;
    };
    // Out-of-range values fall to the nearest end: model 5 reads as Ripple, slope 3 as 24 dB, and
    // -1 everywhere as Silk, LP and 12 dB.
    for (const auto& c :
         {Case{1, 1, 1, "LADDER  /  BP  /  24 dB"}, Case{2, 2, 0, "RIPPLE  /  HP  /  12 dB"},
          Case{5, 3, 3, "RIPPLE  /  NOTCH  /  24 dB"}, Case{-1, -1, -1, "SILK  /  LP  /  12 dB"}})
    {
        Section section;
        section.model = c.model;
        section.mode = c.mode;
        section.slope = c.slope;
        EXPECT_EQ(filterdisplay::responseCaption(section), c.expected);
    }
}

TEST(FilterResponsePicture, EmptyAreaDrawsNothingAndOffIsDimmer)
{
    // An area with zero width or zero height must leave every pixel transparent.
    for (const auto& empty : {juce::Rectangle<int>(30, 40, 0, 91), juce::Rectangle<int>(30, 40, 542, 0)})
    {
        const auto picture =
            paintInto(600, 160,
                      [&](juce::Graphics& g)
                      { filterdisplay::paintResponse(g, empty, lowPass(1000.0f, 0.5f), accent); });
        EXPECT_EQ(summedAlpha(picture), 0.0f);
    }

    auto section = lowPass(1000.0f, 0.5f);
    const auto on = paintInto(
        600, 160, [&](juce::Graphics& g) { filterdisplay::paintResponse(g, graphArea, section, accent); });
    section.on = false;
    const auto off = paintInto(
        600, 160, [&](juce::Graphics& g) { filterdisplay::paintResponse(g, graphArea, section, accent); });
    // Turning the section off must cut the total light by more than 40 percent.
    EXPECT_LT(summedLight(off), 0.6f * summedLight(on));

    // Besides its shadow's 2-px drop, nothing lies outside the graph's rectangle.
    const auto blank = paintInto(600, 160, [](juce::Graphics&) {});
    EXPECT_EQ(editortest::differingPixels(on, blank, graphArea.withHeight(graphArea.getHeight() + 2)).outside,
              0);
}

TEST(CharacterDisplayMaths, ReadsRawValuesWithClamps)
{
    // Upper clamps hold each control at 1, while seconds passes through unchanged.
    const auto high = filterdisplay::characterFromRaw(48.0f, 3.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 1.5);
    EXPECT_EQ(high.formant, 1.0f);
    EXPECT_EQ(high.airDamping, 1.0f);
    EXPECT_EQ(high.lowFocus, 1.0f);
    EXPECT_EQ(high.harmonic, 1.0f);
    EXPECT_EQ(high.stereo, 1.0f);
    EXPECT_EQ(high.motion, 1.0f);
    EXPECT_EQ(high.activity, 1.0f);
    EXPECT_EQ(high.seconds, 1.5);
    // Lower clamps split the controls: formant, lowFocus and harmonic stop at -1, while
    // airDamping, stereo, motion and activity stop at 0.
    const auto low = filterdisplay::characterFromRaw(-48.0f, -1.0f, -2.0f, -2.0f, -1.0f, -1.0f, -1.0f, 0.0);
    EXPECT_EQ(low.formant, -1.0f);
    EXPECT_EQ(low.airDamping, 0.0f);
    EXPECT_EQ(low.lowFocus, -1.0f);
    EXPECT_EQ(low.harmonic, -1.0f);
    EXPECT_EQ(low.stereo, 0.0f);
    EXPECT_EQ(low.motion, 0.0f);
    EXPECT_EQ(low.activity, 0.0f);
    // A raw formant of 12 gives 0.5.
    EXPECT_FLOAT_EQ(filterdisplay::characterFromRaw(12.0f, 0, 0, 0, 0, 0, 0, 0).formant, 0.5f);
}

TEST(CharacterDisplayMaths, LayersFollowStereoAirAndFormant)
{
    // The picture is the display area inset 12 px across and 11 px down: (608, 459, 542, 91)
    // becomes (620, 470, 518, 69).
    const auto picture = filterdisplay::characterPictureArea({608, 459, 542, 91});
    EXPECT_EQ(picture, juce::Rectangle<float>(620.0f, 470.0f, 518.0f, 69.0f));

    Character character;
    // A default Character gives six bands and no veil. Stereo and air damping at 0.01 still give
    // six bands, while both at 0.02 add two bands and the veil, so the threshold lies between
    // those two values.
    EXPECT_EQ(filterdisplay::characterBands(picture, character).count, 6);
    EXPECT_FALSE(filterdisplay::hasAirVeil(character));
    character.stereo = 0.01f;
    character.airDamping = 0.01f;
    EXPECT_EQ(filterdisplay::characterBands(picture, character).count, 6);
    EXPECT_FALSE(filterdisplay::hasAirVeil(character));
    character.stereo = 0.02f;
    character.airDamping = 0.02f;
    EXPECT_EQ(filterdisplay::characterBands(picture, character).count, 8);
    EXPECT_TRUE(filterdisplay::hasAirVeil(character));

    // Formant shift moves the formant centre by 0.28 of the width each way, and tints the ridge
    // bluer only when it shifts up.
    Character up, down, none;
    up.formant = 1.0f;
    down.formant = -1.0f;
    const float centre = picture.getCentreX();
    EXPECT_NEAR(filterdisplay::characterShape(picture, up).formantX, centre + 0.28f * picture.getWidth(),
                1.0e-3f);
    EXPECT_NEAR(filterdisplay::characterShape(picture, down).formantX, centre - 0.28f * picture.getWidth(),
                1.0e-3f);
    EXPECT_FLOAT_EQ(filterdisplay::characterShape(picture, none).formantX, centre);
    // The ridge colour is taken as band 1's from colour.
    const auto ridgeColour = [&](const Character& c)
    { return filterdisplay::characterBands(picture, c).bands[1].from; };
    EXPECT_EQ(ridgeColour(none), ridgeColour(down));
    // Blue minus red measures how blue a colour is, so this checks that an upward shift tints the
    // ridge bluer than no shift.
    EXPECT_GT(ridgeColour(up).getFloatBlue() - ridgeColour(up).getFloatRed(),
              ridgeColour(none).getFloatBlue() - ridgeColour(none).getFloatRed());
}

// Every band, blob and the veil stay finite at the controls' extremes, keep their point counts,
// and move smoothly with the clock even after days of uptime.
TEST(CharacterDisplayMaths, ShapesStayFiniteAndMoveSmoothly)
{
    const auto picture = filterdisplay::characterPictureArea({608, 459, 542, 91});
    const auto isFinite = [](const juce::Path& path)
    {
        const auto bounds = path.getBounds();
        return std::isfinite(bounds.getX()) && std::isfinite(bounds.getY()) &&
               std::isfinite(bounds.getRight()) && std::isfinite(bounds.getBottom());
    };
    const auto pointCount = [](const juce::Path& path)
    {
        int count = 0;
        for (juce::Path::Iterator it(path); it.next();)
            count += it.elementType == juce::Path::Iterator::lineTo ||
                     it.elementType == juce::Path::Iterator::startNewSubPath;
        return count;
    };

    // Each control is pushed to an end: the bipolar ones to -1, 0 and 1, and the others to 0 or 1.
    // The clock is set to 300000 seconds.
    for (const float extreme : {-1.0f, 0.0f, 1.0f})
    {
        Character c;
        c.formant = c.lowFocus = c.harmonic = extreme;
        c.airDamping = c.stereo = c.motion = c.activity = std::abs(extreme);
        c.seconds = 3.0e5;
        const auto layers = filterdisplay::characterBands(picture, c);
        for (int i = 0; i < layers.count; ++i)
        {
            const auto path = filterdisplay::bandPath(picture, c, layers.bands[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(isFinite(path)) << extreme << " band " << i;
            // A band path is two edges of bandEdgePoints points each.
            EXPECT_EQ(pointCount(path), 2 * filterdisplay::bandEdgePoints);
        }
        for (const auto& blob : filterdisplay::characterBlobs(c))
        {
            const auto path = filterdisplay::blobPath(picture, c, blob);
            EXPECT_TRUE(isFinite(path));
            EXPECT_EQ(pointCount(path), filterdisplay::blobPoints);
        }
        EXPECT_TRUE(isFinite(filterdisplay::airVeilPath(picture, c)));
    }

    // One frame apart, ten days after the clock started: a small step, not a standstill or a jump.
    const auto firstPoint = [](const juce::Path& path)
    {
        juce::Path::Iterator it(path);
        it.next();
        return juce::Point<float>(it.x1, it.y1);
    };
    // Checks at 1 s and at ten days (864000 s): a 1/30 s step must move band 0's first point by
    // more than 0 and less than 0.5 px.
    for (const double start : {1.0, 10.0 * 24.0 * 3600.0})
    {
        Character now, next;
        now.seconds = start;
        next.seconds = start + 1.0 / 30.0;
        const auto before = firstPoint(
            filterdisplay::bandPath(picture, now, filterdisplay::characterBands(picture, now).bands[0]));
        const auto after = firstPoint(
            filterdisplay::bandPath(picture, next, filterdisplay::characterBands(picture, next).bands[0]));
        EXPECT_GT(before.getDistanceFrom(after), 0.0f) << start;
        EXPECT_LT(before.getDistanceFrom(after), 0.5f) << start;
    }
}

TEST(CharacterDisplayPicture, PaintsNothingOutsideItsRectangle)
{
    const juce::Rectangle<int> area(20, 20, 542, 91);
    // Transparent reference for the pixel diffs below.
    const auto blank = paintInto(620, 150, [](juce::Graphics&) {});

    // Zero-width and zero-height areas paint nothing.
    for (const juce::Rectangle<int> empty :
         {juce::Rectangle<int>(20, 20, 0, 91), juce::Rectangle<int>(20, 20, 542, 0)})
        EXPECT_EQ(summedAlpha(paintInto(620, 150,
                                        [&](juce::Graphics& g)
                                        { filterdisplay::paintCharacter(g, empty, Character{}); })),
                  0.0f);

    // Full air damping: the veil reaches well past the right edge, but the display keeps to its
    // rectangle (and its shadow's 2-px drop below it).
    Character c;
    c.airDamping = 1.0f;
    c.stereo = c.motion = c.activity = 1.0f;
    c.formant = 1.0f;
    c.seconds = 12.0;
    // Confirms the premise: the veil's path ends more than 10 px past the area's right edge, so
    // the containment check below really tests clipping.
    ASSERT_GT(filterdisplay::airVeilPath(filterdisplay::characterPictureArea(area), c).getBounds().getRight(),
              static_cast<float>(area.getRight()) + 10.0f);
    const auto picture =
        paintInto(620, 150, [&](juce::Graphics& g) { filterdisplay::paintCharacter(g, area, c); });
    const auto difference =
        editortest::differingPixels(picture, blank, area.withHeight(area.getHeight() + 2));
    // Something must be painted inside the area, and nothing outside it.
    EXPECT_GT(difference.inside, 0);
    EXPECT_EQ(difference.outside, 0);

    // Still, with every control at 0 and silence, the picture moves with the clock.
    Character still;
    Character later = still;
    // Only the clock differs, half a second on.
    later.seconds = 0.5;
    const auto first =
        paintInto(620, 150, [&](juce::Graphics& g) { filterdisplay::paintCharacter(g, area, still); });
    const auto second =
        paintInto(620, 150, [&](juce::Graphics& g) { filterdisplay::paintCharacter(g, area, later); });
    // Fails unless the two paintings differ.
    editortest::expectDifferentPicture(first, second, "character-display-clock");
}
