#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// The performance mode in force, 0 (Full) to 3 (Ultra Saver), from the raw values of the two
// parameters that set it (empty where the tree lacks one): the performanceMode choice rounded and
// clamped; without it, CPU Saver while the older cpuSaver switch is on, else Optimal.
inline int effectivePerformanceMode(std::optional<float> performanceMode, std::optional<float> cpuSaver)
{
    if (performanceMode.has_value())
        return juce::jlimit(0, 3, juce::roundToInt(*performanceMode));
    return cpuSaver.has_value() && *cpuSaver >= 0.5f ? 2 : 1;
}

inline int getEffectivePerformanceMode(const juce::AudioProcessorValueTreeState& tree)
{
    const auto raw = [&tree](const char* parameterID) -> std::optional<float>
    {
        if (const auto* value = tree.getRawParameterValue(parameterID))
            return value->load();
        return std::nullopt;
    };
    return effectivePerformanceMode(raw("performanceMode"), raw("cpuSaver"));
}

// Enables or disables a control the mode restricts and dims it, repainting it only where that
// changes its look: the editor and the Fx page apply the restrictions 20 and 30 times a second.
inline void applyPerformanceRestriction(juce::Component& control, bool enabled, float alpha)
{
    if (control.isEnabled() != enabled)
    {
        control.setEnabled(enabled);
        control.repaint(); // a disabled control paints dimmed
    }
    control.setAlpha(alpha); // repaints when the alpha changes
}
