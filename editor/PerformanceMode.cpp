// The performance-mode selector: the four segments that choose performanceMode, their lighting,
// and the main page's effect controls that the mode in force switches off.

#include "editor/PerformanceMode.h"

#include "editor/PluginEditor.h"
#include "editor/controls/SmallMacroKnob.h"
#include "editor/pages/FxPage.h"
#include "processor/PluginProcessor.h"

namespace
{
// Indices into the editor's effect switches and small knobs.
constexpr std::size_t chorusSwitch = 0, widthSwitch = 1, dimensionSwitch = 2, reverbSwitch = 3;
constexpr std::size_t reverbKnob = 11;
} // namespace

void TalvaneVeskAudioProcessorEditor::selectPerformanceSegment(int segmentIndex)
{
    auto& tree = processor.apvts;
    if (auto* mode = tree.getParameter("performanceMode"))
    {
        mode->beginChangeGesture();
        mode->setValueNotifyingHost(
            mode->convertTo0to1(static_cast<float>(juce::jlimit(0, 3, segmentIndex))));
        mode->endChangeGesture();
    }
    // The older switch follows for hosts and presets that still read it; it is not a gesture of its own.
    if (auto* saver = tree.getParameter("cpuSaver"))
        saver->setValueNotifyingHost(segmentIndex >= 2 ? 1.0f : 0.0f);

    updatePerformanceSegmentButtons();
    updatePerformanceRestrictedGui();
    fxPage->updatePerformanceModeRestrictions();
}

void TalvaneVeskAudioProcessorEditor::updatePerformanceSegmentButtons()
{
    const int mode = getEffectivePerformanceMode(processor.apvts);
    for (std::size_t k = 0; k < performanceSegments.size(); ++k)
    {
        const bool lit = static_cast<int>(k) == mode;
        performanceSegments[k].setToggleState(lit, juce::dontSendNotification);
        performanceSegments[k].setAlpha(lit ? 1.0f : 0.72f);
    }
}

void TalvaneVeskAudioProcessorEditor::updatePerformanceRestrictedGui()
{
    const int mode = getEffectivePerformanceMode(processor.apvts);
    for (const auto index : {chorusSwitch, widthSwitch, dimensionSwitch})
        applyPerformanceRestriction(effectSwitches[index], mode <= 1, mode >= 2 ? 0.3f : 1.0f);

    // The reverb stays usable in every mode, only dimmed at the lowest.
    const float reverbAlpha = mode == 3 ? 0.68f : 1.0f;
    applyPerformanceRestriction(effectSwitches[reverbSwitch], true, reverbAlpha);
    applyPerformanceRestriction(*smallKnobs[reverbKnob], true, reverbAlpha);
}
