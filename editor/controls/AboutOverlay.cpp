/*
 * Lays out and draws the about panel over the whole editor. The panel's size comes from the
 * editor's window scale, the same fit of 1180 x 772 design units that the editor uses, while its
 * position comes from the overlay's own bounds. The static panelBounds and closeButtonBounds
 * compute the rectangles, so paint, resized and mouseUp all work from the same geometry.
 */
#include "editor/controls/AboutOverlay.h"

#include "editor/EditorFont.h"

#include <cmath>

namespace
{
// Halves away from zero, as the panel's sizes are given.
int roundedAwayFromZero(float value)
{
    return static_cast<int>(std::round(value));
}

float editorScale(int editorWidth, int editorHeight)
{
    return juce::jmin(static_cast<float>(editorHeight) / 772.0f, static_cast<float>(editorWidth) / 1180.0f);
}

// The maker's web address as people type it: the build's company website without its scheme.
juce::String makerWebAddress()
{
    const juce::String website(JucePlugin_ManufacturerWebsite);
    return website.contains("://") ? website.fromFirstOccurrenceOf("://", false, false) : website;
}

// One line of the panel's text: offset and height place its row below the top of the text area, in
// pixels that do not scale.
struct TextStrip
{
    juce::String text;
    int offset, height;
    float fontHeight;
    juce::Colour colour;
};
} // namespace

TalvaneVeskAudioProcessorEditor::AboutOverlay::AboutOverlay(TalvaneVeskAudioProcessorEditor& editor)
    : ownerEditor(editor)
{
    closeButton.setButtonText("Close");
    closeButton.setLookAndFeel(&talvaneButtonLookAndFeel());
    closeButton.onClick = [this] { ownerEditor.closeAboutPanel(); };
    addAndMakeVisible(closeButton);
    // While shown, nothing underneath can be clicked.
    setInterceptsMouseClicks(true, true);
}

TalvaneVeskAudioProcessorEditor::AboutOverlay::~AboutOverlay()
{
    closeButton.setLookAndFeel(nullptr);
}

juce::Rectangle<int>
TalvaneVeskAudioProcessorEditor::AboutOverlay::panelBounds(int editorWidth, int editorHeight,
                                                           juce::Rectangle<int> overlayBounds)
{
    const float scale = editorScale(editorWidth, editorHeight);
    // Three size bands, continuous at their edges: below 0.85 the panel stays 425 x 349, which is
    // what the scaled branch gives at 0.85 (410 x 0.85 = 348.5 rounds to 349). Above 1.35 it stays
    // 675 x 554. Between them it scales: at 1.0 it is 500 x 410.
    int width = 425, height = 349;
    if (scale > 1.35f)
    {
        width = 675;
        height = 554;
    }
    else if (scale >= 0.85f)
    {
        width = roundedAwayFromZero(500.0f * scale);
        height = roundedAwayFromZero(410.0f * scale);
    }
    // Leaves 24 px on each side; an overlay narrower than 48 px gives a zero-size panel rather
    // than a negative one.
    width = juce::jmin(width, juce::jmax(0, overlayBounds.getWidth() - 48));
    height = juce::jmin(height, juce::jmax(0, overlayBounds.getHeight() - 48));
    // Centring: a 1180 x 772 overlay at scale 1.0 puts the 500 x 410 panel at (340, 181).
    return {overlayBounds.getX() + overlayBounds.getWidth() / 2 - width / 2,
            overlayBounds.getY() + overlayBounds.getHeight() / 2 - height / 2, width, height};
}

juce::Rectangle<int>
TalvaneVeskAudioProcessorEditor::AboutOverlay::closeButtonBounds(int editorWidth, int editorHeight,
                                                                 juce::Rectangle<int> panel)
{
    // The button scales only within the panel's scaling band, so it stops growing or shrinking
    // where the panel does.
    const float k = juce::jlimit(0.85f, 1.35f, editorScale(editorWidth, editorHeight));
    const int width = roundedAwayFromZero(86.0f * k);
    const int height = roundedAwayFromZero(25.0f * k);
    // At k = 1.0: an 86 x 25 button in a 46 px strip, its top 46 - 10 = 36 px above the panel's
    // bottom. The strip never exceeds the panel's height.
    const int strip = juce::jmin(roundedAwayFromZero(46.0f * k), panel.getHeight());
    return {panel.getX() + (panel.getWidth() - width) / 2, panel.getBottom() - strip + (strip - height) / 2,
            width, height};
}

juce::Rectangle<int> TalvaneVeskAudioProcessorEditor::AboutOverlay::getPanelBounds() const
{
    return panelBounds(ownerEditor.getWidth(), ownerEditor.getHeight(), getLocalBounds());
}

void TalvaneVeskAudioProcessorEditor::AboutOverlay::resized()
{
    closeButton.setBounds(
        closeButtonBounds(ownerEditor.getWidth(), ownerEditor.getHeight(), getPanelBounds()));
}

void TalvaneVeskAudioProcessorEditor::AboutOverlay::mouseUp(const juce::MouseEvent& event)
{
    // Only a release outside the panel closes it; clicks inside it that miss the button do
    // nothing.
    if (!getPanelBounds().contains(event.getPosition()))
        ownerEditor.closeAboutPanel();
}

void TalvaneVeskAudioProcessorEditor::AboutOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.68f));

    const auto panel = getPanelBounds();
    const auto body = panel.toFloat();
    g.setColour(juce::Colours::black.withAlpha(0.42f));
    // A drop shadow 8 px below the panel.
    g.fillRoundedRectangle(body.translated(0.0f, 8.0f), 18.0f);

    juce::ColourGradient fill(juce::Colour(14, 18, 26).withAlpha(0.96f), body.getTopLeft(),
                              juce::Colour(10, 13, 19).withAlpha(0.98f), body.getBottomRight(), false);
    fill.addColour(0.48, juce::Colour(12, 16, 23).withAlpha(0.98f));
    g.setGradientFill(fill);
    g.fillRoundedRectangle(body, 18.0f);

    g.setColour(juce::Colour(156, 176, 210).withAlpha(0.3f));
    g.drawRoundedRectangle(body, 18.0f, 1.5f);
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    // A second, fainter edge inset 3 px on each side.
    g.drawRoundedRectangle(body.withSizeKeepingCentre(juce::jmax(0.0f, body.getWidth() - 6.0f),
                                                      juce::jmax(0.0f, body.getHeight() - 6.0f)),
                           15.0f, 1.0f);

    // The text area is inset 24 px at the sides and 22 px at the top and bottom.
    const juce::Rectangle<int> textArea(panel.getX() + 24, panel.getY() + 22,
                                        juce::jmax(0, panel.getWidth() - 48),
                                        juce::jmax(0, panel.getHeight() - 44));
    const TextStrip strips[] = {
        {"Talvane Vesk", 0, 32, 24.0f, juce::Colour(194, 202, 224)},
        {"Version " JucePlugin_VersionString, 64, 19, 13.0f, juce::Colour(178, 188, 214)},
        {"Deep Bass Synthesizer", 93, 19, 13.0f, juce::Colour(178, 188, 214)},
        {makerWebAddress(), 141, 19, 13.0f, juce::Colour(194, 202, 224)},
    };
    for (const auto& strip : strips)
    {
        // Intersecting with the text area clips a row that falls past it on a small panel.
        const auto area = textArea.getIntersection(
            {textArea.getX(), textArea.getY() + strip.offset, textArea.getWidth(), strip.height});
        g.setColour(strip.colour);
        g.setFont(editorFont(strip.fontHeight));
        g.drawText(strip.text, area, juce::Justification::centred, true);
    }
}
