/*
 * Checks the panel frame shared by the editor pages. layoutHeader is tested against fixed title
 * and subtitle rectangles for each header layout. Each page's drawModule is also painted, through
 * a live editor, into transparent images that the tests then inspect or compare. pagePainters
 * binds every page to one accent colour and one long subtitle, so two pictures differ only by page
 * and title. paintPanel renders one call into a fresh 620 by 380 image.
 */
#include "editor/EditorFont.h"
#include "editor/pages/PanelFrame.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include <functional>

namespace
{
using namespace panelframe;
using Rect = juce::Rectangle<int>;

// Rounded pixel width of a title in the 11.6 point editor font. The measured-layout cases build
// their expected rectangles from it, so they follow the font metrics of the machine running the
// test.
int measured(const juce::String& title)
{
    return juce::roundToInt(editorFont(11.6f).getStringWidthFloat(title));
}

// Each page's panel painter, reached through a live editor.
struct PagePainter
{
    const char* page;
    std::function<void(juce::Graphics&, Rect, const juce::String&)> paint;
};

std::vector<PagePainter> pagePainters(TalvaneVeskEditorTestAccess& access)
{
    const juce::Colour accent(164, 82, 104);
    // Long enough to be squeezed differently by the header layouts: a subtitle that fits is drawn
    // right-aligned at the same place by all of them.
    const juce::String subtitle = "a subtitle long enough to need more than half of the header strip, by "
                                  "far, in every one of the page styles";
    auto painter = [&](auto& page)
    {
        // The inner closure copies accent and subtitle, which end when pagePainters returns, but
        // keeps the page by reference, so a painter is usable only while the editor behind access
        // lives.
        return [&page, accent, subtitle](juce::Graphics& g, Rect bounds, const juce::String& title)
        { page.drawModule(g, bounds, title, subtitle, accent); };
    };
    // These names are the keys that find and the AccentRules cases match against, and their order
    // fixes which pairs the sharing test visits.
    return {{"Engine", painter(access.gesturePage())},
            {"Hidden Morph", painter(access.morphPage())},
            {"Hidden Legacy", painter(access.envPage())},
            {"Env", painter(access.envelopePage())},
            {"Filter", painter(access.filterPage())},
            {"Motion", painter(access.lfoPage())},
            {"Motion Env", painter(access.motionEnvelopePage())},
            {"Fx", painter(access.fxPage())},
            {"Matrix", painter(access.matrixPage())},
            {"Presets", painter(access.presetsPage())}};
}

juce::Image paintPanel(const PagePainter& painter, Rect bounds, const juce::String& title)
{
    // The image is cleared, so every pixel starts fully transparent and isEmpty can treat any
    // nonzero alpha as painting; anything outside 620 by 380 is clipped.
    juce::Image image(juce::Image::ARGB, 620, 380, true);
    juce::Graphics g(image);
    painter.paint(g, bounds, title);
    return image;
}

// Scans row by row and returns false at the first pixel with any alpha.
bool isEmpty(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

// In most layouts the header strip is inset 12 on each side, so bounds {18, 18, 566, 336} leave
// 542 from x 30. Halves splits that into 271 and 271; two fifths gives 216 (542 * 2 / 5 = 216.8)
// and 326.
TEST(PanelFrame, HeaderRectanglesByLayout)
{
    const auto lfo2 = measured("LFO 2");
    const auto filterOne = measured("FILTER ONE");
    struct Case
    {
        const char* name;
        const PanelStyle& style;
        Rect bounds;
        const char* title;
        Rect titleArea, subtitleArea;
    };
    // With 101 wide, the odd spare pixel goes to the subtitle (38 and 39). A height under the
    // strip clips both areas to it, and 24 wide leaves both empty at x 17. A measured title gets
    // its width plus 2, and the subtitle starts 92 (Motion) or 90 (Filter) past that measured
    // width, shrinking to zero width rather than negative when too narrow. The RANDOM SOURCES and
    // FILTER ENVELOPE rows expect halves instead.
    const Case cases[] = {
        {"halves", enginePanelStyle(), {18, 18, 566, 336}, "SUB CORE", {30, 18, 271, 24}, {301, 18, 271, 24}},
        {"halves, odd width", matrixPanelStyle(), {0, 0, 101, 50}, "M", {12, 0, 38, 24}, {50, 0, 39, 24}},
        {"halves, lower than the strip",
         enginePanelStyle(),
         {0, 0, 200, 10},
         "A",
         {12, 0, 88, 10},
         {100, 0, 88, 10}},
        {"halves, 24 wide", enginePanelStyle(), {5, 5, 24, 100}, "A", {17, 5, 0, 24}, {17, 5, 0, 24}},
        {"two fifths", envPanelStyle(), {18, 18, 566, 336}, "AMP ENV", {30, 18, 216, 25}, {246, 18, 326, 25}},
        {"measured",
         motionPanelStyle(),
         {595, 18, 567, 337},
         "LFO 2",
         {607, 18, lfo2 + 2, 24},
         {607 + lfo2 + 92, 18, 543 - lfo2 - 92, 24}},
        {"measured, other title",
         motionPanelStyle(),
         {448, 365, 714, 337},
         "RANDOM SOURCES",
         {460, 365, 345, 24},
         {805, 365, 345, 24}},
        {"measured, filter",
         filterPanelStyle(),
         {18, 18, 566, 336},
         "FILTER ONE",
         {30, 18, filterOne + 2, 26},
         {30 + filterOne + 90, 18, 542 - filterOne - 90, 26}},
        {"measured, filter, other title",
         filterPanelStyle(),
         {18, 366, 566, 336},
         "FILTER ENVELOPE",
         {30, 366, 271, 26},
         {301, 366, 271, 26}},
        {"measured, too narrow",
         motionEnvPanelStyle(),
         {0, 0, 100, 300},
         "MOTION ENV 1",
         {12, 0, measured("MOTION ENV 1") + 2, 25},
         {12 + measured("MOTION ENV 1") + 92, 0, 0, 25}},
        {"stacked",
         hiddenMorphPanelStyle(),
         {18, 18, 566, 336},
         "BODY",
         {30, 18, 542, 20},
         {30, 35, 542, 14}},
        {"stacked, low", hiddenMorphPanelStyle(), {0, 0, 100, 10}, "BODY", {12, 0, 76, 10}, {12, 10, 76, 0}},
        {"overlaid", fxPanelStyle(), {18, 18, 374, 337}, "CHORUS", {32, 26, 346, 20}, {205, 26, 173, 20}},
        {"overlaid, wide", fxPanelStyle(), {0, 0, 700, 100}, "CHORUS", {14, 8, 672, 20}, {436, 8, 250, 20}},
        {"block",
         presetsPanelStyle(),
         {22, 20, 640, 470},
         "Preset browser",
         {38, 28, 608, 18},
         {38, 46, 608, 16}},
        {"block, low",
         presetsPanelStyle(),
         {0, 0, 100, 30},
         "Preset browser",
         {16, 8, 68, 14},
         {16, 22, 68, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stacked puts a 20-high title over a 14-high subtitle starting 17 down. Overlaid insets
        // 14 by 8 and gives the subtitle the right half capped at 250 (700 wide: 672 inner, so 250
        // at x 436). Block insets 16 by 8 with an 18-high title over a 16-high subtitle, and
        // heights shrink to 0 when the bounds run out.
        const auto header = layoutHeader(c.style, c.bounds, c.title);
        EXPECT_EQ(header.title, c.titleArea);
        EXPECT_EQ(header.subtitle, c.subtitleArea);
    }
}

TEST(PanelFrame, EmptyBoundsDrawNothingInInsetModeAndNeverAssert)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    for (const auto& painter : pagePainters(access))
    {
        // Each page is painted with a zero-width, a zero-height and a negative-size rectangle.
        // Env, Motion Env and Presets only have to get through painting without an assertion
        // failing; every other page must leave the image fully transparent.
        const bool exact = juce::String(painter.page) == "Env" ||
                           juce::String(painter.page) == "Motion Env" ||
                           juce::String(painter.page) == "Presets";
        for (const Rect bounds : {Rect(40, 40, 0, 100), Rect(40, 40, 100, 0), Rect(40, 40, -20, -20)})
        {
            SCOPED_TRACE(juce::String(painter.page) + " " + bounds.toString());
            const auto image = paintPanel(painter, bounds, "TITLE");
            if (!exact)
            {
                EXPECT_TRUE(isEmpty(image));
            }
        }
    }
}

TEST(PanelFrame, PagesShareOnlyWhatTheyShouldShare)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    const auto painters = pagePainters(access);
    // Looks up a painter by page name, and throws for a name that pagePainters does not list.
    const auto find = [&](const char* page) -> const PagePainter&
    {
        for (const auto& painter : painters)
            if (juce::String(painter.page) == page)
                return painter;
        throw std::logic_error(page);
    };
    const Rect bounds{10, 10, 566, 336};

    // The Legacy and Motion panels differ only for the LFO titles, which Motion measures.
    editortest::expectSamePicture(paintPanel(find("Hidden Legacy"), bounds, "RANDOM SOURCES"),
                                  paintPanel(find("Motion"), bounds, "RANDOM SOURCES"),
                                  "legacy-motion-random");
    // The bounds and subtitle match the previous comparison, so the title is the only input that
    // changes, isolating the measured LFO header.
    editortest::expectDifferentPicture(paintPanel(find("Hidden Legacy"), bounds, "LFO 2"),
                                       paintPanel(find("Motion"), bounds, "LFO 2"), "legacy-motion-lfo");

    // Otherwise no two pages paint the same panel for both an ordinary title and a measured one.
    for (std::size_t a = 0; a < painters.size(); ++a)
        for (std::size_t b = a + 1; b < painters.size(); ++b)
        {
            SCOPED_TRACE(juce::String(painters[a].page) + " / " + painters[b].page);
            // A pair fails only if it matches on all three titles. LFO 2 and FILTER ONE are the
            // titles the measured layouts size by text, SUB CORE is an ordinary one, so matching
            // for some titles is allowed but matching throughout is not.
            const bool sameForBoth = editortest::samePixels(paintPanel(painters[a], bounds, "LFO 2"),
                                                            paintPanel(painters[b], bounds, "LFO 2")) &&
                                     editortest::samePixels(paintPanel(painters[a], bounds, "FILTER ONE"),
                                                            paintPanel(painters[b], bounds, "FILTER ONE")) &&
                                     editortest::samePixels(paintPanel(painters[a], bounds, "SUB CORE"),
                                                            paintPanel(painters[b], bounds, "SUB CORE"));
            EXPECT_FALSE(sameForBoth);
        }
}

TEST(PanelFrame, AccentRulesWhereThePagesHaveThem)
{
    editortest::EditorOnProcessor fixture;
    TalvaneVeskEditorTestAccess access(*fixture.editor);
    const Rect bounds{10, 10, 566, 336};
    const auto painters = pagePainters(access);

    // A filled rule 25 below the panel's top (Legacy, Motion, Matrix), 32 (Morph), or the
    // Filter page's line on row 27 of the bounds; sampled in the panel's middle, clear of text.
    struct Case
    {
        const char* page;
        int ruleRow; // 0: none
    };
    // The bounds start at y 10, so rows 35, 37 and 42 lie 25, 27 and 32 below the top. A page with
    // 0 must show no rule at any sampled row; a page with a rule must show it on its own row only.
    const Case cases[] = {{"Engine", 0},  {"Hidden Morph", 42}, {"Hidden Legacy", 35}, {"Env", 0},
                          {"Filter", 37}, {"Motion", 35},       {"Motion Env", 0},     {"Fx", 0},
                          {"Matrix", 35}, {"Presets", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        for (const auto& painter : painters)
        {
            if (juce::String(painter.page) != c.page)
                continue;
            // A one-letter title keeps the header text away from column 300.
            const auto image = paintPanel(painter, bounds, "X");
            for (const int row : {35, 37, 42})
            {
                const auto pixel = image.getPixelAt(300, row);
                const auto above = image.getPixelAt(300, row - 2);
                // A row counts as ruled when its red is more than 6 above the red two rows higher,
                // so only a sharp step registers.
                const bool ruled = pixel.getRed() > above.getRed() + 6;
                EXPECT_EQ(ruled, row == c.ruleRow) << "row " << row;
            }
        }
    }
}
