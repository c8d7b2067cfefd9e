/*
 * Builds and draws the Matrix page's twelve route rows. The constructor creates every row with its
 * colour and filled selectors, then ties each row's switch, source, target and knob to that
 * route's parameters in the processor's tree. resized splits the page into two columns and hands
 * each to layOutRoutes, which places six rows' controls and records each row's rowArea. paint
 * draws the two panels, their captions and one card per rowArea, and dims the controls of
 * switched-off routes. The timer compares the switches with cardsLit and repaints only the cards
 * that changed.
 */
#include "editor/pages/MatrixPage.h"

#include "editor/EditorFont.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

namespace
{
// Route colours are kept as raw bytes so the table can be constexpr; the constructor turns each
// entry into a juce::Colour.
struct Rgb
{
    juce::uint8 red, green, blue;
};

// Route 1 first.
constexpr std::array<Rgb, TalvaneVeskAudioProcessorEditor::MatrixPage::routeCount> routeColours{{
    {160, 78, 102},
    {146, 66, 90},
    {178, 190, 218},
    {214, 220, 234},
    {190, 198, 220},
    {215, 146, 78},
    {164, 180, 214},
    {224, 228, 240},
    {216, 222, 236},
    {178, 190, 218},
    {178, 188, 214},
    {204, 212, 232},
}};

// Accent for the panel of routes 1 to 6 and its captions; the next line is the accent for routes 7
// to 12.
const juce::Colour leftPanelColour(178, 190, 218);
const juce::Colour rightPanelColour(226, 230, 242);

// Joins the parts with no separator, so route 12 with "Enabled" gives "matrix12Enabled"; route is
// 1-based.
juce::String routeParameterID(int route, const char* field)
{
    return "matrix" + juce::String(route) + field;
}

juce::Colour whiteAt(float alpha)
{
    return juce::Colours::white.withAlpha(alpha);
}
} // namespace

// The switch's text is "M" plus whatever follows the first space of the row name, so "ROUTE 7"
// gives "M7".
TalvaneVeskAudioProcessorEditor::MatrixPage::MatrixRouteRow::MatrixRouteRow(const juce::String& rowName,
                                                                            juce::Colour rowColour)
    : name(rowName)
    , colour(rowColour)
    , enableToggle("M" + rowName.fromFirstOccurrenceOf(" ", false, false))
    , amountKnob("Amount", rowColour, PageKnob::SignedPercent)
{
    enableToggle.setComponentID("primary-action");
    enableToggle.setLookAndFeel(&talvaneButtonLookAndFeel());
    // Clicking latches the switch on or off instead of acting as a momentary press.
    enableToggle.setClickingTogglesState(true);
    amountKnob.setCompactLayout(true);
}

TalvaneVeskAudioProcessorEditor::MatrixPage::MatrixPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    setOpaque(false);

    // All rows exist and are children before any attachment is made in the second loop.
    for (int route = 1; route <= routeCount; ++route)
    {
        auto& row = rows[static_cast<std::size_t>(route - 1)];
        const auto& colour = routeColours[static_cast<std::size_t>(route - 1)];
        row = std::make_unique<MatrixRouteRow>("ROUTE " + juce::String(route),
                                               juce::Colour(colour.red, colour.green, colour.blue));
        // Both selectors list item i under ID i + 1, following configureComboBox.
        configureComboBox(row->sourceCombo, TalvaneVeskAudioProcessor::getMatrixSourceNames());
        configureComboBox(row->targetCombo, TalvaneVeskAudioProcessor::getMatrixTargetNames());
        addAndMakeVisible(row->enableToggle);
        addAndMakeVisible(row->sourceCombo);
        addAndMakeVisible(row->targetCombo);
        addAndMakeVisible(row->amountKnob);
    }

    // Each route adds one button, two combo and one slider attachment, in route order.
    auto& tree = processor.apvts;
    for (int route = 1; route <= routeCount; ++route)
    {
        auto& row = *rows[static_cast<std::size_t>(route - 1)];
        buttonAttachments.push_back(
            std::make_unique<ButtonAttachment>(tree, routeParameterID(route, "Enabled"), row.enableToggle));
        comboAttachments.push_back(
            std::make_unique<ComboBoxAttachment>(tree, routeParameterID(route, "Source"), row.sourceCombo));
        comboAttachments.push_back(
            std::make_unique<ComboBoxAttachment>(tree, routeParameterID(route, "Target"), row.targetCombo));
        sliderAttachments.push_back(std::make_unique<SliderAttachment>(
            tree, routeParameterID(route, "Amount"), row.amountKnob.getSlider()));
    }

    // The switch states are read only after the attachments exist, so the timer's first tick
    // repaints just the cards whose switch has moved since then.
    for (std::size_t i = 0; i < rows.size(); ++i)
        cardsLit[i] = rows[i]->enableToggle.getToggleState();
}

