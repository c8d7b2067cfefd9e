// The Presets page's two read-only panels on the right: the current preset's profile and the
// engine snapshot. Both capture the parameters afresh on every paint, so they follow knob moves,
// automation and loads without being told.

#include "editor/EditorFont.h"
#include "editor/pages/PresetsPage.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <sstream>

namespace
{
using Page = TalvaneVeskAudioProcessorEditor::PresetsPage;
using LabelledLine = Page::LabelledLine;

// Each labelled line takes 23 off the top of the rows, so the five summary lines take 115.
constexpr int valueLineHeight = 23;
// Each bar row is 24 high, so the six snapshot bars take 144.
constexpr int levelBarHeight = 24;

// Clamps the index to the table, so -1 gives the first name and 9 gives the last; a value out of
// range never indexes past the array.
template <std::size_t Size> juce::String nameAt(const std::array<const char*, Size>& names, int index)
{
    return names[static_cast<std::size_t>(juce::jlimit(0, static_cast<int>(Size) - 1, index))];
}

// The orbs' seven positions: 6 v to the nearest step, halves to even.
int macroStep(float value)
{
    // 0.5 gives 3, 0.08 gives 0.48 and so 0, and any value above 1 is held at 6.
    return juce::jlimit(0, 6, juce::roundToInt(6.0f * value));
}

juce::String onOff(bool on)
{
    return on ? "On" : "Off";
}

juce::String routingName(int routing)
{
    // Any value other than 0 or 1, negative ones included, reads as Split.
    if (routing == 0)
        return "Serial";
    return routing == 1 ? "Parallel" : "Split";
}

juce::Rectangle<int> contentOf(juce::Rectangle<int> area)
{
    // Leaves 18 at each side, 52 at the top for the panel header and 52 at the bottom: a 400 × 300
    // area gives a 364 × 196 box starting 18 across and 52 down.
    return {area.getX() + 18, area.getY() + 52, juce::jmax(0, area.getWidth() - 36),
            juce::jmax(0, area.getHeight() - 104)};
}

// Takes the next line off the top of the rows: a caption in its column, the value after it.
void drawLabelledLine(juce::Graphics& g, juce::Rectangle<int>& rows, const LabelledLine& line, int labelWidth,
                      float valueAlpha)
{
    auto box = rows.removeFromTop(valueLineHeight);
    // The caller fixes the caption column (98 in the summary, 84 in the snapshot); the value gets
    // the rest of the width.
    const auto labelBox = box.removeFromLeft(labelWidth);

    g.setFont(editorFont(11.0f));
    g.setColour(juce::Colours::white.withAlpha(0.42f));
    g.drawFittedText(line.label, labelBox, juce::Justification::centredLeft, 1);

    g.setFont(editorFont(12.2f));
    g.setColour(juce::Colours::white.withAlpha(valueAlpha));
    g.drawFittedText(line.value, box, juce::Justification::centredLeft, 1);
}

void drawLevelBar(juce::Graphics& g, juce::Rectangle<int>& rows, const Page::LevelBar& bar)
{
    // Each row splits into a 90 caption on the left, a 44 percentage on the right and the track
    // between them.
    auto line = rows.removeFromTop(levelBarHeight);
    const auto labelBox = line.removeFromLeft(90);
    const auto percentBox = line.removeFromRight(44);

    g.setFont(editorFont(11.0f));
    g.setColour(juce::Colours::white.withAlpha(0.46f));
    g.drawFittedText(bar.label, labelBox, juce::Justification::centredLeft, 1);

    g.setColour(juce::Colours::white.withAlpha(0.66f));
    g.drawFittedText(Page::formatPercent(bar.value), percentBox, juce::Justification::centredRight, 1);

    // The track sits 7 in from the row's top and bottom, so a 24 row gives a 10-high track.
    const juce::Rectangle<float> track(static_cast<float>(line.getX()), static_cast<float>(line.getY() + 7),
                                       static_cast<float>(line.getWidth()),
                                       static_cast<float>(juce::jmax(0, line.getHeight() - 14)));
    g.setColour(juce::Colours::black.withAlpha(0.38f));
    g.fillRoundedRectangle(track, 4.0f);

    // The fill is inset 2 inside the track and scaled by the clamped value: a 200-wide track at
    // 0.5 gives a 98 × 6 fill.
    const float coverage = juce::jlimit(0.0f, 1.0f, bar.value);
    g.setColour(bar.colour.withAlpha(0.74f));
    g.fillRoundedRectangle({track.getX() + 2.0f, track.getY() + 2.0f,
                            juce::jmax(0.0f, track.getWidth() - 4.0f) * coverage,
                            juce::jmax(0.0f, track.getHeight() - 4.0f)},
                           3.0f);
}
} // namespace

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::formatPercent(float value)
{
    // Values below 0 or above 1 read as 0% and 100%; std::round takes halves away from zero, so
    // 0.125 gives 13%.
    if (value < 0.0f)
        return "0%";
    if (value > 1.0f)
        return "100%";
    return juce::String(static_cast<int>(std::round(value * 100.0f))) + "%";
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::formatDb(float outputValue)
{
    // The OUTPUT knob's readout, held to the parameter's range.
    return formatOutputLevel(juce::jlimit(0.0f, 1.0f, outputValue));
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::formatCutoff(float hertz)
{
    // Six significant digits and no trailing zeros, as a stream prints by default.
    std::ostringstream stream;
    // 1000 prints as "1000", 440.5 as "440.5", and 1234567 as "1.23457e+06".
    stream << hertz;
    return stream.str();
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::getVeskCoreName(int index)
{
    static constexpr std::array<const char*, 7> names{"Sub Core", "Dark Saw", "Pulse", "Growl",
                                                      "Ritual",   "Abyss",    "Vesk"};
    // Seven names, reached through nameAt, so out-of-range indices read as the first or last core.
    return nameAt(names, index);
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::getGestureModeName(float value)
{
    static constexpr std::array<const char*, 7> names{"Sustain", "Drive",  "Pulse", "Tremolo",
                                                      "Swell",   "Strike", "Hybrid"};
    // The continuous macro value goes through macroStep first: 0.5 gives step 3, "Tremolo".
    return nameAt(names, macroStep(value));
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::getFieldModeName(float value)
{
    static constexpr std::array<const char*, 7> names{"Narrow", "Section", "Wide",    "Halo",
                                                      "Orbit",  "Void",    "Infinite"};
    // 0.5 gives step 3, "Halo"; 1.0 gives "Infinite".
    return nameAt(names, macroStep(value));
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::getReverbTypeName(int index)
{
    static constexpr std::array<const char*, 6> names{"Room",  "Chamber",   "Hall",
                                                      "Plate", "Cathedral", "Cloud"};
    // Six names; an index outside 0 to 5 is clamped.
    return nameAt(names, index);
}

juce::String TalvaneVeskAudioProcessorEditor::PresetsPage::getDelayTypeName(int index)
{
    static constexpr std::array<const char*, 6> names{"Stereo",  "Tape", "Ping Pong",
                                                      "Diffuse", "Dub",  "Cloud"};
    return nameAt(names, index);
}

int TalvaneVeskAudioProcessorEditor::PresetsPage::countActiveSources(const TalvaneVeskPresetData& record)
{
    int count = 0;
    // Nine flags, matching the "/9" the System line prints.
    for (const bool enabled :
         {record.lfo1Enabled, record.lfo2Enabled, record.lfo3Enabled, record.rnd1Enabled, record.rnd2Enabled,
          record.modEnv1Enabled, record.modEnv2Enabled, record.modEnv3Enabled, record.modEnv4Enabled})
        count += enabled ? 1 : 0;
    return count;
}

int TalvaneVeskAudioProcessorEditor::PresetsPage::countEnabledRoutes(const TalvaneVeskPresetData& record)
{
    // Counts the true entries whatever the array's length; the System line prints a fixed "/12"
    // after it.
    return static_cast<int>(std::count(record.matrixEnabled.begin(), record.matrixEnabled.end(), true));
}

juce::String
TalvaneVeskAudioProcessorEditor::PresetsPage::getSummaryInfoLine(bool isFactory, const juce::String& category,
                                                                 const TalvaneVeskPresetData& record)
{
    // A user preset in category "Keys" with core index 2 gives "User / Unsaved  |  Keys  |  Core:
    // Pulse".
    return juce::String(isFactory ? "Factory" : "User / Unsaved") + "  |  " + category +
           "  |  Core: " + getVeskCoreName(record.mainVeskCore);
}

std::array<LabelledLine, 5>
TalvaneVeskAudioProcessorEditor::PresetsPage::getSummaryLines(const TalvaneVeskPresetData& r)
{
    // Lines are drawn top to bottom in this order, and the "/9" and "/12" denominators are fixed
    // text.
    return {{
        {"Performance", getGestureModeName(r.mainGesture) + "  |  " + getFieldModeName(r.mainField) +
                            "  |  Dynamics " + formatPercent(r.mainDynamics)},
        {"Section", "Size " + formatPercent(r.bassCoreSize) + "  |  Low " + formatPercent(r.bassLowCore) +
                        "  Mid " + formatPercent(r.bassMidCore) + "  High " + formatPercent(r.bassHighCore)},
        {"Sub", "Weight " + formatPercent(r.subWeight) + "  Speed " + formatPercent(r.subMotion) +
                    "  Contact " + formatPercent(r.gestureContactPosition)},
        {"Body", "Weight " + formatPercent(r.shapeBodyWeight) + "  Wood " + formatPercent(r.shapeWood) +
                     "  Cavity " + formatPercent(r.shapeCavity)},
        {"System", formatDb(r.output) + "  |  Sources " + juce::String(countActiveSources(r)) + "/9" +
                       "  |  Routes " + juce::String(countEnabledRoutes(r)) + "/12"},
    }};
}

std::array<TalvaneVeskAudioProcessorEditor::PresetsPage::LevelBar, 6>
TalvaneVeskAudioProcessorEditor::PresetsPage::getSnapshotBars(const TalvaneVeskPresetData& r)
{
    // The raw values are passed on as they are; drawLevelBar clamps the fill and formatPercent
    // clamps the text.
    return {{
        {"SECTION", juce::Colour(156, 176, 210), r.bassCoreSize},
        {"SUB", juce::Colour(216, 222, 236), r.subWeight},
        {"BODY", juce::Colour(194, 202, 224), r.shapeBodyWeight},
        {"DRIVE", juce::Colour(172, 188, 220), r.gestureFriction},
        {"REVERB", juce::Colour(224, 228, 240), r.reverbMix},
        {"MOTION", juce::Colour(194, 202, 224), r.bassSectionMotion},
    }};
}

std::array<LabelledLine, 6>
TalvaneVeskAudioProcessorEditor::PresetsPage::getSnapshotLines(const TalvaneVeskPresetData& r)
{
    // The Filters line reads as "F1 On / F2 Off  |  Parallel  |  1000 / 250 Hz"; the Space line
    // shows the delay type only while the delay is enabled, and "Off" otherwise.
    return {{
        {"Register", "Low " + formatPercent(r.bassLowCore) + "  |  Mid " + formatPercent(r.bassMidCore) +
                         "  |  High " + formatPercent(r.bassHighCore)},
        {"Character", "Bite " + formatPercent(r.mainBrightness) + "  |  Air " + formatPercent(r.mainAir) +
                          "  |  Vesk " + formatPercent(r.mainTension)},
        {"Engine", "Grit " + formatPercent(r.gestureRosin) + "  |  Sub Drive " +
                       formatPercent(r.gestureFriction) + "  |  Phase Life " +
                       formatPercent(r.gestureHumanize)},
        {"Modulation", juce::String(countActiveSources(r)) + " active sources  |  " +
                           juce::String(countEnabledRoutes(r)) + " enabled routes"},
        {"Filters", "F1 " + onOff(r.filter1Enabled) + " / F2 " + onOff(r.filter2Enabled) + "  |  " +
                        routingName(r.filterRouting) + "  |  " + formatCutoff(r.filter1Cutoff) + " / " +
                        formatCutoff(r.filter2Cutoff) + " Hz"},
        {"Space", "Reverb " + getReverbTypeName(r.reverbType) + "  |  Delay " +
                      (r.delayEnabled ? getDelayTypeName(r.delayType) : juce::String("Off"))},
    }};
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::drawCurrentPresetSummary(juce::Graphics& g,
                                                                            juce::Rectangle<int> area) const
{
    drawModule(g, area, "Current preset", "Talvane bass profile and performance state",
               juce::Colour(156, 176, 210));
    // Captured on every paint, so the panel shows the current values without any listener.
    const auto record = processor.captureCurrentPresetData();

    auto content = contentOf(area);
    // The 46-high header holds the preset name in its top 25 and the info line in the remaining
    // 21.
    auto header = content.removeFromTop(46);

    g.setFont(editorFont(22.0f));
    g.setColour(juce::Colour(194, 202, 224));
    g.drawFittedText(processor.getCurrentPresetName(), header.removeFromTop(25),
                     juce::Justification::centredLeft, 1);

    g.setFont(editorFont(12.0f));
    g.setColour(juce::Colours::white.withAlpha(0.56f));
    g.drawFittedText(
        getSummaryInfoLine(processor.isCurrentPresetFactory(), processor.getCurrentPresetCategory(), record),
        header, juce::Justification::centredLeft, 1);

    // An 8 gap, then five labelled lines of 23 each.
    content.removeFromTop(8);
    for (const auto& line : getSummaryLines(record))
        drawLabelledLine(g, content, line, 98, 0.82f);
}

void TalvaneVeskAudioProcessorEditor::PresetsPage::drawEngineSnapshot(juce::Graphics& g,
                                                                      juce::Rectangle<int> area) const
{
    drawModule(g, area, "Talvane engine snapshot", "live Engine, Filter, Motion and FX values",
               juce::Colour(216, 222, 236));
    const auto record = processor.captureCurrentPresetData();

    auto rowsArea = contentOf(area);
    // Six bars first, then a 12 gap, then six labelled lines, all taken in turn off the same
    // content box.
    for (const auto& bar : getSnapshotBars(record))
        drawLevelBar(g, rowsArea, bar);

    rowsArea.removeFromTop(12);
    for (const auto& line : getSnapshotLines(record))
        drawLabelledLine(g, rowsArea, line, 84, 0.80f);
}
