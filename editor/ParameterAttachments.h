#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The editor's parameter attachments: JUCE's own, with the control showing its parameter's value as
// soon as the attachment is made, on whichever thread makes it.
//
// JUCE's attachments bring the control in line at once only on the thread JUCE takes for its message
// thread; elsewhere they post that first update for later. A host may build the window on another
// thread (the Linux VST3 wrapper does until the host hands it its run loop), and then every control
// would hold its starting value until the posted update arrived, on a thread of the wrapper's own.
// Here the control takes the parameter's value at once, unheard by the attachment, so nothing is
// ever sent back to the parameter and the posted update finds nothing left to do. The control's own
// reaction to a new value (its onValueChange, onChange or onClick) runs as it would on JUCE's path.
namespace parameterattachments
{
// Sets the control to the parameter's value without telling its listeners, then runs the control's
// own reaction if the value moved.
void showParameterValue(const juce::RangedAudioParameter& parameter, juce::Slider& slider);
void showParameterValue(const juce::RangedAudioParameter& parameter, juce::Button& button);
// The box's items must be in place, as for JUCE's own attachment.
void showParameterValue(const juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox);

template <typename JuceAttachment, typename Control> class ShowingAttachment
{
public:
    ShowingAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      Control& control)
        : attachment(state, parameterID, control)
    {
        if (const auto* parameter = state.getParameter(parameterID))
            showParameterValue(*parameter, control);
    }

private:
    JuceAttachment attachment;
};

using SliderAttachment =
    ShowingAttachment<juce::AudioProcessorValueTreeState::SliderAttachment, juce::Slider>;
using ButtonAttachment =
    ShowingAttachment<juce::AudioProcessorValueTreeState::ButtonAttachment, juce::Button>;
using ComboBoxAttachment =
    ShowingAttachment<juce::AudioProcessorValueTreeState::ComboBoxAttachment, juce::ComboBox>;
} // namespace parameterattachments