TalvaneVeskAudioProcessorEditor::MatrixPage::~MatrixPage()
{
    // The timer stops first, so no callback can run while the rows are being torn down.
    stopTimer();
    buttonAttachments.clear();
    comboAttachments.clear();
    sliderAttachments.clear();
    // The switch and both selectors drop their look-and-feel pointers before they are destroyed;
    // the knob was never given one here.
    for (auto& row : rows)
    {
        row->enableToggle.setLookAndFeel(nullptr);
        row->sourceCombo.setLookAndFeel(nullptr);
        row->targetCombo.setLookAndFeel(nullptr);
    }
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::configureComboBox(juce::ComboBox& box,
                                                                    const juce::StringArray& items)
{
    // Clearing without notification keeps a refill from reporting a selection change to an
    // attachment.
    box.clear(juce::dontSendNotification);
    // IDs start at 1 because a ComboBox uses ID 0 to mean nothing selected.
    box.addItemList(items, 1);
    box.setColour(juce::ComboBox::backgroundColourId, whiteAt(0.035f));
    box.setColour(juce::ComboBox::outlineColourId, whiteAt(0.22f));
    box.setColour(juce::ComboBox::textColourId, whiteAt(0.94f));
    box.setColour(juce::ComboBox::arrowColourId, whiteAt(0.82f));
    box.setJustificationType(juce::Justification::centred);
    box.setLookAndFeel(&talvaneComboLookAndFeel());
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::resized()
{
    const auto area = getLocalBounds();
    // An 18 px margin on every side; jmax keeps both sizes at zero or more when the page is
    // smaller than 36 px.
    const int width = juce::jmax(0, area.getWidth() - 36), height = juce::jmax(0, area.getHeight() - 36);
    // The left column asks for half of what remains after a 10 px gap between the two columns.
    const auto columns = splitSpan(width, (width - 10) / 2, 10);
    routesArea1 = {area.getX() + 18, area.getY() + 18, columns.first, height};
    routesArea2 = {area.getX() + 18 + columns.first + columns.gap, area.getY() + 18, columns.rest, height};

    layOutRoutes(routesArea1, 0);
    // The right panel starts at row index 6, so it holds routes 7 to 12.
    layOutRoutes(routesArea2, routeCount / 2);
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::layOutRoutes(juce::Rectangle<int> panel, int firstRoute)
{
    const int innerWidth = juce::jmax(0, panel.getWidth() - 28);
    const int innerHeight = juce::jmax(0, panel.getHeight() - 24);
    const int header = juce::jmin(52, innerHeight);
    int remaining = innerHeight - header;
    // 30 is the five 6 px gaps between six rows. For a 600 px panel: inner height 576, minus a 52
    // px header leaves 524, so each row is (524 - 30) / 6 = 82 px.
    const int rowHeight = (remaining - 30) / 6;

    // Columns: switch, gap, source, gap, target, gap, knob.
    const int columnsWidth = juce::jmax(0, innerWidth - 24);
    const int left = panel.getX() + 26;
    // A 48 px switch column and a 78 px knob column, each followed by a 10 px gap, are taken
    // first; the two selectors share the rest.
    const auto switchColumn = splitSpan(columnsWidth, 48, 10);
    const auto knobColumn = splitSpan(switchColumn.rest, 78, 10);
    const int sourceX = left + switchColumn.first + switchColumn.gap;
    // The knob column is aligned to the right edge of the columns area.
    const int knobX = left + columnsWidth - knobColumn.first;
    const int selectorsWidth = knobColumn.rest;
    const auto selectors = splitSpan(selectorsWidth, (selectorsWidth - 12) / 2, 12);
    const int targetX = sourceX + selectors.first + selectors.gap;

    int rowY = panel.getY() + 12 + header;
    for (int i = 0; i < routeCount / 2; ++i)
    {
        auto& row = *rows[static_cast<std::size_t>(firstRoute + i)];
        // Each row is capped by the space left, and a negative rowHeight in a tiny panel becomes
        // 0, so rows never run past the panel.
        const int height = juce::jlimit(0, juce::jmax(0, remaining), rowHeight);
        remaining -= height;
        const int controlsHeight = juce::jmax(0, height - 16);

        // rowArea is inset 14 px from the panel; paint draws the card there and the timer repaints
        // it, while the controls sit further in.
        row.rowArea = {panel.getX() + 14, rowY, innerWidth, height};
        row.enableToggle.setBounds(panel.getX() + 27, rowY + 8, juce::jmax(0, switchColumn.first - 2),
                                   juce::jmin(24, controlsHeight));
        // Both selectors sit 26 px below the row top with a fixed 28 px height.
        row.sourceCombo.setBounds(sourceX, rowY + 26, selectors.first, 28);
        row.targetCombo.setBounds(targetX, rowY + 26, selectors.rest, 28);
        // The 74 by 58 knob is centred in its column and within the row's controls height.
        row.amountKnob.setBounds(knobX + (knobColumn.first - 74) / 2, rowY + 8 + (controlsHeight - 58) / 2,
                                 74, 58);

        // The gap after a row shrinks to whatever space is left, so the sixth row's gap in the 600
        // px example is 2 px, not 6.
        const int gap = juce::jlimit(0, juce::jmax(0, remaining), 6);
        rowY += height + gap;
        remaining -= gap;
    }
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.03f));
    drawModule(g, routesArea1, "MATRIX ROUTES 1 - 6", "SOURCE / TARGET / DEPTH", leftPanelColour);
    drawModule(g, routesArea2, "MATRIX ROUTES 7 - 12", "SOURCE / TARGET / DEPTH", rightPanelColour);
    drawColumnCaptions(g, routesArea1, leftPanelColour);
    drawColumnCaptions(g, routesArea2, rightPanelColour);

    // The dimming follows the switches at every paint, whoever switched them.
    for (int i = 0; i < routeCount; ++i)
    {
        auto& row = *rows[static_cast<std::size_t>(i)];
        const bool on = row.enableToggle.getToggleState();
        // Routes that are off keep their selectors and knob at 0.68 alpha and their switch at
        // 0.72.
        for (juce::Component* control : {static_cast<juce::Component*>(&row.sourceCombo),
                                         static_cast<juce::Component*>(&row.targetCombo),
                                         static_cast<juce::Component*>(&row.amountKnob)})
            control->setAlpha(on ? 1.0f : 0.68f);
        row.enableToggle.setAlpha(on ? 1.0f : 0.72f);
        drawRouteRow(g, row, i);
    }
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::drawColumnCaptions(juce::Graphics& g,
                                                                     juce::Rectangle<int> panel,
                                                                     juce::Colour colour) const
{
    const int left = panel.getX() + 14;
    const int innerWidth = juce::jmax(0, panel.getWidth() - 28);
    const int innerHeight = juce::jmax(0, panel.getHeight() - 24);
    // The 32 px header, against 52 in layOutRoutes, puts the captions in the band between the
    // panel title and the first row: for a panel at y, they span y + 44 to y + 60, and the rows
    // begin at y + 64.
    const int header = juce::jmin(32, innerHeight);
    const int top = panel.getY() + 12 + header;
    const int height = juce::jmin(16, innerHeight - header);

    // The column split is recomputed here from the card's inner width instead of being read from
    // the controls' bounds, so any change to the columns in layOutRoutes needs a matching change
    // here.
    const auto slot = splitSpan(innerWidth, 58, 0);
    const auto depth = splitSpan(slot.rest, 78, 10);
    const int selectorsWidth = depth.rest;
    const auto selectors = splitSpan(selectorsWidth, (selectorsWidth - 12) / 2, 12);

    g.setFont(editorFont(8.8f));
    g.setColour(colour.withAlpha(0.86f));
    const auto left1 = juce::Justification::centredLeft;
    g.drawFittedText("SLOT", {left, top, slot.first, height}, left1, 1);
    g.drawFittedText("SOURCE", {left + slot.first, top, selectors.first, height}, left1, 1);
    g.drawFittedText("TARGET",
                     {left + slot.first + selectors.first + selectors.gap, top, selectors.rest, height},
                     left1, 1);
    g.drawFittedText("DEPTH", {left + innerWidth - depth.first, top, depth.first, height},
                     juce::Justification::centred, 1);
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::drawRouteRow(juce::Graphics& g, const MatrixRouteRow& row,
                                                               int index) const
{
    const auto area = row.rowArea;
    // Rows squeezed to zero size by layOutRoutes draw nothing.
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const bool on = row.enableToggle.getToggleState();
    // The half-pixel inset keeps the 1 px outline on whole pixels.
    const juce::Rectangle<float> card(static_cast<float>(area.getX()) + 0.5f,
                                      static_cast<float>(area.getY()) + 0.5f,
                                      juce::jmax(0.0f, static_cast<float>(area.getWidth()) - 1.0f),
                                      juce::jmax(0.0f, static_cast<float>(area.getHeight()) - 1.0f));

    g.setColour(juce::Colours::black.withAlpha(on ? 0.22f : 0.26f));
    // The shadow is the card shifted 1.5 px down, which ends one pixel below rowArea.
    g.fillRoundedRectangle(card.translated(0.0f, 1.5f), 9.0f);

    juce::ColourGradient body(on ? row.colour.withAlpha(0.2f) : whiteAt(0.055f), card.getTopLeft(),
                              on ? juce::Colour(18, 22, 32).withAlpha(0.9f)
                                 : juce::Colour(22, 26, 36).withAlpha(0.94f),
                              card.getBottomRight(), false);
    body.addColour(0.52, juce::Colour(23, 28, 39).withAlpha(on ? 0.92f : 0.84f));
    g.setGradientFill(body);
    g.fillRoundedRectangle(card, 9.0f);

    g.setColour(on ? row.colour.withAlpha(0.42f) : whiteAt(0.12f));
    g.drawRoundedRectangle(card.reduced(0.5f), 9.0f, 1.0f);

    // A 3 px accent bar on the card's left edge, inset 8 px top and bottom, lit in the route
    // colour only while the route is on.
    g.setColour(on ? row.colour.withAlpha(0.95f) : whiteAt(0.16f));
    g.fillRoundedRectangle(
        {card.getX(), card.getY() + 8.0f, 3.0f, juce::jmax(0.0f, card.getHeight() - 16.0f)}, 1.5f);

    const int controlsHeight = juce::jmax(0, area.getHeight() - 16);
    // The route caption starts 25 px below the controls' top, just under the 24 px switch, and
    // takes the rest of the controls height.
    const int underSwitch = juce::jmin(25, controlsHeight);
    g.setFont(editorFont(8.8f));
    g.setColour(whiteAt(on ? 0.66f : 0.5f));
    g.drawFittedText("ROUTE " + juce::String(index + 1),
                     {area.getX() + 12, area.getY() + 8 + underSwitch,
                      juce::jmin(48, juce::jmax(0, area.getWidth() - 24)), controlsHeight - underSwitch},
                     juce::Justification::centred, 1);
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::timerCallback()
{
    // The timer keeps running while another tab is shown, so hidden pages skip the checks.
    if (!isShowing())
        return;

    // Nothing else on the page moves by itself: the controls repaint themselves, and a card with
    // its controls' dimming changes only with its switch. The shadow reaches a pixel below the card.
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const bool on = rows[i]->enableToggle.getToggleState();
        if (on != cardsLit[i])
        {
            cardsLit[i] = on;
            // Only the changed card is repainted, not the whole page.
            repaint(rows[i]->rowArea.expanded(1));
        }
    }
}

void TalvaneVeskAudioProcessorEditor::MatrixPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                             const juce::String& title,
                                                             const juce::String& subtitle,
                                                             juce::Colour accent) const
{
    // Everything is delegated to the shared panel drawing, with the matrix page's style.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::matrixPanelStyle());
}
