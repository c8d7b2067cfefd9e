/*
 * Tests the editor's About overlay, which openAboutPanel shows over the whole editor and which
 * must follow every resize. Its panel and Close button bounds come from static functions of the
 * editor's width and height and the overlay's bounds; the tests compare those functions and the
 * real child bounds against a table. They also check that the overlay closes on a mouse-up outside
 * the panel, on its Close button, or when the page changes away from Main. They check that while
 * shown, it takes hits meant for the controls beneath it.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

using Editor = TalvaneVeskAudioProcessorEditor;
using Access = TalvaneVeskEditorTestAccess;

namespace
{
// True when every child above this one stays above everything by itself (the resize corner).
bool onlyAlwaysOnTopAbove(juce::Component& parent, juce::Component& child)
{
    // A child not found gives -1. The loop then checks every child, but the final test still
    // reports false.
    const int index = parent.getIndexOfChildComponent(&child);
    for (int i = index + 1; i < parent.getNumChildComponents(); ++i)
        if (!parent.getChildComponent(i)->isAlwaysOnTop())
            return false;
    // True only when the child is really in the parent and nothing but always-on-top children lie
    // above it.
    return index >= 0;
}

// Delivers the mouse-up straight to the component's handler, so no hit testing is involved. The
// position is in the component's own coordinates.
void mouseUpAt(juce::Component& component, juce::Point<int> position)
{
    const auto at = position.toFloat();
    component.mouseUp(editortest::mouseEvent(component, at, at, false, {}));
}
} // namespace

TEST(AboutOverlay, PanelAndCloseButtonFollowTheEditorsScale)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> panel, close;
    };
    // Expected bounds are centred in the editor. At the design size the panel is 500 x 410, so it
    // sits at x = (1180 - 500) / 2 = 340 and y = (772 - 410) / 2 = 181. The Close button is
    // centred under it at x = 340 + (500 - 86) / 2 = 547.
    const Case cases[] = {
        {885, 579, {230, 115, 425, 349}, {406, 434, 73, 21}},      // scale 0.75: the small fixed size
        {1180, 772, {340, 181, 500, 410}, {547, 555, 86, 25}},     // design size
        {1416, 926, {408, 217, 600, 492}, {656, 666, 103, 30}},    // scale just under 1.2
        {1475, 965, {425, 226, 625, 513}, {683, 694, 108, 31}},    // 410 x 1.25 = 512.5 rounds up
        {2360, 1544, {843, 495, 675, 554}, {1122, 1001, 116, 34}}, // scale 2: the large fixed size
        {1400, 772, {450, 181, 500, 410}, {657, 555, 86, 25}},     // wider than the design: centred
    };

    // Opened at the design size, then resized while shown: the panel follows every size.
    editortest::EditorOnProcessor fixture;
    // Opened once, before any resize, so each case checks that a shown overlay is laid out again
    // by setSize.
    fixture.editor->openAboutPanel();
    auto& overlay = *Access(*fixture.editor).aboutOverlay();
    for (const auto& c : cases)
    {
        fixture.editor->setSize(c.width, c.height);
        EXPECT_EQ(overlay.getBounds(), fixture.editor->getLocalBounds()) << c.width;
        // Checks the static layout function against the table.
        EXPECT_EQ(Editor::AboutOverlay::panelBounds(c.width, c.height, overlay.getLocalBounds()), c.panel)
            << c.width << " x " << c.height;
        // Checks the button the overlay really placed.
        EXPECT_EQ(Access::closeButton(overlay).getBounds(), c.close) << c.width << " x " << c.height;
    }
}

TEST(AboutOverlay, PanelKeepsClearOfTheEdgesOfASmallOverlay)
{
    // A 400 x 300 overlay keeps a 24-pixel margin on each side: 400 - 48 = 352 and 300 - 48 = 252.
    // An overlay too small for the margins gives an empty panel at its centre, here (10 + 15, 20 +
    // 20), rather than a negative size.
    EXPECT_EQ(Editor::AboutOverlay::panelBounds(1180, 772, {0, 0, 400, 300}),
              juce::Rectangle<int>(24, 24, 352, 252));
    EXPECT_EQ(Editor::AboutOverlay::panelBounds(1180, 772, {10, 20, 30, 40}),
              juce::Rectangle<int>(25, 40, 0, 0));
    // The Close strip is never taller than the panel.
    EXPECT_EQ(Editor::AboutOverlay::closeButtonBounds(1180, 772, {100, 100, 200, 20}),
              juce::Rectangle<int>(157, 98, 86, 25));
}

TEST(AboutOverlay, MouseUpOutsideThePanelClosesIt)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);
    auto& overlay = *access.aboutOverlay();
    // The design-size panel from the first test's table.
    const juce::Rectangle<int> panel(340, 181, 500, 410);

    struct Case
    {
        juce::Point<int> position;
        bool closes;
    };
    // A rectangle's right and bottom edges are exclusive, so getRight() and getBottom() are
    // already one pixel outside the panel. The last pixel inside is right - 1, bottom - 1.
    const Case cases[] = {
        {panel.getTopLeft(), false},
        {panel.getCentre(), false},
        {{panel.getRight() - 1, panel.getBottom() - 1}, false},
        {{panel.getX() - 1, panel.getCentreY()}, true},
        {{panel.getCentreX(), panel.getY() - 1}, true},
        {{panel.getRight(), panel.getCentreY()}, true},
        {{panel.getCentreX(), panel.getBottom()}, true},
        {{5, 5}, true},
    };
    for (const auto& c : cases)
    {
        // Reopened each time, because a case that closes it leaves it hidden.
        fixture.editor->openAboutPanel();
        ASSERT_TRUE(overlay.isVisible());
        mouseUpAt(overlay, c.position);
        EXPECT_EQ(!overlay.isVisible(), c.closes) << c.position.toString();
        if (c.closes)
        {
            // After closing, the About button is again above every ordinary child of the editor.
            EXPECT_TRUE(onlyAlwaysOnTopAbove(*fixture.editor, access.aboutButton())) << c.position.toString();
        }
    }

    fixture.editor->openAboutPanel();
    // Calls the click handler directly rather than simulating a click.
    Access::closeButton(overlay).onClick();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(onlyAlwaysOnTopAbove(*fixture.editor, access.aboutButton()));
}

TEST(AboutOverlay, CoversEveryChildButTheResizeCorner)
{
    editortest::EditorOnProcessor fixture(1475, 965);
    Access access(*fixture.editor);
    auto& overlay = *access.aboutOverlay();
    EXPECT_FALSE(overlay.isVisible());

    fixture.editor->openAboutPanel();
    ASSERT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getBounds(), fixture.editor->getLocalBounds());
    EXPECT_TRUE(onlyAlwaysOnTopAbove(*fixture.editor, overlay));

    // Clicks on the dimmed editor reach the overlay, not the controls beneath it (a host shows the
    // editor; hit testing skips an invisible one).
    fixture.editor->setVisible(true);
    // For each control, the editor's child at the control's centre must be the overlay.
    for (juce::Component* control : {static_cast<juce::Component*>(&access.depthOrb()),
                                     static_cast<juce::Component*>(&access.visionCore()),
                                     static_cast<juce::Component*>(&access.tab(Editor::Fx)),
                                     static_cast<juce::Component*>(&access.panicButton()),
                                     static_cast<juce::Component*>(&access.aboutButton())})
    {
        // Maps the control's bounds into editor coordinates, since the control may sit inside
        // another child or carry a transform.
        const auto centre = fixture.editor->getLocalArea(control, control->getLocalBounds()).getCentre();
        EXPECT_EQ(fixture.editor->getComponentAt(centre), &overlay) << control->getName();
    }
    // Three pixels in from the bottom-right corner, where only the resize corner stays above the
    // overlay.
    const auto corner = fixture.editor->getLocalBounds().getBottomRight() - juce::Point<int>(3, 3);
    const auto* atCorner = fixture.editor->getComponentAt(corner);
    ASSERT_NE(atCorner, nullptr);
    EXPECT_TRUE(atCorner->isAlwaysOnTop()); // the resize corner
}

TEST(AboutOverlay, StaysOpenOnTheMainPageAndClosesOnEveryOther)
{
    editortest::EditorOnProcessor fixture;
    Access access(*fixture.editor);
    auto& overlay = *access.aboutOverlay();

    // Every page from Main up to pageCount. The panel is opened on Main each time, and only
    // leaving Main must hide it.
    for (int page = Editor::Main; page < Editor::pageCount; ++page)
    {
        fixture.editor->setActivePage(Editor::Main);
        fixture.editor->openAboutPanel();
        fixture.editor->setActivePage(static_cast<Editor::Page>(page));
        EXPECT_EQ(overlay.isVisible(), page == Editor::Main) << page;
    }
}
